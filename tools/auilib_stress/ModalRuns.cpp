#include "ModalRuns.h"

#include "AgnosticUIException.h"
#include "Button.h"
#include "Dialog.h"
#include "DragLoop.h"
#include "Oracle.h"
#include "Progress.h"
#include "ScopedCount.h"
#include "SpontaneousInput.h"
#include "StressFiles.h"
#include "StressRandom.h"
#include "Trace.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <private/qobject_p.h>
#include <private/qwidget_p.h>

#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

const char *const ModalRuns::kQuestionName = "stressQuestion";

namespace {

// Modal runs this file started that have not returned: past a few, none is
// started, so that nested runs stay few enough for the closer to end.
int g_runs = 0;
int g_filterCalls = 0;

// Clicks on one question's button that may go unheard before its run is
// judged stuck: the closer clicks every few turns, and a heard click ends it
// at once.
constexpr int kClicksUnheard = 4;
QPointer<QWidget> g_clickedQuestion;
int g_clicks = 0;

// Qt's own style of a dialog, with no close button: Escape does not end it.
constexpr unsigned long kNoCloseStyle = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

bool dying(QWidget *widget)
{
    return QWidgetPrivate::get(widget)->data.in_destructor || QObjectPrivate::get(widget)->isDeletingChildren;
}

// Whether `widget` sits in `ancestor`'s tree, windows included (isAncestorOf stops at windows).
bool inside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (at == ancestor)
            return true;
    return false;
}

std::vector<World::Window *> dialogWindows(World &world)
{
    std::vector<World::Window *> found;
    for (World::Window &window : world.windows())
        if (window.dialog && window.widget)
            found.push_back(&window);
    return found;
}

} // namespace

bool ModalRuns::mayStartAnother()
{
    if (g_runs < 3)
        return true;
    Trace::instance().line("(modal runs enough under way)");
    return false;
}

void ModalRuns::runDialog(World &world, const World::Control &entry, StressRandom &random)
{
    std::vector<World::Window *> windows = dialogWindows(world);
    if (windows.empty() || !mayStartAnother()) {
        Trace::instance().line("(no dialog to run)");
        return;
    }
    World::Window *chosen = windows[static_cast<std::size_t>(random.below(static_cast<int>(windows.size())))];
    // Most often the handler's own window: the run then ends while Qt is
    // still inside the event of one of its widgets that raised the handler's.
    const int own = world.windowOf(entry);
    if (own >= 0 && world.windows()[static_cast<std::size_t>(own)].dialog && random.percent(70))
        chosen = &world.windows()[static_cast<std::size_t>(own)];
    std::shared_ptr<Dialog> held = chosen->dialog;
    chosen->dialog.reset();
    Trace &trace = Trace::instance();
    trace.line("DoModal of " + chosen->name + " on the handler's own reference (the world's let go)");
    if (random.percent(50)) {
        const int after = static_cast<int>(random.between(0, 40));
        const auto result = random.percent(50) ? Dialog::Accepted : Dialog::Rejected;
        QTimer::singleShot(after, [weak = std::weak_ptr<Dialog>(held), result, name = chosen->name] {
            const std::shared_ptr<Dialog> dialog = weak.lock();
            if (!dialog || !dialog->GetWndPtr())
                return;
            Trace::instance().line("timer: Done(" + std::to_string(result) + ") of " + name);
            try {
                dialog->Done(result);
            } catch (const AgnosticUIException &) {
            }
        });
    }
    const ScopedCount running(g_runs);
    const int result = held->DoModal();
    trace.line("DoModal of " + chosen->name + " returned " + std::to_string(result));
}

void ModalRuns::finishOwnDialog(World &world, const World::Control &entry, StressRandom &random)
{
    const int own = world.windowOf(entry);
    if (own < 0 || !world.windows()[static_cast<std::size_t>(own)].dialog) {
        Trace::instance().line("(no dialog of its own to finish)");
        return;
    }
    World::Window &window = world.windows()[static_cast<std::size_t>(own)];
    const std::shared_ptr<Dialog> dialog = window.dialog;
    const auto result = random.percent(70) ? Dialog::Accepted : Dialog::Rejected;
    Trace::instance().line("Done(" + std::to_string(result) + ") of " + window.name);
    try {
        dialog->Done(result);
    } catch (const AgnosticUIException &error) {
        Trace::instance().line(std::string("Done threw: ") + error.what());
    }
}

void ModalRuns::ask(World &world, StressRandom &random, const std::string &from)
{
    if (!mayStartAnother())
        return;
    const bool withClose = random.percent(50);
    std::shared_ptr<Dialog> question;
    try {
        question = std::make_shared<Dialog>(world.files().questionFormPath(), nullptr,
                                            withClose ? 0 : kNoCloseStyle, 1.0, L"");
    } catch (const AgnosticUIException &error) {
        Trace::instance().line(std::string("the question could not be made: ") + error.what());
        return;
    }
    Button *button = question->GetControlPtr<Button *>(L"answer");
    QWidget *window = question->GetWndPtr();
    if (!button || !window) {
        Trace::instance().line("(the question has no button)");
        return;
    }
    window->setProperty("stressAsker", QString::fromStdString(from));
    button->OnClicked.Subscribe([weak = std::weak_ptr<Dialog>(question)] {
        if (const std::shared_ptr<Dialog> dialog = weak.lock()) {
            Trace::instance().line("the question's button: Done(1)");
            try {
                dialog->Done(Dialog::Accepted);
            } catch (const AgnosticUIException &) {
            }
        }
    });
    Trace::instance().line("a question from " + from + (withClose ? "" : ", with no close button") + ": DoModal");
    const QPointer<QWidget> kept = window;
    const ScopedCount running(g_runs);
    const int result = question->DoModal();
    Trace::instance().line("the question from " + from + " returned " + std::to_string(result));
    // A run the toolkit refused (asked for inside a destruction notice or a
    // change) leaves the window as it was, and the dialog's destructor does
    // not take it: it is ours to delete. After a run it is going already.
    if (kept && !QObjectPrivate::get(kept.data())->deleteLaterCalled)
        kept->deleteLater();
}

void ModalRuns::showFromDestruction(World &world, const World::Control &entry, StressRandom &random)
{
    QWidget *parent = entry.widget ? entry.widget->window() : nullptr;
    if (!parent)
        return;
    bool destroyed = false;
    for (QWidget *at = entry.widget; at; at = at->parentWidget())
        destroyed = destroyed || dying(at);
    std::vector<World::Window *> others;
    for (World::Window *window : dialogWindows(world))
        if (!inside(window->widget, parent) && !dying(window->widget))
            others.push_back(window);
    if (!destroyed || others.empty())
        return;
    // Only a parent going itself (not a control inside it) may not be taken.
    bool parentGoing = false;
    for (QWidget *at = parent; at; at = at->parentWidget())
        parentGoing = parentGoing || dying(at) || QObjectPrivate::get(at)->deleteLaterCalled;
    World::Window &other = *others[static_cast<std::size_t>(random.below(static_cast<int>(others.size())))];
    const std::shared_ptr<Dialog> dialog = other.dialog;
    Trace::instance().line("DoModeless of " + other.name + " with the window being destroyed as parent");
    dialog->DoModeless(parent, random.percent(30));
    QPointer<QWidget> own = dialog->GetWndPtr();
    if (!own || !parentGoing || !inside(own, parent))
        return;
    // A dialog finished meanwhile (a handler's Done) goes on its own, whatever
    // its parent: that is no window lost.
    auto finished = std::make_shared<bool>(false);
    if (auto *window = qobject_cast<QDialog *>(own.data()))
        QObject::connect(window, &QDialog::finished, [finished] { *finished = true; });
    // Judged once Qt is done taking the parent apart.
    const std::string name = other.name;
    QTimer::singleShot(0, [weak = std::weak_ptr<Dialog>(dialog), own, name, finished] {
        const std::shared_ptr<Dialog> kept = weak.lock();
        if (kept && !own && !kept->GetWndPtr() && !*finished)
            Oracle::instance().probeBroken(Oracle::WindowKept,
                                           name + ": DoModeless from a destruction notice took the window being "
                                                  "destroyed as parent, and the dialog was left without a window");
    });
}

int ModalRuns::filterDone(unsigned serial, int result)
{
    World *world = World::current();
    if (!world || world->serial() != serial || world->tearingDown())
        return result;
    const Progress &progress = Progress::instance();
    StressRandom random(progress.seed(), static_cast<std::uint64_t>(progress.sequence()),
                        static_cast<std::uint64_t>(progress.step() + 1), 0x400000u + static_cast<unsigned>(++g_filterCalls));
    if (random.percent(35) && !world->skips("question"))
        ask(*world, random, "a result filter");
    return result;
}

bool ModalRuns::answer(QDialog *open)
{
    if (open->objectName() != QLatin1String(kQuestionName))
        return false;
    // Qt's drag would take the click: Escape ends it first.
    if (DragLoop::dragging()) {
        Trace::instance().line("closer: a drag is on: Escape ends it before the question's button is clicked");
        DragLoop::endDrags();
        return true;
    }
    if (open != g_clickedQuestion) {
        g_clickedQuestion = open;
        g_clicks = 0;
    }
    if (++g_clicks > kClicksUnheard) {
        Oracle::instance().probeBroken(
            Oracle::ModalAnswer, "a question run with DoModal from " +
                                     open->property("stressAsker").toString().toStdString() + ": its button was clicked " +
                                     std::to_string(kClicksUnheard) + " times and the run did not end");
        // Left unjudged (--skip): the closer ends it its own way.
        return false;
    }
    auto *button = open->findChild<QPushButton *>(QStringLiteral("answer"));
    if (!button)
        return false;
    Trace::instance().line("closer: clicks the question's button");
    const QPointer<QPushButton> guard = button;
    SpontaneousInput::mouse(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    if (guard)
        SpontaneousInput::mouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier,
                                button->rect().center());
    return true;
}
