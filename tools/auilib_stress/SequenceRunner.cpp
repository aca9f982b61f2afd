/*
 * Drives the stress run: each sequence builds a fresh World and runs its steps one at a time from
 * a zero-interval timer inside a local event loop. Every sequence and step draws from its own
 * StressRandom stream keyed by the seed, the sequence and the step, so a sequence can be replayed
 * alone. A step runs one of a control's operations, sends it input, or changes the world: new or
 * released controls and windows, deleted widgets, toolkit-wide settings or a menu balloon probe.
 * The toolkit's global settings are captured once and restored before every sequence, and a
 * sequence fails when CrashReport finds leaks after teardown.
 */
#include "SequenceRunner.h"

#include "AUILibConfig.h"
#include "BaseGUIObject.h"
#include "CrashReport.h"
#include "Draw.h"
#include "InputDriver.h"
#include "MenuProbe.h"
#include "ModalCloser.h"
#include "OperationTable.h"
#include "Oracle.h"
#include "Progress.h"
#include "Reactions.h"
#include "StressFiles.h"
#include "StressOptions.h"
#include "StressRandom.h"
#include "Trace.h"
#include "WindowCalls.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

using namespace AUILib;

namespace {

// The toolkit's process-wide settings as the run found them; every sequence
// starts from them again.
struct Globals
{
    char decimal = '.';
    SkinMode skin = SkinModeDefault;
    bool rtl = false;
    ReadingDirection reading = ReadingDirectionLeftToRight;
    int radii[4] = {0, 0, 0, 0};
    std::wstring language;
    bool encrypted = true;
};

// Filled once by the constructor; restoreGlobals writes it back at the start of each sequence.
Globals g_globals;

// The enumerator values index both the first eight entries of kWorldNames and the weights in
// changeWorld, so all three must keep the same order.
enum WorldChange {
    NewControl,
    NewWindow,
    ReleaseAControl,
    ReleaseAWindow,
    DeleteWindow,
    DeleteWidget,
    ChangeGlobals,
    MenuBalloon
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Names matched by World::skips; kWorldCount must stay equal to the array's twelve entries.
const char *const SequenceRunner::kWorldNames[] = {"new-control",   "new-window",    "release-control",
                                                   "release-window", "delete-window", "delete-widget",
                                                   "globals",        "menu-balloon",  "form-dialog",
                                                   "loader-window",  "download-dialog", "window-call"};
const int SequenceRunner::kWorldCount = 12;

SequenceRunner::SequenceRunner(const StressOptions &options, StressFiles &files)
    : m_options(options)
    , m_files(files)
    , m_closer(new ModalCloser)
{
    g_globals.decimal = GetDecimalChar();
    g_globals.skin = GetGlobalSkinMode();
    g_globals.rtl = GetLayoutRTL();
    g_globals.reading = GetReadingDirection();
    g_globals.radii[0] = GetComboboxRadius();
    g_globals.radii[1] = GetCheckboxRadius();
    g_globals.radii[2] = GetEditRadius();
    g_globals.radii[3] = GetContextMenuRadius();
    g_globals.language = GetCurrentLanguage();
    g_globals.encrypted = ExpectsEncryptedLanguageFiles();
}

SequenceRunner::~SequenceRunner() = default;

void SequenceRunner::restoreGlobals()
{
    SetCurrentLanguage(g_globals.language, g_globals.encrypted);
    SetForcedDecimalChar(g_globals.decimal);
    SetGlobalSkinMode(g_globals.skin);
    SetLayoutRTL(g_globals.rtl);
    // Qt's own application layout direction is reset to left to right alongside the toolkit's RTL
    // flag.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    SetReadingDirection(g_globals.reading);
    SetComboboxRadius(g_globals.radii[0]);
    SetCheckboxRadius(g_globals.radii[1]);
    SetEditRadius(g_globals.radii[2]);
    SetContextMenuRadius(g_globals.radii[3]);
    // The clipboard gets a fixed text, so each sequence starts with the same paste content.
    QApplication::clipboard()->setText(QStringLiteral("clipboard 42"));
}

void SequenceRunner::changeGlobals(StressRandom &random)
{
    Trace &trace = Trace::instance();
    // One of six kinds of change is picked uniformly, and each is traced before it is applied.
    switch (random.below(6)) {
    case 0: {
        const bool rtl = random.percent(50);
        trace.line(std::string("SetLayoutRTL(") + (rtl ? "true)" : "false)"));
        SetLayoutRTL(rtl);
        break;
    }
    case 1: {
        // 80% of the time 0 or 1; otherwise 7, a value that below(2) never yields.
        const int direction = random.percent(80) ? random.below(2) : 7;
        trace.line("SetReadingDirection(" + std::to_string(direction) + ")");
        SetReadingDirection(static_cast<ReadingDirection>(direction));
        break;
    }
    case 2: {
        static const char decimals[] = {'.', ',', 'p', '0', '\0', '-'};
        const char decimal = decimals[random.below(6)];
        // Traced as the character's code, so that '\0' also shows in the trace.
        trace.line("SetForcedDecimalChar(" + std::to_string(static_cast<int>(decimal)) + ")");
        SetForcedDecimalChar(decimal);
        break;
    }
    case 3: {
        const int mode = random.below(6);
        trace.line("SetGlobalSkinMode(" + std::to_string(mode) + ")");
        SetGlobalSkinMode(static_cast<SkinMode>(mode));
        break;
    }
    case 4: {
        // One radius, possibly negative or extreme, goes to all four radius setters at once.
        static const int radii[] = {0, 4, -1, 100000, INT_MAX, INT_MIN};
        const int radius = radii[random.below(6)];
        trace.line("radii " + std::to_string(radius));
        SetComboboxRadius(radius);
        SetCheckboxRadius(radius);
        SetEditRadius(radius);
        SetContextMenuRadius(radius);
        break;
    }
    default: {
        static const wchar_t *const languages[] = {L"de-DE", L"en_US", L"", L"xx", L"ar-SA", L"zh-CN"};
        const std::wstring language = languages[random.below(6)];
        trace.line("SetCurrentLanguage(" + Draw::describe(language) + ")");
        // Whether encrypted language files are expected is drawn independently of the language.
        SetCurrentLanguage(language, random.percent(50));
        break;
    }
    }
}

void SequenceRunner::build(World &world, long long sequence)
{
    // Uses the stream (seed, sequence, 0, 0), so a sequence builds the same world on every run and
    // on replay. Steps put step + 1 in the third slot, so they never share this stream.
    StressRandom random(m_options.seed, static_cast<std::uint64_t>(sequence), 0, 0);
    const int host = world.addHost(random);
    // 3 to 8 code controls on one host window, since below(6) yields 0..5.
    const int controls = 3 + random.below(6);
    for (int i = 0; i < controls; ++i)
        world.addCodeControl(host, random);
    if (random.percent(50) && !world.skips("form-dialog"))
        world.addFormDialog();
    if (random.percent(30) && !world.skips("loader-window"))
        world.addLoaderWindow();
    if (random.percent(15) && !world.skips("download-dialog"))
        world.addDownloadDialog();
}

void SequenceRunner::addWindow(World &world, StressRandom &random)
{
    // Rolls 0..39 give a host with two controls, 40..64 a form dialog, 65..84 a loader window and
    // the rest a download dialog. A skipped kind passes its rolls on to the next branch; if all
    // three dialog kinds are skipped, rolls of 40 or more add nothing.
    const int roll = random.below(100);
    if (roll < 40) {
        const int host = world.addHost(random);
        world.addCodeControl(host, random);
        world.addCodeControl(host, random);
    } else if (roll < 65 && !world.skips("form-dialog")) {
        world.addFormDialog();
    } else if (roll < 85 && !world.skips("loader-window")) {
        world.addLoaderWindow();
    } else if (!world.skips("download-dialog")) {
        world.addDownloadDialog();
    }
}

// A control's widget deleted behind the control's back, as Qt deletes the
// children of a window: the control answers as a gone one from then on.
void SequenceRunner::deleteWidget(World &world, StressRandom &random)
{
    // Dialogs are never picked here, and neither are controls without a widget.
    std::vector<World::Control *> withWidget;
    for (World::Control &control : world.controls())
        if (control.widget && control.kind != ControlKindDialog)
            withWidget.push_back(&control);
    if (withWidget.empty())
        return;
    World::Control *control = withWidget[static_cast<std::size_t>(random.below(static_cast<int>(withWidget.size())))];
    // Inside a modal run the widget is scheduled with deleteLater instead of being deleted at
    // once.
    if (World::insideModalRun()) {
        Trace::instance().line("deleteLater the widget of " + control->name + " (inside a modal run)");
        control->widget->deleteLater();
        return;
    }
    Trace::instance().line("delete the widget of " + control->name);
    // The widget is deleted at once; the control stays in the world.
    delete control->widget.data();
}

void SequenceRunner::changeWorld(World &world, StressRandom &random)
{
    // Weights of the eight WorldChange kinds in enum order; they sum to 96, the range of the roll.
    // Example: a roll of 50 passes 30 (leaving 20) and 12 (leaving 8), then stops at 15, giving
    // change 2, ReleaseAControl.
    static const int weights[] = {30, 12, 15, 8, 5, 10, 8, 8};
    int roll = random.below(96);
    int change = 0;
    while (roll >= weights[change]) {
        roll -= weights[change];
        ++change;
    }
    // With fewer than three live controls a new control is forced over the roll, unless
    // new-control is skipped.
    if (world.liveControlCount() < 3 && !world.skips("new-control"))
        change = NewControl;
    // A skipped kind leaves the step doing nothing rather than picking another kind.
    if (world.skips(kWorldNames[change])) {
        Trace::instance().line(std::string("(") + kWorldNames[change] + " is left out)");
        return;
    }
    // Only windows whose widget still exists can take a new control or be released.
    std::vector<World::Window *> windows;
    for (World::Window &window : world.windows())
        if (window.widget)
            windows.push_back(&window);
    auto anyWindow = [&]() -> World::Window * {
        return windows.empty() ? nullptr
                               : windows[static_cast<std::size_t>(random.below(static_cast<int>(windows.size())))];
    };
    switch (static_cast<WorldChange>(change)) {
    case NewControl: {
        World::Window *window = anyWindow();
        // With no window left, a new host is made to hold the control.
        world.addCodeControl(window ? window->id : world.addHost(random), random);
        break;
    }
    case NewWindow:
        addWindow(world, random);
        break;
    case ReleaseAControl: {
        std::vector<World::Control *> live;
        for (World::Control &control : world.controls())
            if (world.live(control))
                live.push_back(&control);
        if (!live.empty())
            world.releaseControl(*live[static_cast<std::size_t>(random.below(static_cast<int>(live.size())))]);
        break;
    }
    case ReleaseAWindow:
        if (World::Window *window = anyWindow())
            world.releaseWindow(*window, random.percent(50) ? World::Release::Object : World::Release::DeleteLater);
        break;
    case DeleteWindow:
        if (World::Window *window = anyWindow())
            world.releaseWindow(*window, random.percent(50) ? World::Release::Delete : World::Release::Close);
        break;
    case DeleteWidget:
        deleteWidget(world, random);
        break;
    case ChangeGlobals:
        changeGlobals(random);
        break;
    case MenuBalloon:
        MenuProbe::arm(world, random);
        break;
    }
}

void SequenceRunner::runStep(World &world, long long sequence, int step)
{
    Progress::instance().enter(sequence, step, "step");
    Oracle::instance().stepStarts(world);
    // Handler calls are counted from 0 again for each step, and the modal closer starts its step
    // too.
    Reactions::startStep();
    m_closer->startStep();
    ++m_steps;
    // The third key is step + 1, so step 0 never reuses the build's stream.
    StressRandom random(m_options.seed, static_cast<std::uint64_t>(sequence), static_cast<std::uint64_t>(step) + 1, 0);
    // Armed before the step's call: a loop the call starts (a drag, a menu, a
    // modal run) runs its slot.
    const int dragged = WindowCalls::arm(world);
    {
        // The step's single call runs inside this scope, and the Oracle::Call ends before
        // refreshWindows and stepEnds.
        Oracle::Call call(world);
        // A non-negative index names a control that WindowCalls armed for a drag; the drag
        // replaces the step's usual action.
        if (dragged >= 0) {
            Oracle::instance().inputArrives();
            InputDriver::drag(world, world.controls()[static_cast<std::size_t>(dragged)], random);
        } else {
            act(world, random);
        }
    }
    world.refreshWindows();
    Oracle::instance().stepEnds(world);
}

void SequenceRunner::act(World &world, StressRandom &random)
{
    // Fewer than three live controls, or 6% of the steps, change the world instead of acting on a
    // control.
    if (world.liveControlCount() < 3 || random.percent(6)) {
        changeWorld(world, random);
    } else {
        std::vector<World::Control *> targets;
        // A control whose widget remains is a target even when world.live gives null for it; such
        // a control can only receive input.
        for (World::Control &control : world.controls())
            if (world.live(control) || control.widget)
                targets.push_back(&control);
        if (targets.empty()) {
            changeWorld(world, random);
        } else {
            World::Control &target = *targets[static_cast<std::size_t>(random.below(static_cast<int>(targets.size())))];
            BaseGUIObject *control = world.live(target);
            const OperationTable &table = OperationTable::instance();
            // 70% of the steps on a live control that has operations run one of them; the rest
            // send input.
            if (control && !table.of(target.kind).empty() && random.percent(70)) {
                // A list's or a tree's selection changes as often as a user
                // changes it: its reports are what most callers follow.
                const std::vector<const Operation *> selecting = table.of(target.kind, OperationRole::Select);
                // On 25% of these list box and tree view steps, the operation is drawn from the
                // Select role alone, on top of that role's share of the full table.
                const bool select = (target.kind == ControlKindListBox || target.kind == ControlKindTreeView) &&
                                    !selecting.empty() && random.percent(25);
                const std::vector<const Operation *> &operations = select ? selecting : table.of(target.kind);
                const Operation *operation =
                    operations[static_cast<std::size_t>(random.below(static_cast<int>(operations.size())))];
                OperationTable::run(world, *control, target.name, *operation, random, Hint());
            } else {
                Oracle::instance().inputArrives();
                InputDriver::act(world, target, random);
            }
        }
    }
}

bool SequenceRunner::runSequence(long long sequence)
{
    Trace::instance().clear();
    restoreGlobals();
    Progress::instance().enter(sequence, -1, "build");
    Oracle::instance().sequenceStarts();
    {
        // The World lives only in this block, so it is destroyed before leftover windows are
        // hidden and deferred deletes are flushed.
        World world(sequence, m_files, m_options);
        build(world, sequence);
        QEventLoop loop;
        QTimer timer;
        // Index of the next step to try; busy keeps the timer from starting a step while one is
        // running.
        int next = 0;
        bool busy = false;
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            // A step's own event loop (a menu, a modal window) runs this timer too:
            // the next step waits until the step that opened it returns.
            if (busy)
                return;
            // Steps that the options exclude are passed over without running.
            while (next < m_options.steps && !m_options.runsStep(next))
                ++next;
            // The time is up: the sequence ends after the steps it ran (a replay of it
            // runs them again, and the ones after).
            if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline && next < m_options.steps) {
                Trace::instance().line("the time is up after step " + std::to_string(next - 1));
                // Setting next to the step count ends the loop on this same tick.
                next = m_options.steps;
            }
            if (next >= m_options.steps) {
                timer.stop();
                loop.quit();
                return;
            }
            busy = true;
            runStep(world, sequence, next++);
            busy = false;
        });
        // Zero interval: a step runs on each pass of the event loop, so events a step posts are
        // handled between steps.
        timer.start(0);
        // Returns once the timer handler quits it after the last step.
        loop.exec();
        Oracle::instance().sequenceEnds(world);
        Progress::instance().enter(sequence, m_options.steps, "teardown");
    }
    // Whatever is left on the screen goes out of sight before the next sequence.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::Desktop)
            widget->hide();
    // Objects scheduled with deleteLater during the sequence are deleted now, before leaks are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool leaked = CrashReport::leaksFound();
    Progress::instance().idle();
    // False when leaks were found; run then stops with the leak exit code.
    return !leaked;
}

int SequenceRunner::run()
{
    // Replay runs one sequence with live tracing and no deadline, since m_deadline is only set on
    // the other path.
    if (m_options.replay >= 0) {
        Trace::instance().setLive(true);
        std::printf("auilib_stress: replaying sequence %lld of seed %llu\n", m_options.replay,
                    static_cast<unsigned long long>(m_options.seed));
        if (!runSequence(m_options.replay))
            return CrashReport::kExitLeak;
        std::printf("auilib_stress: sequence %lld of seed %llu ran %lld steps: no fault\n", m_options.replay,
                    static_cast<unsigned long long>(m_options.seed), m_steps);
        return 0;
    }
    Trace::instance().setLive(m_options.trace);
    const auto start = std::chrono::steady_clock::now();
    // The deadline also cuts a running sequence short, from the step timer; the check in the loop
    // below only stops new sequences from starting.
    if (m_options.minutes > 0)
        m_deadline = start + std::chrono::milliseconds(static_cast<long long>(m_options.minutes * 60000));
    auto lastNote = start;
    long long sequence = 0;
    for (;; ++sequence) {
        // A sequences or minutes value of zero or less sets no limit of that kind.
        if (m_options.sequences > 0 && sequence >= m_options.sequences)
            break;
        if (m_options.minutes > 0 && secondsSince(start) >= m_options.minutes * 60)
            break;
        if (!runSequence(sequence))
            return CrashReport::kExitLeak;
        // A status line is printed at most every 30 seconds, checked only between sequences.
        if (secondsSince(lastNote) >= 30) {
            lastNote = std::chrono::steady_clock::now();
            std::printf("auilib_stress: seed %llu: %lld sequences, %lld steps, %.0f s; %s\n",
                        static_cast<unsigned long long>(m_options.seed), sequence + 1, m_steps, secondsSince(start),
                        WindowCalls::summary().c_str());
            std::fflush(stdout);
        }
    }
    // sequence holds the number of sequences run, numbered from 0.
    std::printf("auilib_stress: seed %llu: %lld sequences (0..%lld), %lld steps in %.0f s: no fault\n",
                static_cast<unsigned long long>(m_options.seed), sequence, sequence - 1, m_steps, secondsSince(start));
    std::printf("auilib_stress: %s\n", WindowCalls::summary().c_str());
    return 0;
}
