#include "Oracle.h"

#include "ControlCatalogue.h"
#include "ControlQuery.h"
#include "CrashReport.h"
#include "Draw.h"
#include "EventGate.h"
#include "EventMeanings.h"
#include "ListBox.h"
#include "OperationTable.h"
#include "Progress.h"
#include "Reactions.h"
#include "StressOptions.h"
#include "TreeView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStandardItem>
#include <QWidget>

using namespace AUILib;

namespace {

// Rounds of posted events a step's judgement waits for (Oracle::stepStarts).
constexpr int kPostedRounds = 4;

// The run's own checks cost nothing to the operation they run inside.
class OwnTime
{
public:
    explicit OwnTime(CostWatch *watch)
        : m_watch(watch)
        , m_start(CostWatch::cpuNanos())
    {
    }
    ~OwnTime()
    {
        if (m_watch)
            m_watch->exclude(CostWatch::cpuNanos() - m_start);
    }
    OwnTime(const OwnTime &) = delete;
    OwnTime &operator=(const OwnTime &) = delete;

private:
    CostWatch *m_watch;
    long long m_start;
};

// The number of binary digits of a size: sizes within a power of two share it.
int bits(long long size)
{
    int count = 0;
    for (unsigned long long rest = size > 0 ? static_cast<unsigned long long>(size) : 0; rest; rest >>= 1)
        ++count;
    return count;
}

// What an operation's cost may grow with besides its arguments: the items the
// control holds and the longest of their texts (Qt measures them as it lays
// the rows out), and the pixels of its widget and of its window (a repaint of
// a huge widget costs what its area costs), each rounded to a power of two,
// the areas to a power of sixteen.
std::string sizeOf(BaseGUIObject &control)
{
    if (!ControlQuery::askable(control))
        return "no widget";
    const QWidget *widget = control.GetPlatformHandle();
    const QWidget *window = widget->window();
    const auto area = [](const QWidget *of) {
        return (bits(static_cast<long long>(of->width()) * of->height()) + 3) / 4;
    };
    return "items < 2^" + std::to_string(bits(ControlQuery::count(control))) + ", texts < 2^" +
           std::to_string(bits(ControlQuery::longestText(control))) + ", widget < 16^" +
           std::to_string(area(widget)) + " px, window < 16^" + std::to_string(area(window)) + " px";
}

// Counts the widgets Qt paints. A call that repaints at once (Enable, Repaint,
// Show) pays for every widget its area shows, its siblings beneath it
// included: its cost is held against calls that painted as many.
class PaintCounter : public QObject
{
public:
    static long long count()
    {
        static PaintCounter *counter = [] {
            auto *made = new PaintCounter;
            QCoreApplication::instance()->installEventFilter(made);
            return made;
        }();
        return counter->m_count;
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

private:
    long long m_count = 0;
};

} // namespace

const char *const Oracle::kNames[] = {"last-report", "pairs",    "gone-item",    "same-row",
                                      "after-release", "handler-set", "promise",   "cost",
                                      "row-order",   "replaced", "modal-answer", "window-kept",
                                      "qt-window-call"};
const int Oracle::kCount = 13;

Oracle &Oracle::instance()
{
    static Oracle oracle;
    return oracle;
}

void Oracle::setUp(const StressOptions &options)
{
    for (int i = 0; i < kCount; ++i)
        m_skipped[i] = options.skipped(kNames[i]);
    m_cost.reset(new CostWatch);
}

void Oracle::sequenceStarts()
{
    m_order.clear();
    m_reports.clear();
    m_effects.clear();
    m_promises.clear();
    m_firstTold.clear();
    m_callIsInput = m_callCheckWaits = m_stepCheckWaits = false;
}

void Oracle::subscribed(int control, const std::string &event, std::vector<Emissions::Listener> listeners)
{
    m_order.subscribed(control, event, std::move(listeners));
}

void Oracle::fail(Check check, const std::string &what)
{
    CrashReport::broken(kNames[check], what);
}

void Oracle::probeBroken(Check check, const std::string &what)
{
    if (on(check))
        fail(check, what);
}

void Oracle::orderBroken(OrderChecks::Check check, const std::string &what)
{
    const Check broken = check == OrderChecks::Check::Pairs         ? Pairs
                         : check == OrderChecks::Check::RowOrdering ? RowOrdering
                                                                    : Replaced;
    if (on(broken))
        fail(broken, what);
}

void Oracle::menuEntryRuns(unsigned serial, int control, bool menuThere, const std::string &entry)
{
    World *world = World::current();
    if (menuThere || !world || world->serial() != serial || world->tearingDown() || !on(AfterRelease))
        return;
    const World::Control &owner = world->controls()[static_cast<std::size_t>(control)];
    fail(AfterRelease, owner.name + ": " + entry + " ran its handler after its menu was released");
}

void Oracle::delivered(unsigned serial, int control, const Delivery &delivery, int level)
{
    World *world = World::current();
    if (!world || world->serial() != serial || world->tearingDown())
        return;
    OwnTime own(m_cost.get());
    const World::Control &entry = world->controls()[static_cast<std::size_t>(control)];
    BaseGUIObject *live = world->live(entry);
    if (!live) {
        if (delivery.event != "OnDestroyed" && on(AfterRelease))
            fail(AfterRelease, entry.name + ": " + delivery.text + " reached a handler after the control was released");
        return;
    }
    // The event bridge's Qt events and the destruction notice name nothing.
    if (delivery.event.compare(0, 6, "event ") == 0 || delivery.event == "OnDestroyed" ||
        !ControlQuery::askable(*live))
        return;
    if (on(GoneItem))
        checkNamed(entry, *live, delivery);
    const long long firing = checkOrder(entry, *live, delivery, level);
    // A bound handler's copy of an event tells nothing new.
    if (delivery.bound)
        return;
    if (entry.kind == ControlKindTreeView)
        m_promises.delivered(entry.id, static_cast<TreeView &>(*live), delivery, m_actions);
    if (on(SameRow))
        checkSameRow(entry, *live, delivery, firing);
    // The first subscriber hears of a change; those after it hear of the same one.
    if (delivery.place == 0)
        m_effects.reported(entry.id);
    if (!delivery.oracle)
        return;
    m_reports.record(entry, *live, delivery);
}

long long Oracle::checkOrder(const World::Control &entry, BaseGUIObject &control, const Delivery &delivery,
                             int level)
{
    Heard heard;
    heard.control = entry.id;
    heard.kind = entry.kind;
    heard.delivery = &delivery;
    heard.level = level;
    heard.nothingWaits = EventGate::Waiting() == 0;
    identify(heard, control, delivery);
    return m_order.delivered(heard);
}

void Oracle::identify(Heard &heard, BaseGUIObject &control, const Delivery &delivery)
{
    using Told = EventMeanings::Told;
    const Told told = EventMeanings::toldOf(heard.kind, delivery.event);
    if (told != Told::State && told != Told::ItemState)
        return;
    if (heard.kind == ControlKindTreeView) {
        auto &tree = static_cast<TreeView &>(control);
        heard.whole = !tree.IsSetMultiSelection();
        heard.names = true;
        // Virtual items are plain objects: the run follows no node by identity.
        QStandardItem *item = delivery.items.empty() ? nullptr : delivery.items.front();
        if (delivery.event == "OnSelectionChanged" && item && ControlQuery::holds(tree, item)) {
            heard.follows = true;
            heard.item = QPersistentModelIndex(item->index());
        }
        return;
    }
    if (delivery.numbers.empty() || delivery.numbers.front() < 0)
        return;
    heard.names = true;
    // A tab is followed by no identity.
    if (heard.kind == ControlKindTabView)
        return;
    heard.follows = true;
    heard.item = ControlQuery::row(control, delivery.numbers.front());
    if (heard.kind == ControlKindListBox)
        heard.whole = static_cast<ListBox &>(control).IsSingleSelection();
}

void Oracle::firingsOver()
{
    // A step may run inside a handler's own event loop: the firings under
    // way around it are not over.
    m_order.firingsOver(Reactions::level());
}

ControlsNow Oracle::controlsNow()
{
    ControlsNow now;
    const auto liveOf = [](int id) -> BaseGUIObject * {
        World *world = World::current();
        if (!world || id < 0 || static_cast<std::size_t>(id) >= world->controls().size())
            return nullptr;
        BaseGUIObject *control = world->live(world->controls()[static_cast<std::size_t>(id)]);
        return control && ControlQuery::askable(*control) ? control : nullptr;
    };
    now.askable = [liveOf](int id) { return liveOf(id) != nullptr; };
    now.name = [](int id) {
        World *world = World::current();
        return world ? world->controls()[static_cast<std::size_t>(id)].name : std::string("a control");
    };
    now.describe = [liveOf](const Emission &emission) {
        BaseGUIObject *control = liveOf(emission.control);
        if (!control || !emission.item.isValid())
            return std::string("gone");
        std::string text = (emission.kind == ControlKindTreeView ? "the item, row " : "row ") +
                           std::to_string(emission.item.row()) + " now";
        if (emission.kind == ControlKindListBox)
            text += ControlQuery::isSelected(static_cast<ListBox &>(*control), emission.item.row()) ? ", selected"
                                                                                                   : ", not selected";
        if (emission.kind == ControlKindTreeView) {
            auto &tree = static_cast<TreeView &>(*control);
            for (QStandardItem *item : ControlQuery::items(tree))
                if (emission.item == item->index())
                    text += tree.IsSelectedItem(item) ? ", selected" : ", not selected";
        }
        return text;
    };
    return now;
}

void Oracle::checkNamed(const World::Control &entry, BaseGUIObject &control, const Delivery &delivery)
{
    const EventMeanings::Number number = EventMeanings::firstNumberOf(entry.kind, delivery.event);
    if (number != EventMeanings::Number::Nothing && !delivery.numbers.empty()) {
        const int told = delivery.numbers.front();
        const int count = ControlQuery::count(control);
        const int least = number == EventMeanings::Number::Current ? -1 : 0;
        const std::string noun = entry.kind == ControlKindTabView ? " tab" : " row";
        if (told < least || told >= count)
            fail(GoneItem, entry.name + ": " + delivery.text + " names" + noun + " " + std::to_string(told) +
                               "; the control holds " + std::to_string(count) + noun + "s");
    }
    checkColumn(entry, control, delivery);
    if (entry.kind != ControlKindTreeView)
        return;
    auto &tree = static_cast<TreeView &>(control);
    const bool noneAllowed = !EventMeanings::namesAnItem(entry.kind, delivery.event);
    if ((delivery.namesNoItem || delivery.namesNoNode) && !noneAllowed)
        fail(GoneItem, entry.name + ": " + delivery.text + " names no item (null)");
    for (QStandardItem *item : delivery.items)
        if (item && !ControlQuery::holds(tree, item))
            fail(GoneItem, entry.name + ": " + delivery.text + " names an item that is not in the tree");
    for (VirtTreeItem *node : delivery.nodes)
        if (node && !ControlQuery::holds(tree, node))
            fail(GoneItem, entry.name + ": " + delivery.text + " names a virtual item that is not in the tree");
}

void Oracle::checkColumn(const World::Control &entry, BaseGUIObject &control, const Delivery &delivery)
{
    const int at = EventMeanings::columnAt(entry.kind, delivery.event);
    if (at < 0 || static_cast<std::size_t>(at) >= delivery.numbers.size())
        return;
    const int told = delivery.numbers[static_cast<std::size_t>(at)];
    const int count = static_cast<ListBox &>(control).GetColumnsCount();
    if (told < 0 || told >= count)
        fail(GoneItem, entry.name + ": " + delivery.text + " names column " + std::to_string(told) +
                           "; the control holds " + std::to_string(count) + " columns");
}

void Oracle::checkSameRow(const World::Control &entry, BaseGUIObject &control, const Delivery &delivery,
                          long long firing)
{
    if (delivery.numbers.empty() ||
        EventMeanings::firstNumberOf(entry.kind, delivery.event) == EventMeanings::Number::Nothing)
        return;
    const int told = delivery.numbers.front();
    // The firing it belongs to, where the run can tell (Emissions).
    if (firing == 0)
        return;
    if (delivery.place == 0) {
        // Rows of a list box or a combo box are followed; no row (-1) and a
        // tab have nothing to follow.
        FirstTold first;
        first.told = told;
        first.row = ControlQuery::row(control, told);
        first.followed = first.row.isValid();
        m_firstTold[firing] = first;
        return;
    }
    const auto found = m_firstTold.find(firing);
    if (found == m_firstTold.end())
        return;
    FirstTold &first = found->second;
    if (!first.followed)
        return;
    const std::string head = entry.name + ": " + delivery.text + " names row " + std::to_string(told) +
                             "; the row the event named to its first subscriber (row " + std::to_string(first.told) +
                             " then) ";
    if (!first.row.isValid())
        fail(SameRow, head + "is gone");
    if (first.row.row() != told)
        fail(SameRow, head + "is row " + std::to_string(first.row.row()) + " now");
}

void Oracle::handlerActs()
{
    ++m_actions;
    m_effects.handlerActs();
    m_addedRow = -1;
    m_addedItem = nullptr;
}

void Oracle::handlerDone(World &world, const World::Control &entry, const std::string &event)
{
    OwnTime own(m_cost.get());
    if (BaseGUIObject *control = world.live(entry))
        m_effects.handlerDone(entry, *control, EventMeanings::nameIn(event), m_addedRow, m_addedItem);
    else
        m_effects.handlerActs();
    m_promises.handlerDone(
        [&world](int id) -> TreeView * {
            if (id < 0)
                return nullptr;
            BaseGUIObject *control = world.live(world.controls()[static_cast<std::size_t>(id)]);
            return control && control->GetControlKind() == ControlKindTreeView ? static_cast<TreeView *>(control)
                                                                              : nullptr;
        },
        m_actions);
}

const World::Control *Oracle::entryOf(BaseGUIObject &control)
{
    World *world = World::current();
    return world ? world->find(&control) : nullptr;
}

void Oracle::promiseKept(BaseGUIObject *control, const std::string &broken)
{
    if (broken.empty() || !on(Promise))
        return;
    const World::Control *entry = control ? entryOf(*control) : nullptr;
    fail(Promise, (entry ? entry->name : std::string("a tree")) + ": " + broken);
}

int Oracle::editLabelCalled(TreeView &tree, QStandardItem *item)
{
    OwnTime own(m_cost.get());
    const World::Control *entry = entryOf(tree);
    return m_promises.editCalled(entry ? entry->id : -1, tree, item);
}

void Oracle::editLabelAnswered(int promise, TreeView *tree, Edit *editor)
{
    OwnTime own(m_cost.get());
    promiseKept(tree, m_promises.editAnswered(promise, tree, editor));
}

int Oracle::expandCalled(TreeView &tree, VirtTreeItem *node, bool expanded)
{
    OwnTime own(m_cost.get());
    const World::Control *entry = entryOf(tree);
    return m_promises.expandCalled(entry ? entry->id : -1, tree, node, expanded);
}

void Oracle::expandReturned(int promise, TreeView *tree)
{
    OwnTime own(m_cost.get());
    promiseKept(tree, m_promises.expandReturned(promise, tree, m_actions));
}

Oracle::Start Oracle::operationStarts(World &world, BaseGUIObject &control, const Operation &operation)
{
    Start start;
    start.actions = m_actions;
    {
        OwnTime own(m_cost.get());
        // An operation that may change a selection quietly unbinds its last report.
        if (operation.role != OperationRole::Read)
            if (World::Control *entry = world.find(&control)) {
                m_reports.forget(entry->id);
                if (operation.name == "SetSingleSelection" || operation.name == "SetMultiSelection")
                    m_order.modeSwitched(entry->id);
            }
        start.size = sizeOf(control);
        start.paints = PaintCounter::count();
    }
    m_cost->starts();
    return start;
}

void Oracle::operationEnds(ControlKind kind, const Operation &operation, const Draw &draw, const Start &start)
{
    OwnTime own(m_cost.get());
    // What the call answered it added names it only if no handler changed the rows meanwhile.
    const bool untouched = m_actions == start.actions;
    m_addedRow = untouched ? draw.addedRow() : -1;
    m_addedItem = untouched ? draw.addedItem() : nullptr;
    const std::string key = std::string(ControlCatalogue::nameOf(kind)) + "." + operation.name + " [" + start.size +
                            ", arguments < 2^" + std::to_string(bits(draw.scale())) + ", text arguments < 2^" +
                            std::to_string(bits(draw.textScale())) + ", paints < 2^" +
                            std::to_string(bits(PaintCounter::count() - start.paints)) + ", form " +
                            std::to_string(draw.form()) + draw.pictures() + "]";
    const Progress &progress = Progress::instance();
    const std::string where = "s" + std::to_string(progress.sequence()) + " k" + std::to_string(progress.step());
    const std::string verdict = m_cost->ends(key, where);
    if (!verdict.empty() && on(Cost))
        fail(Cost, verdict);
}

void Oracle::stepStarts(World &world)
{
    // What the event loop delivered between the steps is whole.
    firingsOver();
    checkWaitingStep(world);
}

// A step run inside the loop of a menu or a modal window that a handler
// started (the handler's "menu" action) runs in the middle of that handler's
// delivery: the later subscribers have not heard it yet, and the operation
// that raised it has not finished. Nothing of the step can be judged until
// that is over.
bool Oracle::insideADelivery()
{
    return Reactions::level() > 0 || EventGate::Delivering();
}

void Oracle::stepEnds(World &world)
{
    firingsOver();
    // Events still held are delivered from the event loop, where their
    // handlers may act yet, and a change whose release can no longer come
    // is closed from there too: the step is judged when they are out.
    if (EventGate::Waiting() > 0 || m_order.anyOpen() || insideADelivery()) {
        m_stepCheckWaits = true;
        m_waitedStep = Progress::instance().step();
        return;
    }
    checkStep(world);
}

void Oracle::sequenceEnds(World &world)
{
    // No next step judges the last one: the event loop's round that would
    // have come before it delivers what the step left waiting, and the step
    // is judged as any other.
    QCoreApplication::processEvents();
    firingsOver();
    checkWaitingStep(world);
    firingsOver();
}

void Oracle::checkWaitingStep(World &world)
{
    if ((!m_callCheckWaits && !m_stepCheckWaits) || insideADelivery())
        return;
    // A control closes a change whose release can no longer come from a call
    // it posted, and a bound subscriber hears its close from there; the timer
    // of this step may have come first. A bound handler run there may post
    // the close of a change it opened: a few more rounds let it arrive.
    for (int round = 0; round < kPostedRounds && m_order.anyOpen(); ++round)
        QCoreApplication::sendPostedEvents();
    // Still held after the event loop ran: nothing can be judged of that step.
    if (EventGate::Waiting() > 0) {
        m_callIsInput = m_callCheckWaits = m_stepCheckWaits = false;
        // The pairs' counts stay: the closes still held are yet to come.
        m_effects.clear();
        return;
    }
    if (m_callCheckWaits)
        checkCall(world);
    if (m_stepCheckWaits)
        checkStep(world);
}

void Oracle::checkStep(World &world)
{
    OwnTime own(m_cost.get());
    const std::string after =
        m_stepCheckWaits ? " (after step " + std::to_string(m_waitedStep) + ", once its held events were out)" : "";
    m_stepCheckWaits = false;
    m_order.stepOver(after);
    const std::string report = m_reports.check(world);
    if (!report.empty() && on(LastReport))
        fail(LastReport, report + after);
}

void Oracle::checkCall(World &world)
{
    OwnTime own(m_cost.get());
    m_callCheckWaits = false;
    const std::string left = m_effects.check(world, m_callIsInput);
    m_callIsInput = false;
    if (!left.empty() && on(HandlerSet))
        fail(HandlerSet, left);
}

Oracle::Call::Call(World &world)
    : m_world(world)
{
    ++instance().m_callDepth;
}

Oracle::Call::~Call()
{
    Oracle &oracle = instance();
    if (--oracle.m_callDepth > 0)
        return;
    // Its held events' handlers are the call's too: it is judged once they are out.
    if (oracle.m_effects.pending() && EventGate::Waiting() > 0) {
        oracle.m_callCheckWaits = true;
        return;
    }
    oracle.checkCall(m_world);
}
