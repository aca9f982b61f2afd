/*
 * Tests for the Qt backend that every control sits on. TestControl wraps a given widget so the
 * tests can check BaseGUIObject forwarding: geometry, enabling, showing, size-policy packing,
 * timers, text width, balloon tips and prompts popups. The tests also check that each
 * widget-dependent call throws "Control is not valid." once that widget is deleted. A local
 * Counter control, built on BaseImplQt with MakeWidget, Connect, Fire and SingleShot, checks
 * lifetime rules: signals and timers of an implementation whose owner is gone reach no handler,
 * and the control's own widget is deleted unless it has a parent. Further tests check EventGate
 * deliveries against every toolkit control while it is being constructed, and that Create is
 * refused while Qt is closing the control's window.
 */
#include "AgnosticUIException.h"
#include "Button.h"
#include "ButtonBox.h"
#include "CheckBox.h"
#include "ChildDialog.h"
#include "ComboBox.h"
#include "ComboBoxFS.h"
#include "DateEdit.h"
#include "DoubleSpinEdit.h"
#include "DrawElement.h"
#include "Edit.h"
#include "EventGate.h"
#include "GroupBox.h"
#include "HangGuard.h"
#include "HyperLinkElement.h"
#include "Label.h"
#include "Line.h"
#include "ListBox.h"
#include "MultiLineEdit.h"
#include "ProgressBar.h"
#include "PromptsPopup.h"
#include "PromptsPopupQt.h"
#include "RadioButton.h"
#include "RichEdit.h"
#include "ScrollArea.h"
#include "ScrollBar.h"
#include "Slider.h"
#include "SpinEdit.h"
#include "Splitter.h"
#include "StackedDialog.h"
#include "TabView.h"
#include "TestControl.h"
#include "TreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using AUILib::BaseGUIObject;

namespace {

// Counts paint events so a test can tell whether a call caused a repaint.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Shows the widget and waits up to kHangGuardMs for it to be exposed. Callers assert on the result
// so that later checks never run against a window that is not on screen.
bool showsWindow(QWidget *widget)
{
    widget->show();
    return QTest::qWaitForWindowExposed(widget, kHangGuardMs);
}

} // namespace

TEST(BaseGUIObject, StartsEmpty)
{
    QLabel widget;
    TestControl control(&widget);
    EXPECT_EQ(control.GetControlKind(), AUILib::ControlKindOther);
    EXPECT_TRUE(control.GetName().empty());
    EXPECT_EQ(control.GetParentWindow(), nullptr);
    EXPECT_FALSE(control.EventProcedure());
    EXPECT_FALSE(control.PreTranslateMessage());
    EXPECT_EQ(control.GetUserData(), 0);
    EXPECT_FALSE(control.GetContextMenu());
    EXPECT_EQ(control.OnDestroyed.Count(), 0u);
    EXPECT_FALSE(control.OnDestroyed.IsBlocked());
    // A fresh implementation has a zero reserved field and reports no programmatic update in
    // progress.
    EXPECT_EQ(*control.Impl().ReservedField(), 0);
    EXPECT_FALSE(control.Impl().IsProgrammaticUpdate());
}

TEST(BaseGUIObject, StoresWhatOnlyThePublicObjectOwns)
{
    QLabel widget;
    QWidget parent;
    TestControl control(&widget);
    control.SetParentWindow(&parent);
    control.SetUserData(1234);
    control.SetEventProcedure([](BaseGUIObject *, AUILib::Event *) { return true; });
    control.SetPreTranslateMessage([](void *) { return 9; });
    EXPECT_EQ(control.GetParentWindow(), &parent);
    EXPECT_EQ(control.GetUserData(), 1234);
    // The stored callables are returned as given and can be invoked directly; nullptr arguments
    // are enough here because neither lambda reads its argument.
    EXPECT_TRUE(control.EventProcedure()(&control, nullptr));
    EXPECT_EQ(control.PreTranslateMessage()(nullptr), 9);
    // An empty pointer is simply not shown.
    control.ShowPromptsPopup(nullptr, true);
}

TEST(BaseGUIObject, ForwardsToTheWidget)
{
    QFrame frame;
    frame.setFrameStyle(QFrame::Box | QFrame::Plain);
    frame.setLineWidth(3);
    // The frame has a 3-pixel box border, which the position and client-rect checks below build
    // on.
    TestControl control(&frame);

    control.SetMinimumSize(AUILib::Size{40, 30});
    control.SetMaximumSize(AUILib::Size{400, 300});
    EXPECT_EQ(control.MinimumSize().width, 40);
    EXPECT_EQ(control.MaximumSize().height, 300);

    control.MoveWindow(10, 20, 100, 50, false);
    // The requested point (10, 20) ends up at (13, 23), shifted by the frame's line width of 3 on
    // each axis. MoveWindowUnscaled(0, 0) likewise lands at (3, 3).
    EXPECT_EQ(frame.pos(), QPoint(13, 23));
    EXPECT_EQ(frame.size(), QSize(100, 50));
    control.MoveWindowUnscaled(0, 0, 120, 60, false);
    EXPECT_EQ(frame.geometry(), QRect(3, 3, 120, 60));

    const AUILib::Rect client = control.GetClientRect();
    EXPECT_EQ(client.left, 0);
    // Client edges are inclusive: a width of 120 minus 3 pixels of frame on each side is 114, so
    // the right edge is 113.
    EXPECT_EQ(client.right, 120 - 2 * 3 - 1);
    EXPECT_EQ(client.bottom, 60 - 2 * 3 - 1);
    EXPECT_EQ(control.GetFrarmeWidth(), 3);

    const AUILib::Rect window = control.GetWindowRect();
    const AUILib::Rect unscaled = control.GetWindowRectUnscaled();
    // Window rects also use inclusive right and bottom edges, so a 120 by 60 widget gives
    // differences of 119 and 59.
    EXPECT_EQ(window.right - window.left, 119);
    EXPECT_EQ(window.bottom - window.top, 59);
    EXPECT_EQ(window.left, unscaled.left);
    EXPECT_EQ(window.bottom, unscaled.bottom);

    const AUILib::Point screen = control.ClientToScreen(AUILib::Point{5, 6});
    const AUILib::Point back = control.ScreenToClient(screen);
    EXPECT_EQ(back.x, 5);
    EXPECT_EQ(back.y, 6);

    EXPECT_GT(control.GetLogicalPixelsX(), 0);
    control.Update();
    control.Update(QRegion(0, 0, 5, 5));
}

TEST(BaseGUIObject, EnableWithChildrenReachesEveryDescendant)
{
    QWidget parent;
    auto *middle = new QWidget(&parent);
    auto *leaf = new QPushButton(middle);
    TestControl control(&parent);

    // Enabling with children sets WA_Disabled explicitly on every descendant, not just on the top
    // widget.
    control.Enable(false, true);
    EXPECT_FALSE(control.IsEnabled());
    EXPECT_TRUE(leaf->testAttribute(Qt::WA_Disabled));
    EXPECT_TRUE(middle->testAttribute(Qt::WA_Disabled));

    control.Enable(true, false);
    EXPECT_TRUE(control.IsEnabled());
    // Because the leaf's attribute was set explicitly, re-enabling only the parent leaves the leaf
    // disabled. Only Enable(true, true) clears it.
    EXPECT_TRUE(leaf->testAttribute(Qt::WA_Disabled)) << "without children only the widget changes";
    control.Enable(true, true);
    EXPECT_TRUE(leaf->isEnabled());
}

TEST(BaseGUIObject, ShowOfAVisibleWidgetDoesNotRepaint)
{
    PaintCounter widget;
    TestControl control(&widget);
    control.Show(true, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget, kHangGuardMs));
    // Pending paints are flushed first, so the baseline count is not disturbed by the initial
    // expose.
    QCoreApplication::processEvents();
    const int before = widget.paints;
    // Showing an already visible widget with the second flag set adds no paint. Repaint paints
    // exactly once, synchronously.
    control.Show(true, true);
    EXPECT_EQ(widget.paints, before);
    control.Repaint();
    EXPECT_EQ(widget.paints, before + 1);
    control.Show(false, false);
    EXPECT_FALSE(control.IsVisible());
}

TEST(BaseGUIObject, AHiddenDialogComesBackWhereItWasHidden)
{
    QDialog dialog;
    TestControl control(&dialog);
    dialog.setGeometry(100, 120, 300, 200);
    ASSERT_TRUE(showsWindow(&dialog));
    const QRect shown = dialog.geometry();

    // Hiding through the control records the geometry. The dialog is then moved while hidden, and
    // showing it again puts it back at the recorded place.
    control.Show(false, false);
    EXPECT_FALSE(dialog.isVisible());
    dialog.move(400, 400);
    control.Show(true, false);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.geometry(), shown);

    // A dialog never hidden or moved through the control keeps its own place.
    QDialog other;
    TestControl otherControl(&other);
    other.setGeometry(50, 60, 200, 100);
    otherControl.Show(true, false);
    EXPECT_EQ(other.geometry(), QRect(50, 60, 200, 100));
}

TEST(BaseGUIObject, SizePolicyRoundTripKeepsEverything)
{
    QCheckBox source;
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding, QSizePolicy::CheckBox);
    policy.setHorizontalStretch(2);
    policy.setVerticalStretch(7);
    policy.setHeightForWidth(true);
    policy.setRetainSizeWhenHidden(true);
    source.setSizePolicy(policy);
    TestControl from(&source);

    const AUILib::SizePolicy packed = from.GetSizePolicy();
    // The packed layout: bits 0–7 hold the horizontal stretch (2), bits 8–15 the vertical stretch
    // (7), bits 16–19 the horizontal policy, bits 20–23 the vertical policy, and bits 24–28 the
    // control type.
    EXPECT_EQ(packed & 0xff, 2u);
    EXPECT_EQ((packed >> 8) & 0xff, 7u);
    EXPECT_EQ((packed >> 16) & 0xf, static_cast<unsigned>(QSizePolicy::Fixed));
    EXPECT_EQ((packed >> 20) & 0xf, static_cast<unsigned>(QSizePolicy::Expanding));
    EXPECT_EQ((packed >> 24) & 0x1f, static_cast<unsigned>(QSizePolicy::CheckBox));

    QWidget target;
    TestControl to(&target);
    to.SetSizePolicy(packed);
    // The whole policy compares equal, including heightForWidth and retainSizeWhenHidden, so the
    // packed value carries those flags in addition to the masked fields.
    EXPECT_EQ(target.sizePolicy(), policy);
    EXPECT_EQ(to.GetSizePolicy(), packed);
}

TEST(BaseGUIObject, SetParentKeepsADialogAWindow)
{
    QWidget owner;
    auto *dialog = new QDialog;
    TestControl control(dialog, AUILib::ControlKindDialog);
    // For a control of dialog kind, Create sets the parent but keeps the dialog a top-level
    // window. A plain label given the same parent becomes a child widget.
    EXPECT_TRUE(control.Create(&owner));
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(control.GetParentWindow(), &owner);

    auto *label = new QLabel;
    TestControl child(label);
    child.Create(&owner);
    EXPECT_EQ(label->parentWidget(), &owner);
    EXPECT_FALSE(label->isWindow());
}

// Given the parent it has, a control is not moved: a focus its window holds
// on a widget inside it (here in name only, the control being hidden) stays.
TEST(BaseGUIObject, SetParentToItsOwnParentKeepsTheFocusInside)
{
    QWidget window;
    auto *box = new QWidget(&window);
    auto *field = new QLineEdit(box);
    TestControl control(box);
    ASSERT_TRUE(showsWindow(&window));
    box->hide();
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window.focusWidget(), field);

    // Create with the parent the box already has succeeds without reparenting, so the window's
    // recorded focus widget stays on the field.
    EXPECT_TRUE(control.Create(&window));
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(window.focusWidget(), field);
}

TEST(BaseGUIObject, TimersCarryQtsId)
{
    QLabel widget;
    TestControl control(&widget);
    // The returned id is the one Qt assigned, not the 7 passed in, and it is the value KillTimer
    // is given.
    const int id = control.SetTimer(7, 500);
    EXPECT_GT(id, 0);
    control.KillTimer(static_cast<unsigned>(id));
}

TEST(BaseGUIObject, WidthForTextGrowsWithTheText)
{
    QLabel widget;
    TestControl control(&widget);
    std::wstring shortText = L"ab";
    std::wstring longText = L"abcdefghij";
    EXPECT_LT(control.GetWidthForText(shortText, nullptr), control.GetWidthForText(longText, nullptr));
    AUILib::FontData font;
    font.faceName = L"DejaVu Sans";
    font.size = 30;
    // A null font measures with the widget's own font; an explicit 30-point font measures the same
    // text wider.
    EXPECT_GT(control.GetWidthForText(shortText, &font), control.GetWidthForText(shortText, nullptr));
}

TEST(BaseGUIObject, OperationsOnAGoneWidgetThrowControlNotValid)
{
    auto *widget = new QFrame;
    TestControl control(widget);
    control.SetAcceptDrops(true);
    control.SetTrackMouseEvent();
    // The control still refers to the deleted widget; every call below that needs the widget must
    // notice this.
    delete widget;

    std::wstring text = L"abc";
    const std::vector<std::pair<const char *, std::function<void()>>> operations = {
        {"Show", [&] { control.Show(true, false); }},
        {"IsVisible", [&] { control.IsVisible(); }},
        {"Enable", [&] { control.Enable(false, true); }},
        {"IsEnabled", [&] { control.IsEnabled(); }},
        {"IdealSize", [&] { control.IdealSize(); }},
        {"MinimumIdealSize", [&] { control.MinimumIdealSize(); }},
        {"MinimumSize", [&] { control.MinimumSize(); }},
        {"MaximumSize", [&] { control.MaximumSize(); }},
        {"SetMinimumSize", [&] { control.SetMinimumSize(AUILib::Size{1, 1}); }},
        {"SetMaximumSize", [&] { control.SetMaximumSize(AUILib::Size{1, 1}); }},
        {"MoveWindow", [&] { control.MoveWindow(0, 0, 1, 1, false); }},
        {"MoveWindowUnscaled", [&] { control.MoveWindowUnscaled(0, 0, 1, 1, false); }},
        {"Update", [&] { control.Update(); }},
        {"UpdateRegion", [&] { control.Update(QRegion(0, 0, 1, 1)); }},
        {"Repaint", [&] { control.Repaint(); }},
        {"RepaintRegion", [&] { control.Repaint(QRegion(0, 0, 1, 1)); }},
        {"GetLogicalPixelsX", [&] { control.GetLogicalPixelsX(); }},
        {"GetLogicalPixelsY", [&] { control.GetLogicalPixelsY(); }},
        {"GetWindowRect", [&] { control.GetWindowRect(); }},
        {"GetWindowRectUnscaled", [&] { control.GetWindowRectUnscaled(); }},
        {"GetClientRect", [&] { control.GetClientRect(); }},
        {"ScreenToClient", [&] { control.ScreenToClient(AUILib::Point{}); }},
        {"ClientToScreen", [&] { control.ClientToScreen(AUILib::Point{}); }},
        {"GetFrarmeWidth", [&] { control.GetFrarmeWidth(); }},
        {"SetTimer", [&] { control.SetTimer(1, 10); }},
        {"KillTimer", [&] { control.KillTimer(1); }},
        {"GetSizePolicy", [&] { control.GetSizePolicy(); }},
        {"SetSizePolicy", [&] { control.SetSizePolicy(0); }},
        {"GetWidthForText", [&] { control.GetWidthForText(text, nullptr); }},
        {"SetParent", [&] { control.Create(nullptr); }},
    };
    // Each operation must throw AgnosticUIException with exactly this message. One that returns
    // normally is reported by name.
    for (const auto &operation : operations) {
        try {
            operation.second();
            ADD_FAILURE() << operation.first << " did not throw";
        } catch (const AUILib::AgnosticUIException &error) {
            EXPECT_STREQ(error.what(), "Control is not valid.") << operation.first;
        }
    }

    // These answer or do nothing instead.
    EXPECT_EQ(control.GetPlatformWindow(), nullptr);
    EXPECT_EQ(control.GetPlatformHandle(), nullptr);
    EXPECT_NO_THROW(control.SetAcceptDrops(false));
    // Once the widget is gone, SetAcceptDrops no longer changes the stored flag, which keeps the
    // value set before deletion.
    EXPECT_TRUE(control.IsAcceptDrops()) << "the stored flag stays";
    EXPECT_NO_THROW(control.SetTrackMouseEvent());
    EXPECT_TRUE(control.Impl().IsTrackMouseEvent());
    AUILib::FontData font;
    font.faceName = L"DejaVu Sans";
    font.size = 12;
    // With an explicit font, the text width is computed without the widget.
    EXPECT_GT(control.GetWidthForText(text, &font), 0);
    EXPECT_FALSE(control.ShowBalloonTipEx(L"tip", AUILib::BalloonTipIconWarning, false, false));
    EXPECT_FALSE(control.IsBalloonTipDisplayed());

    // The popup refuses a gone widget, and the caller still gets it.
    const auto popup = control.InsertPromptsPopup(L"text", 0, 1000, false);
    ASSERT_TRUE(popup);
    popup->Show(true, -1, -1);
    EXPECT_FALSE(popup->IsDisplayed());
}

TEST(BaseGUIObject, BalloonTipsShowAndHide)
{
    QWidget window;
    window.resize(300, 200);
    auto *edit = new QLabel(&window);
    edit->setGeometry(10, 10, 100, 20);
    TestControl control(edit);
    ASSERT_TRUE(showsWindow(&window));

    EXPECT_FALSE(control.HideBalloonTipEx()) << "no balloon yet";
    EXPECT_FALSE(control.IsBalloonTipDisplayed());

    // These bytes are not a valid image; like the missing path and the empty data below, the tip
    // must still show.
    const unsigned char notAnImage[] = {1, 2, 3};
    const struct
    {
        const char *name;
        std::function<bool()> show;
        bool closeOnInteraction;
        int timeoutMs;
    } overloads[] = {
        {"text, icon type",
         [&] { return control.ShowBalloonTipEx(L"a", AUILib::BalloonTipIconInformation, false, false); }, false, 3000},
        {"text, path", [&] { return control.ShowBalloonTipEx(L"b", std::wstring(L"/no/such.png"), false, true); }, true,
         -1},
        {"text, bytes", [&] { return control.ShowBalloonTipEx(L"c", notAnImage, 3, false, false); }, true, 3000},
        {"title, text, icon type",
         [&] { return control.ShowBalloonTipEx(L"T", L"d", AUILib::BalloonTipIconCritical, false, true); }, false,
         -1},
        {"title, text, path", [&] { return control.ShowBalloonTipEx(L"T", L"e", std::wstring(L""), false, false); },
         true, 3000},
        {"title, text, bytes", [&] { return control.ShowBalloonTipEx(L"T", L"f", nullptr, 0, false, true); }, true,
         -1},
    };
    // With these arguments, a final flag of true gives a persistent tip (timeoutMs -1) and false
    // gives 3000 ms. The icon-type overloads do not close on interaction, while the path and byte
    // overloads do.
    for (const auto &overload : overloads) {
        EXPECT_TRUE(overload.show()) << overload.name;
        EXPECT_TRUE(control.IsBalloonTipDisplayed()) << overload.name;
        // One balloon per control, reused by every call.
        const auto balloons = edit->findChildren<AUILib::PromptsPopupQt *>();
        ASSERT_EQ(balloons.size(), 1) << overload.name;
        EXPECT_EQ(balloons.front()->closeOnInteraction, overload.closeOnInteraction) << overload.name;
        EXPECT_EQ(balloons.front()->timeoutMs, overload.timeoutMs) << overload.name;
        // A persistent tip (-1) has no timer: it stays until hidden.
        EXPECT_EQ(balloons.front()->autoHideTimer.isActive(), overload.timeoutMs > 0) << overload.name;
        EXPECT_TRUE(control.HideBalloonTipEx()) << overload.name;
        EXPECT_FALSE(control.IsBalloonTipDisplayed()) << overload.name;
    }
}

TEST(BaseGUIObject, InsertPromptsPopupReplacesTheHeldPopup)
{
    QWidget window;
    auto *target = new QLabel(&window);
    TestControl control(target);
    ASSERT_TRUE(showsWindow(&window));

    // Each call returns a new popup rather than reusing the earlier one; ShowPromptsPopup then
    // toggles the displayed state of the one passed.
    const auto first = control.InsertPromptsPopup(L"one", 0, 1000, false);
    const auto second = control.InsertPromptsPopup(L"two", 0, 1000, false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    control.ShowPromptsPopup(second, true);
    EXPECT_TRUE(second->IsDisplayed());
    control.ShowPromptsPopup(second, false);
    EXPECT_FALSE(second->IsDisplayed());
}

namespace {

// A control made the way every toolkit control is: its own widget, one
// connection, one event.
class Counter : public BaseGUIObject
{
public:
    // MakeWidget creates the spin box this implementation drives, and Connect routes its
    // valueChanged signal into Fire on the owner's OnValue. The test below shows that `fired`
    // keeps counting even after the owner is gone.
    class impl : public AUILib::BaseImplQt
    {
    public:
        explicit impl(Counter *owner)
            : BaseImplQt(owner)
        {
            QSpinBox *box = MakeWidget<QSpinBox>();
            Connect(box, qOverload<int>(&QSpinBox::valueChanged), [this](int value) {
                Fire(&Counter::OnValue, value);
                // After the handlers, which may have dropped the control.
                ++fired;
            });
        }
        // A zero-delay single shot runs on a later pass of the event loop, and only while this
        // implementation still exists.
        void later(std::function<void()> action) { SingleShot(0, std::move(action)); }
        BaseGUIObject *owner() const { return Owner(); }
        int fired = 0;
    };

    Counter()
        : m_impl(AUILib::MakeImpl<impl>(this))
    {
    }
    AUILib::EventSignal<void(int)> OnValue;
    bool Create(QWidget *parent) override { return m_impl->SetParent(parent); }
    std::shared_ptr<AUILib::BaseImpl> GetBaseImpl() const override { return m_impl; }
    std::shared_ptr<impl> Impl() const { return m_impl; }
    // The cast is valid because the impl constructor made a QSpinBox as this control's widget.
    QSpinBox *box() const { return static_cast<QSpinBox *>(m_impl->GetWidget()); }

private:
    std::shared_ptr<impl> m_impl;
};

// Runs pending DeferredDelete events, so a widget scheduled with deleteLater is gone before the
// QPointer checks that follow.
void deleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// A widget that stays with its Qt parent, and an implementation someone still
// holds, outlive the control: the widget's signals then reach nobody.
TEST(BaseImplQt, NothingReachesAControlThatIsGone)
{
    QWidget parent;
    auto control = std::make_unique<Counter>();
    control->Create(&parent);
    QPointer<QSpinBox> box = control->box();
    std::vector<int> seen;
    control->OnValue.Subscribe([&](int value) { seen.push_back(value); });
    box->setValue(3);
    EXPECT_EQ(seen, std::vector<int>{3});

    std::shared_ptr<Counter::impl> held = control->Impl();
    // Resetting the control clears the implementation's owner. The widget signal still reaches the
    // implementation (fired becomes 2), but no subscriber sees 4.
    control.reset();
    EXPECT_EQ(held->owner(), nullptr);
    box->setValue(4);
    EXPECT_EQ(seen, std::vector<int>{3}) << "the owner is gone";
    EXPECT_EQ(held->fired, 2) << "the implementation still hears its widget";

    // With the implementation released as well, the widget survives because its Qt parent owns it,
    // and its signals reach nobody.
    held.reset();
    box->setValue(5);
    ASSERT_FALSE(box.isNull()) << "a placed widget belongs to its parent";
    EXPECT_EQ(seen, std::vector<int>{3});
}

TEST(BaseImplQt, AHandlerMayDropItsControlInsideTheSlot)
{
    // The first subscriber destroys the control from inside the slot; the second must not run, so
    // calls stays at 1. The box survives only in the case where it was given a parent.
    for (bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "placed" : "never placed");
        QWidget parent;
        auto control = std::make_unique<Counter>();
        if (placed)
            control->Create(&parent);
        QPointer<QSpinBox> box = control->box();
        int calls = 0;
        control->OnValue.Subscribe([&](int) {
            ++calls;
            control.reset();
        });
        control->OnValue.Subscribe([&](int) { ++calls; });
        box->setValue(1);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(control, nullptr);
        deleteDeferred();
        EXPECT_EQ(box.isNull(), !placed);
    }
}

TEST(BaseImplQt, TimersOfAGoneImplementationDoNotRun)
{
    auto control = std::make_unique<Counter>();
    int runs = 0;
    // The single shot is queued and the control destroyed before any event processing, so it never
    // runs. The one queued on the kept control does run.
    control->Impl()->later([&] { ++runs; });
    control.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    Counter kept;
    kept.Impl()->later([&] { ++runs; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, kHangGuardMs));
}

// The control's own widget goes with it unless a parent took it; a widget it
// only drives stays its owner's.
TEST(BaseImplQt, AWidgetThatNeverGotAParentGoesWithItsImplementation)
{
    // Three cases follow: an unparented own widget is deleted; a wrapped widget that the control
    // only drives survives; and an own widget given a parent and then set back to nullptr is
    // deleted again.
    auto control = std::make_unique<Counter>();
    QPointer<QSpinBox> made = control->box();
    control.reset();
    deleteDeferred();
    EXPECT_TRUE(made.isNull());

    QLabel existing;
    QPointer<QLabel> wrapped(&existing);
    {
        TestControl driving(&existing);
    }
    deleteDeferred();
    EXPECT_FALSE(wrapped.isNull());

    // Given a parent and taken back, it is parentless again and goes.
    QWidget parent;
    control = std::make_unique<Counter>();
    control->Create(&parent);
    made = control->box();
    control->Create(nullptr);
    control.reset();
    deleteDeferred();
    EXPECT_TRUE(made.isNull());
}

namespace {

// Makes a `Control` from a delivery while another waits behind it, and says
// whether the one behind, once it ran, found the control holding its
// implementation. The control is made in zeroed storage so that the
// delivery behind can look at it while it is being made: a member not made
// yet reads as empty there.
template <class Control>
std::pair<int, bool> deliveryMeetsAWholeControl()
{
    // The storage is zeroed before construction, so the second delivery reads a null
    // implementation pointer instead of garbage if the control is not yet whole.
    alignas(Control) unsigned char storage[sizeof(Control)];
    std::memset(storage, 0, sizeof storage);
    auto *control = reinterpret_cast<Control *>(storage);
    bool made = false;
    int deliveries = 0;
    bool whole = false;
    {
        // Both deliveries are given while the Hold lives. The first builds the control in place,
        // and the second checks whether GetBaseImpl is set when it runs.
        AUILib::EventGate::Hold hold;
        AUILib::EventGate::Deliver([&] {
            new (storage) Control;
            made = true;
        });
        AUILib::EventGate::Deliver([&] {
            ++deliveries;
            whole = control->GetBaseImpl() != nullptr;
        });
    }
    // The object lives in raw storage, so it is destroyed explicitly, and only if the first
    // delivery actually built it.
    if (made)
        control->~Control();
    return {deliveries, whole};
}

} // namespace

// Caller code that waited goes out only once a control being made holds its
// implementation. Delivered at the first hold the implementation's
// constructor ended, a handler that ran an event loop let the new widget's
// events ask its control for an implementation it did not hold yet (a link's
// widget read it uninitialized and crashed).
TEST(BaseImplQt, WhatWaitedMeetsAControlBeingMadeOnlyOnceItHoldsItsImplementation)
{
    struct Case
    {
        const char *name;
        std::pair<int, bool> (*make)();
    };
    // Each toolkit control type is checked the same way: exactly one delivery, and that delivery
    // finds the implementation already held.
    const Case cases[] = {
        {"Button", &deliveryMeetsAWholeControl<AUILib::Button>},
        {"ButtonBox", &deliveryMeetsAWholeControl<AUILib::ButtonBox>},
        {"CheckBox", &deliveryMeetsAWholeControl<AUILib::CheckBox>},
        {"ChildDialog", &deliveryMeetsAWholeControl<AUILib::ChildDialog>},
        {"ComboBox", &deliveryMeetsAWholeControl<AUILib::ComboBox>},
        {"ComboBoxFS", &deliveryMeetsAWholeControl<AUILib::ComboBoxFS>},
        {"DateEdit", &deliveryMeetsAWholeControl<AUILib::DateEdit>},
        {"DoubleSpinEdit", &deliveryMeetsAWholeControl<AUILib::DoubleSpinEdit>},
        {"DrawElement", &deliveryMeetsAWholeControl<AUILib::DrawElement>},
        {"Edit", &deliveryMeetsAWholeControl<AUILib::Edit>},
        {"GroupBox", &deliveryMeetsAWholeControl<AUILib::GroupBox>},
        {"HyperLinkElement", &deliveryMeetsAWholeControl<AUILib::HyperLinkElement>},
        {"Label", &deliveryMeetsAWholeControl<AUILib::Label>},
        {"Line", &deliveryMeetsAWholeControl<AUILib::Line>},
        {"ListBox", &deliveryMeetsAWholeControl<AUILib::ListBox>},
        {"MultiLineEdit", &deliveryMeetsAWholeControl<AUILib::MultiLineEdit>},
        {"ProgressBar", &deliveryMeetsAWholeControl<AUILib::ProgressBar>},
        {"RadioButton", &deliveryMeetsAWholeControl<AUILib::RadioButton>},
        {"RichEdit", &deliveryMeetsAWholeControl<AUILib::RichEdit>},
        {"ScrollArea", &deliveryMeetsAWholeControl<AUILib::ScrollArea>},
        {"ScrollBar", &deliveryMeetsAWholeControl<AUILib::ScrollBar>},
        {"Slider", &deliveryMeetsAWholeControl<AUILib::Slider>},
        {"SpinEdit", &deliveryMeetsAWholeControl<AUILib::SpinEdit>},
        {"Splitter", &deliveryMeetsAWholeControl<AUILib::Splitter>},
        {"StackedDialog", &deliveryMeetsAWholeControl<AUILib::StackedDialog>},
        {"TabView", &deliveryMeetsAWholeControl<AUILib::TabView>},
        {"TreeView", &deliveryMeetsAWholeControl<AUILib::TreeView>},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [deliveries, whole] = c.make();
        EXPECT_EQ(deliveries, 1);
        EXPECT_TRUE(whole);
    }
}

// A control that is a window of its own, closed as the user closes it: Qt
// hides the window and moves the focus out of it, and a handler of the focus
// it lost that gives the control a parent would drop the native window Qt is
// still hiding. The move is refused there; once closed, it is made.
TEST(BaseImplQt, AControlIsNotGivenAParentWhileQtClosesItsWindow)
{
    QWidget host;
    AUILib::Edit edit;
    QWidget *window = edit.GetPlatformHandle();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
    // The window must be active and hold focus so that closing it produces a focus-lost event for
    // the handler below.
    QApplication::setActiveWindow(window);
    window->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->hasFocus(); }, kHangGuardMs));
    std::vector<bool> moved;
    // The handler records the result of the reparent attempt made while Qt is closing the window.
    edit.OnFocusLost.Subscribe([&] { moved.push_back(edit.Create(&host)); });
    window->close();
    // Exactly one focus loss occurred during the close, and the reparent it attempted was refused.
    EXPECT_EQ(moved, std::vector<bool>{false});
    EXPECT_FALSE(window->isVisible());
    // After the close has finished, the same reparent succeeds and the window takes host as its
    // parent.
    EXPECT_TRUE(edit.Create(&host));
    EXPECT_EQ(window->parentWidget(), &host);
}
