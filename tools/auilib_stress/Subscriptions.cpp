/*
 * Subscribes the run's handlers to every event a control's class offers, plus its OnDestroyed and
 * its raw events. A Subscriber decides how many handlers each event gets, where the oracle sits
 * among them and which ones are bound; its draws are keyed on the run's seed, the sequence and the
 * control's id. Each handler turns the event's arguments into a Told, one tell overload per
 * argument type. It then hands the resulting text, hint, editor and Delivery to Reactions::react.
 * The Oracle learns each event's listener list when the event is subscribed, and list boxes may
 * also get sort functions that react on every comparison.
 */
#include "Subscriptions.h"

#include "BaseGUIObject.h"
#include "Button.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "ComboBoxFS.h"
#include "DateEdit.h"
#include "Dialog.h"
#include "DoubleSpinEdit.h"
#include "Edit.h"
#include "Event.h"
#include "EventMeanings.h"
#include "HyperLinkElement.h"
#include "Label.h"
#include "ListBox.h"
#include "MultiLineEdit.h"
#include "Oracle.h"
#include "Progress.h"
#include "ProgressBar.h"
#include "RadioButton.h"
#include "Reactions.h"
#include "RichEdit.h"
#include "ScrollBar.h"
#include "Slider.h"
#include "SortFunctions.h"
#include "SpinEdit.h"
#include "StressRandom.h"
#include "TabView.h"
#include "TreeView.h"

#include <sstream>

using namespace AUILib;

namespace {

// What an event's arguments say in the trace (items by kind only: a handler is
// told about an item, it does not print it), what the handler is told and
// what the run's checks are shown.
struct Told
{
    // One entry per argument, joined into the text the trace and the handler see.
    std::vector<std::string> words;
    // Filled from the first int (row), the second int (column) and the first plain item.
    Hint hint;
    // Set by an Edit or control argument; the last such argument wins, and it stays null when none
    // is named.
    BaseGUIObject *editor = nullptr;
    // Set by the first int, so later ints can only fill the column.
    bool rowTaken = false;
    // What the oracle is shown: every int, item and node named, and whether a null item or node
    // was named.
    Delivery delivery;
};

// The first int becomes the row and the second becomes the column while the column is still below
// 0; later ints only reach words and numbers. For (3, 7, 9): row 3, column 7, numbers {3, 7, 9}.
void tell(Told &t, int value)
{
    t.words.push_back(std::to_string(value));
    t.delivery.numbers.push_back(value);
    if (!t.rowTaken) {
        t.hint.hasRow = true;
        t.hint.row = value;
        t.rowTaken = true;
    } else if (t.hint.column < 0) {
        t.hint.column = value;
    }
}
// A long long is only printed; it gives no row, column or number to the oracle.
void tell(Told &t, long long value) { t.words.push_back(std::to_string(value)); }
void tell(Told &t, double value)
{
    std::ostringstream text;
    text << value;
    t.words.push_back(text.str());
}
void tell(Told &t, const std::wstring &value) { t.words.push_back(Draw::describe(value)); }
// Only the first plain item, null included, becomes the hint's item. Each non-null item joins the
// delivery, and a null one sets namesNoItem.
void tell(Told &t, QStandardItem *item)
{
    t.words.push_back(item ? "an item" : "null");
    if (item)
        t.delivery.items.push_back(item);
    else
        t.delivery.namesNoItem = true;
    if (!t.hint.hasItem) {
        t.hint.item = item;
        t.hint.hasItem = true;
    }
}
void tell(Told &t, VirtTreeItem *item)
{
    // Unlike plain items, each virtual item replaces the hint's, so the last one named wins.
    t.words.push_back(item ? "a virtual item" : "null");
    if (item)
        t.delivery.nodes.push_back(item);
    else
        t.delivery.namesNoNode = true;
    t.hint.virtualItem = item;
    t.hint.hasVirtualItem = true;
}
void tell(Told &t, Edit *editor)
{
    t.words.push_back(editor ? "an editor" : "null");
    t.editor = editor;
    t.delivery.editor = editor;
}
void tell(Told &t, BaseGUIObject *control)
{
    t.words.push_back(control ? "a control" : "null");
    // Any control argument is recorded as the editor, just as an Edit is.
    t.editor = control;
    t.delivery.editor = control;
}
void tell(Told &t, std::vector<QStandardItem *> &items)
{
    // The vector's items join the delivery but set no hint item.
    t.words.push_back(std::to_string(items.size()) + " items");
    t.delivery.items.insert(t.delivery.items.end(), items.begin(), items.end());
}
void tell(Told &t, bool value) { t.words.push_back(value ? "true" : "false"); }
void tell(Told &t, Event::Key key) { t.words.push_back("key " + std::to_string(static_cast<int>(key))); }
void tell(Told &t, const ObDateTime &value)
{
    t.words.push_back(std::to_string(value.year) + "-" + std::to_string(value.month) + "-" + std::to_string(value.day));
}
void tell(Told &t, const PicaPoint &value)
{
    t.words.push_back(std::to_string(value.picas) + "p" + std::to_string(value.points));
}

// Who hears a control's events, in the order they subscribed. Callers
// subscribe several handlers to one event, and a handler changes the control
// before the next one is called; the run's oracle, whose reports its checks
// follow, is never first: each control has it last (after one or two others)
// or in the middle of three. Every handler, the oracle too, may act on the
// control. Each other handler of each event is direct or bound at random, the
// one just before the oracle mostly direct, as that is the one whose changes
// the oracle is told about in the same delivery.
class Subscriber
{
public:
    // The stream is keyed by seed, sequence, a fixed constant and the control's id. A replay
    // therefore gives a control the same layout and bindings, whatever the rest of the sequence
    // drew.
    Subscriber(World &world, World::Control &control)
        : m_serial(world.serial())
        , m_id(control.id)
        , m_receiver(control.control)
        , m_random(Progress::instance().seed(), static_cast<std::uint64_t>(world.sequence()), 0x5B5B, control.id)
    {
        // Layout 0 gives two handlers with the oracle second, layout 1 three with the oracle
        // third, and layout 2 three with the oracle second. This one draw holds for every event of
        // the control.
        const int layout = m_random.below(3);
        m_handlers = layout == 0 ? 2 : 3;
        m_oracleAt = layout == 2 ? 1 : m_handlers - 1;
    }

    // Which of an event's subscribers a handler is.
    struct Role
    {
        // True for the one handler at m_oracleAt, which is never bound.
        bool oracle = false;
        // A bound handler is subscribed with SubscribeBound, with the control as its receiver.
        bool bound = false;
        int place = 0; // among the direct ones; -1 when bound
        int party = 0; // among all the event's handlers
        int directs = 0; // the event's direct subscribers
    };

    // Builds the event's roles from the layout and fresh draws, subscribes one handler per role in
    // party order, and hands the Oracle a listener list in that same order.
    template <class... Args>
    void on(EventSignal<void(Args...)> &signal, const char *event)
    {
        // Copied into locals so the handlers capture values rather than this: they outlive the
        // Subscriber, which subscribe keeps only on its stack.
        const unsigned serial = m_serial;
        const int id = m_id;
        const std::string name = event;
        // An event whose first number names a column (a header's click) tells
        // its handlers of no row.
        const bool columnFirst = EventMeanings::columnAt(m_receiver->GetControlKind(), name) == 0;
        // The outer lambda bakes a role and label into each inner handler; every call of a handler
        // starts from a fresh Told.
        auto handler = [serial, id, name, columnFirst](const Role &role, const std::string &label) {
            return [serial, id, name, columnFirst, role, label](Args... args) {
                Told told;
                told.delivery.bound = role.bound;
                told.delivery.oracle = role.oracle;
                told.delivery.place = role.place;
                told.delivery.party = role.party;
                told.delivery.directs = role.directs;
                (tell(told, args), ...);
                // For a header click on column 7, tell took 7 as the row; here it moves to the
                // column and the hint names no row.
                if (columnFirst && told.hint.hasRow) {
                    told.hint.column = told.hint.row;
                    told.hint.hasRow = false;
                }
                std::string text = name + "(";
                for (std::size_t i = 0; i < told.words.size(); ++i)
                    text += (i ? ", " : "") + told.words[i];
                told.delivery.event = name;
                told.delivery.text = text + ") " + label;
                Reactions::react(serial, id, told.delivery.text, told.hint, told.editor, &told.delivery);
            };
        };
        std::vector<Role> roles(static_cast<std::size_t>(m_handlers));
        int place = 0;
        // The oracle is always direct. The handler just before it is bound with 20% odds and the
        // others with 40%. Direct handlers are numbered in order: with three handlers, the oracle
        // at 2 and h1 bound, the places are -1, 0 and 1.
        for (int at = 0; at < m_handlers; ++at) {
            Role &role = roles[static_cast<std::size_t>(at)];
            role.oracle = at == m_oracleAt;
            role.bound = !role.oracle && m_random.percent(at + 1 == m_oracleAt ? 20 : 40);
            role.place = role.bound ? -1 : place++;
            role.party = at;
        }
        std::vector<Emissions::Listener> listeners;
        for (Role &role : roles) {
            // The direct count is known only after the loop above, so it is stored in every role
            // here, before handler() copies the role.
            role.directs = place;
            // Labels read like "h2 oracle" or "h1 bound", numbered from 1 by party.
            const std::string label = "h" + std::to_string(role.party + 1) + (role.oracle ? " oracle" : "") +
                                      (role.bound ? " bound" : "");
            listeners.push_back({role.bound, label});
            if (role.bound)
                signal.SubscribeBound(m_receiver, handler(role, label));
            else
                signal.Subscribe(handler(role, label));
        }
        Oracle::instance().subscribed(m_id, name, std::move(listeners));
    }

    // Shares the control's stream, so these draws come after all those made while subscribing.
    bool percent(int p) { return m_random.percent(p); }

private:
    unsigned m_serial;
    int m_id;
    BaseGUIObject *m_receiver;
    StressRandom m_random;
    int m_handlers = 2;
    int m_oracleAt = 1;
};

const char *eventName(Event::Type type)
{
    // Only these types reach a reaction; returning null makes the event procedure pass the event
    // over.
    switch (type) {
    case Event::MouseButtonPress: return "MouseButtonPress";
    case Event::MouseButtonRelease: return "MouseButtonRelease";
    case Event::MouseButtonDblClick: return "MouseButtonDblClick";
    case Event::KeyPress: return "KeyPress";
    case Event::KeyRelease: return "KeyRelease";
    case Event::FocusIn: return "FocusIn";
    case Event::FocusOut: return "FocusOut";
    case Event::Resize: return "Resize";
    case Event::Show: return "Show";
    case Event::Hide: return "Hide";
    case Event::WindowActivate: return "WindowActivate";
    case Event::WindowDeactivate: return "WindowDeactivate";
    case Event::Wheel: return "Wheel";
    case Event::Drop: return "Drop";
    case Event::ContextMenu: return "ContextMenu";
    case Event::DpiChange: return "DpiChange";
    case Event::Moving: return "Moving";
    default: return nullptr; // paints, moves of the mouse, timers: too many to react to
    }
}

// The item views: rows and items, selections, editors, drops.
bool subscribeItemView(Subscriber &s, BaseGUIObject &c)
{
    // The order of the on calls fixes which draws each event gets, so reordering them changes
    // every replay's bindings. Any kind that is not an item view returns false, leaving it to
    // subscribeClass.
    switch (c.GetControlKind()) {
    case ControlKindComboBox: {
        auto &e = static_cast<ComboBox &>(c);
        s.on(e.OnSelectionChanged, "OnSelectionChanged");
        s.on(e.OnTextChanged, "OnTextChanged");
        s.on(e.OnTextEdited, "OnTextEdited");
        s.on(e.OnTextReplaced, "OnTextReplaced");
        s.on(e.OnPaste, "OnPaste");
        s.on(e.OnItemSelected, "OnItemSelected");
        return true;
    }
    case ControlKindListBox: {
        auto &e = static_cast<ListBox &>(c);
        s.on(e.OnItemClick, "OnItemClick");
        s.on(e.OnItemDoubleClick, "OnItemDoubleClick");
        s.on(e.OnItemChanged, "OnItemChanged");
        s.on(e.OnItemSelectionChanged, "OnItemSelectionChanged");
        s.on(e.OnSelectionChanged, "OnSelectionChanged");
        s.on(e.OnHeaderClick, "OnHeaderClick");
        s.on(e.OnSelectionBegin, "OnSelectionBegin");
        s.on(e.OnSelectionEnd, "OnSelectionEnd");
        s.on(e.OnEditStart, "OnEditStart");
        s.on(e.OnEditorCreated, "OnEditorCreated");
        s.on(e.OnEditEnd, "OnEditEnd");
        s.on(e.OnItemTextEdited, "OnItemTextEdited");
        return true;
    }
    case ControlKindTreeView: {
        auto &e = static_cast<TreeView &>(c);
        s.on(e.OnItemClicked, "OnItemClicked");
        s.on(e.OnItemExpanded, "OnItemExpanded");
        s.on(e.OnItemCollapsed, "OnItemCollapsed");
        s.on(e.OnItemCheckClicked, "OnItemCheckClicked");
        s.on(e.OnKeyUp, "OnKeyUp");
        s.on(e.OnSelectionChanged, "OnSelectionChanged");
        s.on(e.OnItemMouseUp, "OnItemMouseUp");
        s.on(e.OnItemDoubleClicked, "OnItemDoubleClicked");
        s.on(e.OnItemsDropping, "OnItemsDropping");
        s.on(e.OnItemsDropped, "OnItemsDropped");
        s.on(e.OnItemTextChanged, "OnItemTextChanged");
        s.on(e.OnItemTextReplaced, "OnItemTextReplaced");
        s.on(e.OnBeginEditLabel, "OnBeginEditLabel");
        s.on(e.OnLabelEditorCreated, "OnLabelEditorCreated");
        s.on(e.OnEndEditLabel, "OnEndEditLabel");
        s.on(e.OnItemRemoving, "OnItemRemoving");
        s.on(e.OnAllItemsRemoving, "OnAllItemsRemoving");
        s.on(e.OnMultiSelectionChanging, "OnMultiSelectionChanging");
        s.on(e.OnMultiSelectionChanged, "OnMultiSelectionChanged");
        s.on(e.OnVirtualItemClicked, "OnVirtualItemClicked");
        s.on(e.OnVirtualItemExpanded, "OnVirtualItemExpanded");
        s.on(e.OnVirtualItemCollapsed, "OnVirtualItemCollapsed");
        s.on(e.OnVirtualSelectionChanged, "OnVirtualSelectionChanged");
        s.on(e.OnVirtualItemMouseUp, "OnVirtualItemMouseUp");
        return true;
    }
    default:
        return false;
    }
}

void subscribeClass(Subscriber &s, BaseGUIObject &c)
{
    // Item views are handled above; the kinds that reach the default case get no class events.
    if (subscribeItemView(s, c))
        return;
    switch (c.GetControlKind()) {
    case ControlKindButton:
        s.on(static_cast<Button &>(c).OnClicked, "OnClicked");
        break;
    case ControlKindCheckBox:
        s.on(static_cast<CheckBox &>(c).OnClicked, "OnClicked");
        break;
    case ControlKindRadioButton:
        s.on(static_cast<RadioButton &>(c).OnClicked, "OnClicked");
        s.on(static_cast<RadioButton &>(c).OnCheck, "OnCheck");
        break;
    case ControlKindLabel:
        s.on(static_cast<Label &>(c).OnLinkActivated, "OnLinkActivated");
        break;
    case ControlKindHyperLinkElement:
        s.on(static_cast<HyperLinkElement &>(c).OnLinkActivated, "OnLinkActivated");
        break;
    case ControlKindEdit: {
        auto &e = static_cast<Edit &>(c);
        s.on(e.OnExtendedButtonClicked, "OnExtendedButtonClicked");
        s.on(e.OnTextChanged, "OnTextChanged");
        s.on(e.OnTextEdited, "OnTextEdited");
        s.on(e.OnFocusLost, "OnFocusLost");
        s.on(e.OnContextMenu, "OnContextMenu");
        s.on(e.OnPaste, "OnPaste");
        break;
    }
    case ControlKindMultiLineEdit: {
        auto &e = static_cast<MultiLineEdit &>(c);
        s.on(e.OnTextChanged, "OnTextChanged");
        s.on(e.OnTextEdited, "OnTextEdited");
        s.on(e.OnFocusLost, "OnFocusLost");
        break;
    }
    case ControlKindRichEdit: {
        auto &e = static_cast<RichEdit &>(c);
        s.on(e.OnTextChanged, "OnTextChanged");
        s.on(e.OnTextEdited, "OnTextEdited");
        break;
    }
    case ControlKindSpinEdit: {
        auto &e = static_cast<SpinEdit &>(c);
        s.on(e.OnValueChanged, "OnValueChanged");
        s.on(e.OnArrowValueChanged, "OnArrowValueChanged");
        break;
    }
    case ControlKindDoubleSpinEdit: {
        auto &e = static_cast<DoubleSpinEdit &>(c);
        s.on(e.OnValueChanged, "OnValueChanged");
        s.on(e.OnArrowValueChanged, "OnArrowValueChanged");
        s.on(e.OnPicaArrowValueChanged, "OnPicaArrowValueChanged");
        s.on(e.OnPicaValueChanged, "OnPicaValueChanged");
        break;
    }
    case ControlKindDateEdit:
        s.on(static_cast<DateEdit &>(c).OnDateTimeChanged, "OnDateTimeChanged");
        break;
    case ControlKindProgressBar:
        s.on(static_cast<ProgressBar &>(c).OnValueChanged, "OnValueChanged");
        break;
    case ControlKindSlider:
        s.on(static_cast<Slider &>(c).OnSliderReleased, "OnSliderReleased");
        s.on(static_cast<Slider &>(c).OnValueChanged, "OnValueChanged");
        break;
    case ControlKindScrollBar:
        s.on(static_cast<ScrollBar &>(c).OnValueChanged, "OnValueChanged");
        break;
    case ControlKindTabView:
        s.on(static_cast<TabView &>(c).OnCurrentChanged, "OnCurrentChanged");
        break;
    case ControlKindComboBoxFS:
        s.on(static_cast<ComboBoxFS &>(c).OnSelectionChanged, "OnSelectionChanged");
        s.on(static_cast<ComboBoxFS &>(c).OnItemActivated, "OnItemActivated");
        break;
    case ControlKindDialog:
        s.on(static_cast<Dialog &>(c).OnResize, "OnResize");
        break;
    default:
        break; // group boxes, lines, pages, splitters, scroll areas, stacks, draw elements: no events of their own
    }
}

} // namespace

// Class events come first, then the optional sort functions, then OnDestroyed and the event
// procedure. Those last two each have a single direct subscriber and take no draws.
void Subscriptions::subscribe(World &world, World::Control &control)
{
    Subscriber subscriber(world, control);
    BaseGUIObject &c = *control.control;
    subscribeClass(subscriber, c);
    // A caller that sorts its list its own way says so when it sets the list
    // up: every later sort (a header's click, sorting turned on, a row added
    // while it is on) runs its sort function.
    if (c.GetControlKind() == ControlKindListBox && subscriber.percent(50)) {
        auto &list = static_cast<ListBox &>(c);
        const bool descending = subscriber.percent(50);
        for (int column = 0; column < list.GetColumnsCount(); ++column)
            list.SetColumnSortFunc(column, SortFunctions::forList(world, list, descending));
    }
    const unsigned serial = world.serial();
    const int id = control.id;
    // The control it names is the handler's own: no editor to work on.
    c.OnDestroyed.Subscribe([serial, id](BaseGUIObject *) {
        // An empty Hint is sent: the destroyed control is the subscriber's own, so there is no row
        // or item to name.
        Delivery delivery;
        delivery.event = "OnDestroyed";
        delivery.text = "OnDestroyed()";
        Reactions::react(serial, id, "OnDestroyed()", Hint(), nullptr, &delivery);
    });
    // The procedure returns false for every event, whether it reacted to the event or not.
    c.SetEventProcedure([serial, id](BaseGUIObject *, Event *event) {
        // A null event is passed over without any reaction.
        if (!event)
            return false;
        if (const char *name = eventName(event->GetType())) {
            Delivery delivery;
            delivery.event = std::string("event ") + name;
            delivery.text = delivery.event;
            Reactions::react(serial, id, delivery.event, Hint(), nullptr, &delivery);
        }
        return false;
    });
}
