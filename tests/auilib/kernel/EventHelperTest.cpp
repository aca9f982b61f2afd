/*
 * Tests the bridge that turns Qt events for a fake dialog into AUILib events and hands them to
 * per-control event procedures. The fixture builds a dialog with four controls and installs a
 * recording procedure on each of them and on the dialog. Each test then feeds events straight into
 * the bridge's event filter and checks three things: what the procedure saw, which control it was
 * given as target, and the boolean the filter returned to Qt. Shared fields steer the recorder:
 * answer is what it returns, throwNext makes its next call throw, and moveBy rewrites the next
 * Moving rectangle. Later tests cover EventGate holding and releasing deliveries, deferred
 * handlers, context menus and FocusWatcher.
 */
#include "AUILibLogger.h"
#include "BoundHandlerWrapper.h"
#include "ContextMenu.h"
#include "Event.h"
#include "EventGate.h"
#include "EventSignal.h"
#include "FocusWatcher.h"
#include "HangGuard.h"
#include "InsideAnEvent.h"
#include "PopupDriver.h"
#include "TestControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <QToolTip>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using AUILib::Event;

namespace {

// What a procedure saw of one toolkit event.
struct Seen
{
    int type = 0;
    int key = 0;
    unsigned modifiers = 0;
    std::wstring text;
    int nativeKey = 0;
    AUILib::Point point;
    unsigned buttons = 0;
    // Holds whichever scalar the event carries: the wheel delta, the timer id, or, for a resize,
    // new width * 1000 + old width, so a resize from 10x5 to 30x20 gives 30010.
    int number = 0;
    // Filled only for Drop events, from the dropped URLs.
    std::vector<std::wstring> paths;
};

// Every test starts from a fresh dialog holding a button, a label, an edit and a table, each with
// the recorder installed.
class EventHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kinds matter to the bridge: a later test expects a disabled ControlKindButton to
        // miss mouse events while the kindless label still receives them.
        button = dialog.add<QPushButton>("button", AUILib::ControlKindButton);
        label = dialog.add<QLabel>("label");
        edit = dialog.add<QLineEdit>("edit", AUILib::ControlKindEdit);
        table = dialog.add<QTableWidget>("table", AUILib::ControlKindListBox);
        // The dialog gets a procedure too, so events whose target resolves to the dialog window
        // are also recorded.
        for (AUILib::BaseGUIObject *control : std::initializer_list<AUILib::BaseGUIObject *>{
                 &dialog, button.get(), label.get(), edit.get(), table.get()})
            record(control);
    }

    // The dialog goes last; its dying widgets must not reach this fixture's records.
    void TearDown() override
    {
        for (AUILib::BaseGUIObject *control : std::initializer_list<AUILib::BaseGUIObject *>{
                 &dialog, button.get(), label.get(), edit.get(), table.get()}) {
            // A test may reset one of the shared pointers, as the hold test does with edit, so a
            // null entry is skipped.
            if (control)
                control->SetEventProcedure(nullptr);
        }
    }

    // Installs a procedure that copies the fields matching the event's type into a Seen, records
    // it with its target, then either throws once or returns the fixture's answer.
    void record(AUILib::BaseGUIObject *control)
    {
        control->SetEventProcedure([this](AUILib::BaseGUIObject *target, Event *event) {
            Seen s;
            s.type = event->GetType();
            switch (event->GetType()) {
            case Event::KeyPress:
            case Event::KeyRelease:
            case Event::ShortcutOverride: {
                // The static casts rely on the bridge pairing each GetType value with the matching
                // event subclass.
                auto *key = static_cast<AUILib::KeyEvent *>(event);
                s.key = key->GetKey();
                s.modifiers = key->GetModifiers();
                s.text = key->GetText();
                s.nativeKey = key->GetNativeKey();
                break;
            }
            case Event::MouseButtonPress:
            case Event::MouseButtonRelease:
            case Event::MouseButtonDblClick:
            case Event::MouseMove:
            case Event::HoverMove: {
                auto *mouse = static_cast<AUILib::MouseEvent *>(event);
                s.point = mouse->GetPoint();
                s.buttons = mouse->GetButtons();
                s.modifiers = mouse->GetModifiers();
                break;
            }
            case Event::Wheel: {
                auto *wheel = static_cast<AUILib::MouseWheelEvent *>(event);
                s.point = wheel->GetPoint();
                s.number = wheel->GetDelta();
                break;
            }
            case Event::Timer:
                s.number = static_cast<AUILib::TimerEvent *>(event)->GetId();
                break;
            case Event::Resize:
                s.number = static_cast<AUILib::ResizeEvent *>(event)->GetNewSize().width * 1000 +
                           static_cast<AUILib::ResizeEvent *>(event)->GetOldSize().width;
                break;
            case Event::Drop: {
                auto *drop = static_cast<AUILib::DropEvent *>(event);
                s.point = drop->GetPoint();
                s.paths = drop->GetPaths();
                break;
            }
            case Event::Moving: {
                auto *moving = static_cast<AUILib::MovingEvent *>(event);
                // Only the first Moving event after moveBy is set is shifted, horizontally and by
                // moveBy pixels; resetting moveBy to zero leaves later Moving events untouched.
                if (moveBy) {
                    AUILib::Rect r = moving->GetRect();
                    r.left += moveBy;
                    r.right += moveBy;
                    moving->SetRect(r);
                    moveBy = 0;
                }
                break;
            }
            default:
                break;
            }
            // seen and seenBy grow together, so index i in both describes the same call.
            seen.push_back(s);
            seenBy.push_back(target);
            // The call is recorded before the throw, and the flag is cleared first, so exactly one
            // call fails and the test can still see it.
            if (throwNext) {
                throwNext = false;
                throw std::runtime_error("procedure failed");
            }
            return answer;
        });
    }

    // Calls the bridge's eventFilter directly, without Qt dispatch, so the result is exactly what
    // the bridge would answer Qt for this widget.
    bool filter(QObject *watched, QEvent *event) { return dialog.bridge().eventFilter(watched, event); }
    bool filter(const std::shared_ptr<TestControl> &control, QEvent *event)
    {
        // The control overload targets the control's platform window.
        return filter(control->GetPlatformWindow(), event);
    }
    std::vector<int> types() const
    {
        std::vector<int> result;
        for (const Seen &s : seen)
            result.push_back(s.type);
        return result;
    }

    FakeDialog dialog;
    std::shared_ptr<TestControl> button, label, edit, table;
    std::vector<Seen> seen;
    std::vector<AUILib::BaseGUIObject *> seenBy;
    // Procedures report "not handled" unless a test sets answer to true.
    bool answer = false;
    bool throwNext = false;
    int moveBy = 0;
};

} // namespace

// Each event kind here is expected to reach the label alone, and a true answer from the procedure
// becomes a true filter result.
TEST_F(EventHelperTest, PlainEventsReachTheirControl)
{
    QFocusEvent focusIn(QEvent::FocusIn);
    QFocusEvent focusOut(QEvent::FocusOut);
    QPaintEvent paint(QRect(0, 0, 1, 1));
    QHideEvent hide;
    QEvent activate(QEvent::WindowActivate);
    QResizeEvent resize(QSize(30, 20), QSize(10, 5));
    const std::vector<std::pair<QEvent *, int>> cases = {
        {&focusIn, Event::FocusIn}, {&focusOut, Event::FocusOut}, {&paint, Event::Paint},
        {&hide, Event::Hide},       {&activate, Event::WindowActivate}, {&resize, Event::Resize},
    };
    for (const auto &c : cases) {
        seen.clear();
        seenBy.clear();
        // Set on each pass because the assertions inside the loop depend on it.
        answer = true;
        EXPECT_TRUE(filter(label, c.first)) << c.second;
        ASSERT_EQ(types(), std::vector<int>{c.second});
        EXPECT_EQ(seenBy.front(), label.get());
    }
    // The resize case comes last, so its packed widths are 30 * 1000 + 10.
    EXPECT_EQ(seen.back().number, 30 * 1000 + 10);

    // The window itself is the dialog control; an unknown widget is nobody.
    seenBy.clear();
    filter(dialog.dialog(), &paint);
    EXPECT_EQ(seenBy, std::vector<AUILib::BaseGUIObject *>{&dialog});
    // A child widget that was never added to the dialog maps to no control: the filter returns
    // false and nothing is recorded.
    QLabel stranger(dialog.dialog());
    seen.clear();
    EXPECT_FALSE(filter(&stranger, &paint));
    EXPECT_TRUE(seen.empty());
}

TEST_F(EventHelperTest, MouseEventsSkipOnlyDisabledButtons)
{
    // The fractional position checks rounding: 2.5 becomes 3 and -3.5 becomes -4.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2.5, -3.5), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // The position 10.6, 20.4 is expected to round to 11, 20, and the vertical angle delta of -120
    // is expected to arrive as the wheel delta.
    QWheelEvent wheel(QPointF(1, 1), QPointF(10.6, 20.4), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);

    filter(label, &press);
    ASSERT_EQ(types(), std::vector<int>{Event::MouseButtonPress});
    EXPECT_EQ(seen[0].point.x, 3) << "half away from zero";
    EXPECT_EQ(seen[0].point.y, -4);
    EXPECT_EQ(seen[0].buttons, static_cast<unsigned>(Qt::LeftButton));
    EXPECT_EQ(seen[0].modifiers, static_cast<unsigned>(Qt::ShiftModifier));

    filter(label, &wheel);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].number, -120);
    EXPECT_EQ(seen[1].point.x, 11);
    EXPECT_EQ(seen[1].point.y, 20);

    seen.clear();
    button->Enable(false, false);
    label->Enable(false, false);
    // A disabled button gets neither the press nor the wheel, and the filter lets Qt handle both.
    EXPECT_FALSE(filter(button, &press));
    EXPECT_FALSE(filter(button, &wheel));
    EXPECT_TRUE(seen.empty());
    filter(label, &press);
    EXPECT_EQ(seen.size(), 1u) << "a disabled control of another kind still hears the mouse";
}

TEST_F(EventHelperTest, KeysFollowThePropagationRules)
{
    // answer is what the procedure returns; delivered says whether it is called; filtered is the
    // filter's return; accepted is the event's accepted flag afterwards.
    struct Case
    {
        QEvent::Type type;
        int key;
        QString text;
        bool answer;
        bool delivered;
        bool filtered;
        bool accepted;
    };
    // Take the first two rows: a printed key press is consumed and its accepted flag cleared when
    // the procedure answers true, but passes to Qt still accepted when it answers false. The other
    // rows cover releases, Escape, Tab, Pause and shortcut overrides.
    const Case cases[] = {
        {QEvent::KeyPress, Qt::Key_A, "a", true, true, true, false},
        {QEvent::KeyPress, Qt::Key_A, "a", false, true, false, true},
        {QEvent::KeyRelease, Qt::Key_A, "a", true, false, false, false},
        {QEvent::KeyRelease, Qt::Key_Left, "", true, true, true, false},
        {QEvent::KeyPress, Qt::Key_Escape, "\x1b", true, false, false, false},
        {QEvent::KeyPress, Qt::Key_Tab, "\t", true, false, false, true},
        {QEvent::KeyPress, Qt::Key_Pause, "", true, false, false, false},
        {QEvent::ShortcutOverride, Qt::Key_A, "a", true, false, false, false},
    };
    for (const Case &c : cases) {
        seen.clear();
        answer = c.answer;
        QKeyEvent key(c.type, c.key, Qt::NoModifier, c.text);
        // Starting out accepted lets each row show whether the bridge cleared the flag.
        key.setAccepted(true);
        EXPECT_EQ(filter(edit, &key), c.filtered) << c.type << " " << c.key;
        EXPECT_EQ(seen.size(), c.delivered ? 1u : 0u) << c.type << " " << c.key;
        EXPECT_EQ(key.isAccepted(), c.accepted) << c.type << " " << c.key;
    }

    seen.clear();
    // Shift, Meta and Keypad go in, and only Shift is expected to come out.
    QKeyEvent withModifiers(QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier,
                            "B");
    filter(edit, &withModifiers);
    ASSERT_EQ(seen.size(), 1u);
    // The key code is translated into AUILib's own value, while nativeKey keeps Qt's key.
    EXPECT_EQ(seen[0].key, 49);
    EXPECT_EQ(seen[0].modifiers, static_cast<unsigned>(Event::ShiftModifier));
    EXPECT_EQ(seen[0].text, L"B");
    EXPECT_EQ(seen[0].nativeKey, Qt::Key_B);

    // Without a procedure the bridge stays out of the way.
    edit->SetEventProcedure(nullptr);
    // With the procedure removed, even a printed key press yields false.
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(filter(edit, &plain));
}

TEST_F(EventHelperTest, ReturnJustAfterDeactivationIsSwallowed)
{
    QEvent deactivate(QEvent::WindowDeactivate);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
    QKeyEvent returnPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent repeatedReturn(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QKeyEvent repeatedSpace(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);

    // The deactivation is sent to the dialog window and reaches the dialog's procedure.
    filter(dialog.dialog(), &deactivate);
    EXPECT_EQ(types(), std::vector<int>{Event::WindowDeactivate});
    seen.clear();
    // Swallowed means the filter returns true and the procedure is never called.
    EXPECT_TRUE(filter(button, &returnPress)) << "within the keyboard interval";
    EXPECT_TRUE(filter(button, &repeatedSpace)) << "a repeat while deactivated";
    EXPECT_TRUE(seen.empty());

    filter(button, &release); // any key release ends the deactivated state
    seen.clear();
    // Once the deactivated state is over, even an auto-repeated Return reaches the procedure, and
    // with answer false Qt gets it too.
    EXPECT_FALSE(filter(button, &repeatedReturn));
    EXPECT_EQ(types(), std::vector<int>{Event::KeyPress});

    // The timer runs out: a fresh Return passes again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            seen.clear();
            filter(button, &returnPress);
            return !seen.empty();
        },
        kHangGuardMs));
}

TEST_F(EventHelperTest, InputMethodCommitBecomesOneKeyPerCharacter)
{
    QInputMethodEvent commit;
    // The commit string holds three characters: one single-byte, one two-byte and one four-byte
    // UTF-8 sequence, as the assertions below spell out.
    commit.setCommitString(QString::fromUtf8("a\xc3\xa9\xf0\x9f\x98\x80"));
    answer = false;
    EXPECT_FALSE(filter(edit, &commit));
    // One KeyPress is expected per character, including the character outside the Basic
    // Multilingual Plane, which arrives as a single character.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].text, L"a");
    EXPECT_EQ(seen[1].text, L"\u00e9");
    EXPECT_EQ(seen[2].text, std::wstring(1, static_cast<wchar_t>(0x1F600)));
    for (const Seen &s : seen) {
        EXPECT_EQ(s.type, Event::KeyPress);
        EXPECT_EQ(s.key, 0);
        // Committed characters carry no key code and the same fixed native key.
        EXPECT_EQ(s.nativeKey, 0x01ffffff);
    }

    // One true answer makes the whole commit consumed.
    seen.clear();
    int calls = 0;
    // This procedure answers true only on its second call; all three calls still happen, and the
    // commit counts as consumed.
    edit->SetEventProcedure([&](AUILib::BaseGUIObject *, Event *) { return ++calls == 2; });
    EXPECT_TRUE(filter(edit, &commit));
    EXPECT_EQ(calls, 3);

    // The control's own writes are not typing.
    calls = 0;
    {
        // While the scope lives, commits count as the control's own writes, so the procedure is
        // not called.
        AUILib::ProgrammaticUpdateScope writing(edit->Impl());
        EXPECT_FALSE(filter(edit, &commit));
    }
    QInputMethodEvent empty;
    // An empty commit produces no key events at all.
    EXPECT_FALSE(filter(edit, &empty));
    EXPECT_EQ(calls, 0);
}

TEST_F(EventHelperTest, ToolTipsComeFromRegionsThenTheImplementation)
{
    AUILib::ToolTipRegion region;
    region.record = std::make_unique<AUILib::ToolTipRecord>();
    region.record->text = QStringLiteral("region tip");
    // A QRect built from two corner points includes both corners, so the point 10, 10 lies inside
    // the region and the point 11, 3 lies outside it.
    region.record->area = QRect(QPoint(0, 0), QPoint(10, 10));
    label->Impl().ToolTipRegions().push_back(std::move(region));
    dialog.dialog()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.dialog(), kHangGuardMs));
    // Showing the dialog delivers events of its own, which are cleared here.
    seen.clear();

    QHelpEvent inside(QEvent::ToolTip, QPoint(10, 10), label->GetPlatformWindow()->mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(filter(label, &inside));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("region tip"));

    QHelpEvent outside(QEvent::ToolTip, QPoint(11, 3), label->GetPlatformWindow()->mapToGlobal(QPoint(11, 3)));
    // Outside every region the tooltip is hidden, yet the event is still reported as consumed.
    EXPECT_TRUE(filter(label, &outside)) << "consumed even without a tip";
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }, kHangGuardMs));
    EXPECT_TRUE(seen.empty()) << "the procedure is not involved";
}

TEST_F(EventHelperTest, DragsNeedAControlThatAcceptsDrops)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("file:///tmp/%C3%A9t%C3%A9.pdf")});
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QDropEvent drop(QPointF(4.5, 6.2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QDragLeaveEvent leave;

    // The label does not accept drops yet, so enter and drop go back to Qt, while leave is
    // consumed anyway.
    EXPECT_FALSE(filter(label, &enter));
    EXPECT_FALSE(filter(label, &drop));
    EXPECT_TRUE(filter(label, &leave));
    QLabel stranger(dialog.dialog());
    EXPECT_TRUE(filter(&stranger, &leave)) << "no target needed";

    label->SetAcceptDrops(true);
    // Enter is expected to be accepted even though the proposed action is IgnoreAction, and it
    // does not reach the procedure.
    enter.setDropAction(Qt::IgnoreAction);
    EXPECT_TRUE(filter(label, &enter));
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(seen.empty());
    filter(label, &drop);
    ASSERT_EQ(types(), std::vector<int>{Event::Drop});
    // Both URLs come back as local paths, and the percent-encoded one is decoded; the drop point
    // 4.5, 6.2 rounds to 5, 6.
    EXPECT_EQ(seen[0].paths, (std::vector<std::wstring>{L"/tmp/a b.txt", L"/tmp/\u00e9t\u00e9.pdf"}));
    EXPECT_EQ(seen[0].point.x, 5);
    EXPECT_EQ(seen[0].point.y, 6);

    // A table takes drops on its viewport.
    table->SetAcceptDrops(true);
    seen.clear();
    seenBy.clear();
    // Events on the table's viewport are expected to be attributed to the table control.
    auto *view = static_cast<QTableWidget *>(table->GetPlatformWindow())->viewport();
    EXPECT_TRUE(filter(view, &enter));
    filter(view, &drop);
    EXPECT_EQ(seenBy, std::vector<AUILib::BaseGUIObject *>{table.get()});
}

TEST_F(EventHelperTest, ShowAndLayoutRequestsFitTheVisibleDialogToTheScreen)
{
    QEvent layout(QEvent::LayoutRequest);
    // Layout requests always return false, so Qt still performs its own layout.
    EXPECT_FALSE(filter(label, &layout));
    EXPECT_EQ(dialog.resizeCalls, 0) << "a hidden dialog is not fitted";

    dialog.dialog()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.dialog(), kHangGuardMs));
    EXPECT_GE(dialog.resizeCalls, 1);
    const std::vector<int> delivered = types();
    // The dialog's own Show event is among those delivered while it was being shown.
    EXPECT_NE(std::find(delivered.begin(), delivered.end(), Event::Show), delivered.end());

    dialog.resizeCalls = 0;
    EXPECT_FALSE(filter(label, &layout));
    EXPECT_EQ(dialog.resizeCalls, 1);
    // The fake dialog records which control asked to be fitted; the unregistered child below is
    // recorded as none.
    EXPECT_EQ(dialog.lastResized, label.get());
    QLabel stranger(dialog.dialog());
    filter(&stranger, &layout);
    EXPECT_EQ(dialog.resizeCalls, 2);
    EXPECT_EQ(dialog.lastResized, nullptr);
}

TEST_F(EventHelperTest, ADialogMayRefuseToClose)
{
    dialog.dialog()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.dialog(), kHangGuardMs));
    dialog.closeVeto = true;
    // With the veto set, close() fails and the window stays up; clearing the veto lets it close.
    EXPECT_FALSE(dialog.dialog()->close());
    EXPECT_TRUE(dialog.dialog()->isVisible());
    dialog.closeVeto = false;
    EXPECT_TRUE(dialog.dialog()->close());
    EXPECT_FALSE(dialog.dialog()->isVisible());

    // Only the dialog itself is asked.
    QCloseEvent close;
    dialog.closeVeto = true;
    // A close event on a control is not put to the dialog's veto and goes on to Qt.
    EXPECT_FALSE(filter(label, &close));
}

TEST_F(EventHelperTest, AMovingHandlerMovesTheWindowLater)
{
    QDialog *window = dialog.dialog();
    window->move(100, 100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);

    // The recorder shifts the Moving rectangle 40 pixels right, so the window is expected at 200 +
    // 40 = 240 across, with its top raised by the title-bar height.
    moveBy = 40;
    QMoveEvent move(QPoint(200, 150), QPoint(100, 100));
    filter(window, &move);
    // The new position is applied after the event is handled, never inside it.
    EXPECT_EQ(window->pos(), QPoint(100, 100)) << "not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->pos() == QPoint(240, 150 - titleBar); }, kHangGuardMs))
        << window->pos().x() << "," << window->pos().y();
}

TEST_F(EventHelperTest, TimersLeaveAndPaletteChanges)
{
    // SetTimer returns the id Qt assigned, and the Timer event's id is compared against that
    // value.
    const int id = label->SetTimer(7, 10);
    // Qt's own widget timers reach the procedure too; ours comes with Qt's id.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(seen.begin(), seen.end(),
                               [&](const Seen &s) { return s.type == Event::Timer && s.number == id; });
        },
        kHangGuardMs));
    // The timer is stopped so it does not keep firing during the later checks.
    label->KillTimer(static_cast<unsigned>(id));

    seen.clear();
    QEvent leave(QEvent::Leave);
    answer = true;
    // Leave reaches the procedure only after SetTrackMouseEvent; before that it yields false.
    EXPECT_FALSE(filter(label, &leave)) << "not tracking the mouse";
    label->SetTrackMouseEvent();
    EXPECT_TRUE(filter(label, &leave));

    QEvent palette(QEvent::ApplicationPaletteChange);
    EXPECT_FALSE(filter(label, &palette)) << "the answer is not used";
    EXPECT_EQ(types(), (std::vector<int>{Event::MouseLeave, Event::ApplicationPaletteChange}));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 1));
    // A context menu request returns the procedure's answer, true and then false.
    EXPECT_TRUE(filter(label, &menu));
    answer = false;
    EXPECT_FALSE(filter(label, &menu));
}

TEST_F(EventHelperTest, AThrowingProcedureIsLoggedNotPassedToQt)
{
    AUILibLogger::GetInstance().Clear();
    throwNext = true;
    answer = true;
    QPaintEvent paint(QRect(0, 0, 1, 1));
    // The exception does not propagate out of the filter: the result is false despite answer being
    // true, and exactly one log entry is made.
    EXPECT_FALSE(filter(label, &paint));
    EXPECT_EQ(AUILibLogger::GetInstance().GetLogCount(), 1u);
    AUILibLogger::GetInstance().Clear();
}

namespace {

// Statics, so that the check never reads the closure it is checking.
bool g_procedureStateGone = false;
// Starts as true so the test fails if the procedure never runs.
bool g_goneWhileRunning = true;

struct ProcedureState
{
    ~ProcedureState() { g_procedureStateGone = true; }
};

} // namespace

TEST_F(EventHelperTest, AProcedureMayReplaceItselfWhileItRuns)
{
    g_procedureStateGone = false;
    g_goneWhileRunning = true;
    // After the reset below, the procedure's closure holds the only reference to this state, so
    // its destructor reveals when the closure is freed.
    auto state = std::make_shared<ProcedureState>();
    label->SetEventProcedure([state](AUILib::BaseGUIObject *target, Event *) {
        // The procedure clears itself on its own target while it is still executing.
        target->SetEventProcedure(nullptr);
        g_goneWhileRunning = g_procedureStateGone;
        return false;
    });
    state.reset();
    QPaintEvent paint(QRect(0, 0, 1, 1));
    filter(label, &paint);
    // The bridge has to keep the closure alive until the call returns, and free it afterwards.
    EXPECT_FALSE(g_goneWhileRunning) << "the running procedure was destroyed under itself";
    EXPECT_TRUE(g_procedureStateGone) << "and is released once it returns";
}

TEST_F(EventHelperTest, DeferredHandlerRunsOnceWhicheverFilterSeesIt)
{
    int calls = 0;
    AUILib::BoundHandlerWrapper wrapper(label->GetBaseImpl(), [&] { ++calls; });
    // The wrapper runs its handler the first time any filter sees it and not again; both calls
    // leave the event to Qt.
    EXPECT_FALSE(filter(label, &wrapper));
    EXPECT_FALSE(filter(label, &wrapper));
    EXPECT_EQ(calls, 1);

    QEvent custom(static_cast<QEvent::Type>(QEvent::User + 5));
    // An unknown user event type is passed on untouched.
    EXPECT_FALSE(filter(label, &custom));
}

TEST_F(EventHelperTest, DeferredHandlersGoOutInTheOrderTheyAreTaken)
{
    // A pass of Qt's holds the events until control is back in an event
    // loop, and a delivery waits there whose handler runs a loop of its own.
    std::vector<std::string> heard;
    // InsideAnEvent runs this lambda while Qt is delivering an event to it, and the Deliver call
    // made there is held rather than run.
    InsideAnEvent pass([&] {
        AUILib::EventGate::HoldWhileQtDelivers();
        AUILib::EventGate::Deliver([&] {
            heard.push_back("waited");
            QCoreApplication::processEvents();
        });
    });
    QEvent inside(QEvent::User);
    QCoreApplication::sendEvent(&pass, &inside);
    // After sendEvent returns, exactly one held delivery is still waiting.
    ASSERT_EQ(AUILib::EventGate::Waiting(), 1);

    // Back in the event loop the first deferred handler is taken, while a
    // second still waits in Qt's queue; ending the pass's hold runs the
    // waiting delivery's loop, which takes the second.
    AUILib::BoundHandlerWrapper first(label->GetBaseImpl(), [&] { heard.push_back("first"); });
    AUILib::detail::PostBoundHandler(label->GetBaseImpl(), [&] { heard.push_back("second"); });
    first.Run();
    QCoreApplication::processEvents();
    // The waiting delivery records "waited" ahead of the first handler, and the posted second
    // handler runs last.
    EXPECT_EQ(heard, (std::vector<std::string>{"waited", "first", "second"}));
    EXPECT_EQ(AUILib::EventGate::Waiting(), 0);
}

TEST(FocusWatcher, ReportsFocusWithoutConsumingIt)
{
    QLineEdit edit;
    // The watcher is parented to the edit, so Qt frees it together with the edit.
    auto *watcher = new AUILib::FocusWatcher(&edit);
    std::vector<bool> changes;
    QObject::connect(watcher, &AUILib::FocusWatcher::focusChanged, [&](bool in) { changes.push_back(in); });
    QFocusEvent in(QEvent::FocusIn);
    QFocusEvent out(QEvent::FocusOut);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&edit, &in);
    QCoreApplication::sendEvent(&edit, &leave);
    QCoreApplication::sendEvent(&edit, &out);
    // FocusIn reports true and FocusOut reports false, while Leave reports nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(EventHelperTest, ContextMenuRequestShowsTheStoredMenu)
{
    auto tree = dialog.add<QTreeView>("tree", AUILib::ControlKindTreeView);
    auto bare = dialog.add<QLabel>("bare");
    std::vector<std::wstring> chosen;
    // Each control, and the dialog itself, gets a menu whose single "Act" item records that
    // control's name.
    for (AUILib::BaseGUIObject *control : std::initializer_list<AUILib::BaseGUIObject *>{
             &dialog, label.get(), edit.get(), tree.get(), bare.get()}) {
        auto menu = std::make_shared<AUILib::ContextMenu>();
        ASSERT_TRUE(menu->Create(dialog.dialog()));
        const std::wstring name = control->GetName();
        menu->AddItem(L"Act", [&chosen, name] { chosen.push_back(name); });
        control->InsertContextMenu(menu);
    }
    // The driver picks "Act" every time a menu is shown and counts the shows in driver.shown.
    PopupDriver driver([](QMenu *menu) { PopupDriver::choose(menu, "Act"); });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(1, 1));

    seen.clear();
    answer = false;
    // Each menu runs once the request's delivery is over.
    EXPECT_TRUE(filter(label, &request)) << "answered by the menu";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.empty(); }, kHangGuardMs));
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(chosen, std::vector<std::wstring>{L"label"});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().type, Event::ContextMenu) << "the procedure is asked first";
    // bare has no recorder installed, so its menu is shown without asking any procedure.
    EXPECT_TRUE(filter(bare, &request)) << "no procedure";
    ASSERT_TRUE(QTest::qWaitFor([&] { return driver.shown == 2; }, kHangGuardMs));

    // Edits and tree views return false and get no stored menu.
    EXPECT_FALSE(filter(edit, &request));
    EXPECT_FALSE(filter(tree, &request));
    answer = true;
    // When the procedure answers true it takes the request, and no menu appears.
    EXPECT_TRUE(filter(label, &request));
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.shown, 2) << "edits and tree views show menus of their own; the label's is taken by the procedure";

    // Sent as Qt sends it, one request shows one menu: the label's, not the
    // dialog's after it.
    answer = false;
    chosen.clear();
    QContextMenuEvent sent(QContextMenuEvent::Mouse, QPoint(1, 1));
    // Sent through Qt's normal dispatch rather than straight to the filter.
    QCoreApplication::sendEvent(bare->GetPlatformWindow(), &sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.empty(); }, kHangGuardMs));
    EXPECT_EQ(chosen, std::vector<std::wstring>{L"bare"});
    bare->RemoveContextMenu();
    QCoreApplication::sendEvent(bare->GetPlatformWindow(), &sent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.size() == 2; }, kHangGuardMs));
    // With bare's menu removed, the second choice comes from the dialog's menu.
    EXPECT_EQ(chosen, (std::vector<std::wstring>{L"bare", L""})) << "without a menu the request goes on to the dialog";
}

// While a control's operation holds (Qt is inside a layout pass, say) the
// procedures hear nothing; once it is whole they hear every event in order,
// each target asked again then: an element the dialog dropped meanwhile, or
// whose widget went, hears nothing. The answer to Qt is "not handled".
TEST_F(EventHelperTest, EventsDuringAHoldReachTheProcedureOnceItEnds)
{
    QPaintEvent paint(QRect(0, 0, 1, 1));
    QFocusEvent focusOut(QEvent::FocusOut);
    QMoveEvent move(QPoint(20, 10), QPoint(0, 0));
    // Even with answer true, the filter returns false for everything sent while the hold lasts.
    answer = true;
    {
        AUILib::EventGate::Hold hold;
        EXPECT_FALSE(filter(label, &paint));
        EXPECT_FALSE(filter(button, &focusOut));
        EXPECT_FALSE(filter(edit, &paint));
        EXPECT_FALSE(filter(table, &move));
        EXPECT_TRUE(seen.empty());
        // The edit is removed from the dialog and dropped, and the table loses its widget, so only
        // the label's and the button's events are delivered once the hold ends.
        dialog.remove(L"edit");
        edit.reset();
        delete table->GetPlatformHandle();
    }
    EXPECT_EQ(types(), (std::vector<int>{Event::Paint, Event::FocusOut}));
    EXPECT_EQ(seenBy, (std::vector<AUILib::BaseGUIObject *>{label.get(), button.get()}));
}

// A procedure's answer is Qt's answer to the event it stands for, and it is
// asked inside Qt's handling of that event (a paint): while nothing holds it
// goes out then, also from a delivery while older events wait, and those go
// out once the delivery under way returns. Delivered ahead of it, inside
// Qt's paint, their handlers would repaint the widget Qt is painting (Qt
// crashed on that).
TEST_F(EventHelperTest, AProcedureQtWaitsForGoesOutAtOnceAndWhatWaitsAfterQtIsDone)
{
    QWidget *labelWidget = label->GetPlatformHandle();
    dialog.dialog()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.dialog(), kHangGuardMs));
    std::vector<std::string> order;
    label->SetEventProcedure([&](AUILib::BaseGUIObject *, Event *event) {
        if (event->GetType() == Event::Paint)
            order.push_back("procedure");
        return false;
    });
    {
        AUILib::EventGate::Hold hold;
        // Both deliveries wait for the hold and go out when the scope closes.
        AUILib::EventGate::Deliver([&] { labelWidget->repaint(); });
        AUILib::EventGate::Deliver([&] {
            order.push_back(labelWidget->testAttribute(Qt::WA_WState_InPaintEvent) ? "older, inside the paint"
                                                                                    : "older");
            labelWidget->repaint();
        });
    }
    // The first delivery repaints the label, and its Paint reaches the procedure at once. The
    // second delivery waits until that delivery returns, so it sees no paint in progress, and its
    // own repaint then reaches the procedure.
    EXPECT_EQ(order, (std::vector<std::string>{"procedure", "older", "procedure"}));
    EXPECT_EQ(AUILib::EventGate::Waiting(), 0);
}

// Qt tells a widget of a child's removal from inside its own unlinking (the
// child's destructor, half done, still in the widget's layout): that is no
// point where a pass of Qt's is over. What waited behind one went out there,
// and a handler that resized the window had Qt lay out the half-destroyed
// child.
TEST_F(EventHelperTest, WhatWaitsDoesNotGoOutAsQtTellsOfARemovedChild)
{
    QWidget *parent = label->GetPlatformWindow();
    auto *child = new QWidget(parent);
    bool removing = false;
    std::vector<bool> ranWhileRemoving;
    InsideAnEvent pass([&] {
        AUILib::EventGate::HoldWhileQtDelivers();
        AUILib::EventGate::Deliver([&] { ranWhileRemoving.push_back(removing); });
    });
    // run() performs the pass, leaving the one held delivery waiting.
    pass.run();
    ASSERT_EQ(AUILib::EventGate::Waiting(), 1);
    removing = true;
    // Deleting the child makes Qt tell the parent of the removal, and that notice must not release
    // what is waiting.
    delete child;
    removing = false;
    EXPECT_FALSE(AUILib::EventGate::Holding());
    // The waiting delivery ran exactly once, and not during the delete.
    EXPECT_EQ(ranWhileRemoving, std::vector<bool>{false});
}
