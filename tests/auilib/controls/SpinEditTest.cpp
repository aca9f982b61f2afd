/*
 * Tests SpinEdit, a spin control with 64-bit values backed by SpinEditQt, through its API and
 * through keys and mouse clicks on its line edit and arrows. The fixture shows the box in a sized
 * window and gives it focus, so typed keys and arrow keys reach it. It logs each OnValueChanged
 * value in values and each OnArrowValueChanged (value, step) pair in arrows. By comparing these
 * logs, the tests separate a value that is only typed from one that is committed. They also show
 * how ranges are sorted, how values are clamped, how steps saturate and wrap, and that a deleted
 * widget, or a handler that deletes it, ends the operation.
 */
#include "SpinEdit.h"

#include "AgnosticUIException.h"
#include "DialogForms.h"
#include "SpinEditQt.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <limits>
#include <utility>
#include <vector>

using namespace AUILib;

namespace {

// The extremes of long long let the stepping cases check that sums past them saturate rather than
// overflow.
constexpr long long kLargest = std::numeric_limits<long long>::max();
constexpr long long kSmallest = std::numeric_limits<long long>::min();

// A spin edit in a shown window, with its events recorded.
class SpinEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spin.Create(&window);
        spin.OnValueChanged.Subscribe([this](long long v) { values.push_back(v); });
        spin.OnArrowValueChanged.Subscribe([this](long long v, long long s) { arrows.emplace_back(v, s); });
        // A fixed geometry keeps the arrow rectangles that arrowCentre computes inside a shown
        // box, so the clicks land on the arrows.
        window.resize(200, 60);
        box()->setGeometry(10, 10, 150, 30);
        window.show();
        box()->setFocus();
    }

    SpinEditQt *box() { return static_cast<SpinEditQt *>(spin.GetPlatformHandle()); }
    // This is the spin box's own QLineEdit, where the typed text and the suffix appear.
    QLineEdit *edit() { return box()->findChild<QLineEdit *>(); }

    // Types `keys` into an emptied field.
    void type(const QString &keys)
    {
        // Selecting all and deleting empties the field first, so each key is checked against the
        // range as a user typing afresh would be.
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Delete);
        QTest::keyClicks(edit(), keys);
    }

    // This builds a style option that matches the box, so subControlRect returns the arrow
    // rectangle the style draws. Its centre is then a point a click will hit.
    QPoint arrowCentre(QStyle::SubControl arrow)
    {
        QStyleOptionSpinBox option;
        option.initFrom(box());
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
        option.buttonSymbols = box()->buttonSymbols();
        option.frame = box()->hasFrame();
        return box()->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, box()).center();
    }

    QWidget window;
    SpinEdit spin;
    std::vector<long long> values;
    std::vector<std::pair<long long, long long>> arrows;
};

} // namespace

TEST_F(SpinEditTest, KindWidgetAndDefaults)
{
    EXPECT_EQ(spin.GetControlKind(), ControlKindSpinEdit);
    ASSERT_NE(box(), nullptr);
    EXPECT_STREQ(box()->metaObject()->className(), "AUILib::SpinEditQt");
    EXPECT_EQ(box()->parentWidget(), &window);
    EXPECT_EQ(spin.GetParentWindow(), &window);
    // The defaults are a range of 0 to 100, a step of 1 and a value of 0.
    EXPECT_EQ(box()->minimum(), 0);
    EXPECT_EQ(box()->maximum(), 100);
    EXPECT_EQ(box()->singleStep(), 1);
    EXPECT_EQ(edit()->text(), "0");
    EXPECT_EQ(spin.GetValue(), 0);
}

TEST_F(SpinEditTest, ValuesBeyond32BitsAndTheSuffix)
{
    // The range is given reversed and is sorted to -5,000,000,000 through kLargest. A value of
    // 6,000,000,000 does not fit in 32 bits, so the text and GetValue show it is kept whole.
    spin.SetRange(kLargest, -5'000'000'000LL);
    spin.SetSuffix(L" pt");
    spin.SetValue(6'000'000'000LL);
    EXPECT_EQ(edit()->text(), "6000000000 pt");
    EXPECT_EQ(spin.GetValue(), 6'000'000'000LL);
    EXPECT_EQ(spin.GetSuffix(), L" pt");
    EXPECT_EQ(values, std::vector<long long>{6'000'000'000LL});
    spin.SetValue(-7'000'000'000LL);
    // -7,000,000,000 is below the minimum and is clamped to -5,000,000,000.
    EXPECT_EQ(spin.GetValue(), -5'000'000'000LL);

    // Room for the longer bound with its suffix, as a layout asks.
    spin.SetRange(0, 1'000'000'000'000LL);
    // The ideal width must fit the maximum with its suffix, "1000000000000 pt", and the widget's
    // minimum size hint must be at least that wide.
    EXPECT_GT(spin.IdealSize().width, box()->fontMetrics().horizontalAdvance("1000000000000 pt"));
    EXPECT_GE(box()->minimumSizeHint().width(), spin.IdealSize().width);
}

// Callers reach the value through the widget's meta-object too. The balloon
// texts and the border radius change nothing shown.
TEST_F(SpinEditTest, TheWidgetsSlotsAndTheStoredOnlyOperations)
{
    // Invoking by name needs SetValue and GetValue to be invokable on SpinEditQt's meta-object
    // with qlonglong. Q_RETURN_ARG writes the result into read.
    ASSERT_TRUE(QMetaObject::invokeMethod(box(), "SetValue", Q_ARG(qlonglong, 7)));
    qlonglong read = 0;
    ASSERT_TRUE(QMetaObject::invokeMethod(box(), "GetValue", Q_RETURN_ARG(qlonglong, read)));
    EXPECT_EQ(read, 7);
    // A value set through the meta-object still fires OnValueChanged once.
    EXPECT_EQ(values, std::vector<long long>{7});
    spin.SetBalloonNaNtext(L"Not a number", L"Enter a number");
    spin.SetBorderRadius(6);
    EXPECT_EQ(edit()->text(), "7");
    EXPECT_EQ(box()->styleSheet(), "");
}

TEST_F(SpinEditTest, AReversedRangeIsSortedAndTheValueBroughtIn)
{
    // Reversed bounds are sorted to 1 through 10, and the current 0 is brought up to 1, which
    // fires once.
    spin.SetRange(10, 1);
    EXPECT_EQ(box()->minimum(), 1);
    EXPECT_EQ(box()->maximum(), 10);
    EXPECT_EQ(edit()->text(), "1");
    EXPECT_EQ(values, std::vector<long long>{1});
    spin.SetValue(1);
    EXPECT_EQ(values.size(), 1u) << "an unchanged value fires nothing";
}

// What typing leaves in the field and in GetValue, before anything is committed.
TEST_F(SpinEditTest, TypingIsCheckedAgainstTheRange)
{
    // Each case sets the correction mode and the range, then types its keys into an emptied field.
    // shown is the field's text, and typed is what GetValue returns before anything is committed.
    // For example, in 0 to 100, "15" is accepted, but "150" passes 100. With correction on, the
    // "0" is refused and 15 stays; with it off, 100 takes its place.
    struct Case
    {
        long long minimum, maximum;
        bool correction;
        const char *keys;
        const char *shown;
        long long typed;
    };
    const Case cases[] = {
        {0, 100, true, "150", "15", 15},      // a third digit past the maximum is refused
        {0, 100, false, "150", "100", 100},   // ... or replaced by the maximum
        {10, 100, true, "5", "5", 5},         // on its way to the minimum
        {10, 100, true, "500", "50", 50},
        {-100, -50, true, "-5", "-5", -5},
        {-100, 100, false, "-500", "-100", -100}, // a negative number below the minimum
        {-100, 100, true, "-500", "-50", -50},
        {0, 100, true, "-", "", 0},           // no minus without negative numbers
        {-10, 100, true, "-", "-", 0},
        {0, 100, true, "1x2", "12", 12},      // not a number
    };
    // One control serves every case: each case's SetRange and type reset the field before its keys
    // are typed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        spin.LastValidValueCorrection(c.correction);
        spin.SetRange(c.minimum, c.maximum);
        type(c.keys);
        EXPECT_EQ(edit()->text(), c.shown);
        EXPECT_EQ(spin.GetValue(), c.typed);
    }
}

TEST_F(SpinEditTest, EnterCommitsAndLeavingRestoresAnOutOfRangeNumber)
{
    // The sequence is: typing 5 changes only GetValue. Leaving with 5, which is out of range,
    // restores 40 silently. Return with 5 clamps it to the minimum 10 and commits. Leaving with
    // 77, which is in range, commits it.
    spin.SetRange(10, 100);
    spin.SetValue(40);
    values.clear();
    type("5");
    EXPECT_EQ(spin.GetValue(), 5);
    EXPECT_TRUE(values.empty()) << "typing commits nothing";

    // This gives focus a widget to move to, although the focus-out event is sent directly to the
    // box.
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    other.show();
    // The same event is sent again below to leave after typing 77.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box(), &out);
    EXPECT_EQ(edit()->text(), "40");
    EXPECT_EQ(spin.GetValue(), 40);
    EXPECT_TRUE(values.empty());

    type("5");
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(edit()->text(), "10");
    EXPECT_EQ(values, std::vector<long long>{10});

    type("77");
    QCoreApplication::sendEvent(box(), &out);
    EXPECT_EQ(values, (std::vector<long long>{10, 77})) << "an in-range number is committed on leaving";
}

TEST_F(SpinEditTest, BackspaceIntoTheSuffixRestoresIt)
{
    spin.SetSuffix(L" cm");
    spin.SetValue(12);
    edit()->setFocus();
    // The cursor is at the end, after " cm". The first Backspace would cut into the suffix, but
    // the suffix is restored and the cursor lands at 2, just after the digits.
    edit()->end(false);
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "12 cm");
    EXPECT_EQ(edit()->cursorPosition(), 2);
    // The second Backspace deletes the '2', leaving "1 cm".
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->text(), "1 cm");
    EXPECT_EQ(spin.GetValue(), 1);

    // The number with its suffix commits; the selection leaves the suffix out.
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_EQ(values.back(), 1);
    // A step of 5 takes 1 to 6. The selection afterwards covers the digits only, not the suffix.
    spin.SetStep(5);
    box()->stepBy(1);
    EXPECT_EQ(edit()->text(), "6 cm");
    EXPECT_EQ(edit()->selectedText(), "6");
}

TEST_F(SpinEditTest, Stepping)
{
    // For each case the value starts at start, and stepBy(steps) runs once for each expected
    // value. After each step the test checks the value and the value in the last arrow report. For
    // example, in 0 to 10 with a step of 3 and wrapping on, 9 clamps to 10, 10 goes round to 0,
    // and 0 goes to 3. A step of -2 with stepBy(1) runs 5, 3, 1, then clamps at 0.
    struct Case
    {
        long long minimum, maximum, step, start;
        bool wrap;
        int steps;
        std::vector<long long> expected; // the value after each step
    };
    const Case cases[] = {
        {0, 10, 3, 9, true, 1, {10, 0, 3}},      // only a step from the bound goes round
        {0, 10, 3, 1, true, -1, {0, 10, 7}},
        {0, 10, 3, 9, false, 1, {10, 10}},
        {0, 10, -2, 5, false, 1, {3, 1, 0}},     // a negative step runs down
        {kSmallest, kLargest, kLargest, kLargest - 1, false, 1, {kLargest}}, // saturates
        {kSmallest, kLargest, kLargest, kSmallest + 1, false, -2, {kSmallest}},
        {kSmallest, kLargest, 1, kLargest, true, 1, {kSmallest}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        box()->setWrapping(c.wrap);
        spin.SetRange(c.minimum, c.maximum);
        spin.SetStep(c.step);
        spin.SetValue(c.start);
        arrows.clear();
        for (long long expected : c.expected) {
            box()->stepBy(c.steps);
            EXPECT_EQ(spin.GetValue(), expected);
            // If no arrow report came, the rest of this case would read an empty log, so the case
            // stops here.
            ASSERT_FALSE(arrows.empty());
            EXPECT_EQ(arrows.back().first, expected);
        }
    }
    arrows.clear();
    box()->setWrapping(false);
    spin.SetRange(0, 10);
    spin.SetValue(0);
    // Three steps of kLargest would overflow. The reported step saturates at kLargest, and the
    // value clamps to 10.
    spin.SetStep(kLargest);
    box()->stepBy(3);
    EXPECT_EQ(arrows.back(), std::make_pair(10LL, kLargest)) << "the step applied saturates too";
}

TEST_F(SpinEditTest, ATypedNumberIsCommittedBeforeAStep)
{
    spin.SetValue(10);
    type("20");
    box()->stepBy(1);
    EXPECT_EQ(spin.GetValue(), 21);
    // The 10 comes from SetValue. The typed 20 is committed before the step takes it to 21.
    EXPECT_EQ(values, (std::vector<long long>{10, 20, 21}));
}

TEST_F(SpinEditTest, ReadOnlyDoesNotStep)
{
    spin.SetValue(5);
    box()->setReadOnly(true);
    // A read-only box neither moves its value nor sends an arrow report.
    box()->stepBy(1);
    EXPECT_EQ(spin.GetValue(), 5);
    EXPECT_TRUE(arrows.empty());
}

TEST_F(SpinEditTest, ArrowsAtTheBoundsReportAStepOfNothing)
{
    spin.SetValue(100);
    values.clear();
    // At the maximum, the Up key still reports an arrow with a step of 0, and no value change
    // fires.
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_EQ(arrows, (std::vector<std::pair<long long, long long>>{{100, 0}}));
    QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, arrowCentre(QStyle::SC_SpinBoxUp));
    EXPECT_EQ(arrows.size(), 2u);
    EXPECT_EQ(arrows.back(), std::make_pair(100LL, 0LL));
    EXPECT_TRUE(values.empty());

    // A click that moves the value reports the step; at the minimum the down arrow reports nothing moved.
    QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, arrowCentre(QStyle::SC_SpinBoxDown));
    EXPECT_EQ(arrows.back(), std::make_pair(99LL, -1LL));
    EXPECT_EQ(values, std::vector<long long>{99});
    spin.SetValue(0);
    QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, arrowCentre(QStyle::SC_SpinBoxDown));
    EXPECT_EQ(arrows.back(), std::make_pair(0LL, 0LL));
    QTest::keyClick(box(), Qt::Key_Down);
    // There are five reports: the Up key, the up click, the down click to 99, the down click at 0,
    // and this Down key. SetValue adds none.
    EXPECT_EQ(arrows.size(), 5u);
    EXPECT_EQ(arrows.back(), std::make_pair(0LL, 0LL));
}

TEST_F(SpinEditTest, AGoneWidgetMakesTheOperationsDoNothing)
{
    spin.SetValue(5);
    // Once the widget is deleted, the handle reads null, every setter is ignored, the getters
    // answer 0 and an empty suffix, and Create throws.
    delete box();
    EXPECT_EQ(spin.GetPlatformHandle(), nullptr);
    spin.SetRange(1, 2);
    spin.SetValue(3);
    spin.SetStep(2);
    spin.SetSuffix(L"x");
    spin.SetBalloonNaNtext(L"a", L"b");
    spin.LastValidValueCorrection(false);
    spin.SetBorderRadius(4);
    EXPECT_EQ(spin.GetValue(), 0);
    EXPECT_EQ(spin.GetSuffix(), L"");
    EXPECT_THROW(spin.Create(&window), AgnosticUIException);
}

// A handler of the value a call brought into range, or of a step or its
// arrow report, may delete the widget: the call that raised it does not go
// on with it.
TEST_F(SpinEditTest, AHandlerThatDeletesTheWidgetEndsTheCallThatRaisedIt)
{
    // Each case builds a fresh control in the window with a range of 0 to 100 and a value of 5. It
    // subscribes one handler that deletes the widget and then runs a call that raises that
    // handler. SetRange(20, 30) brings 5 up to 20, setMinimum(40) raises it to 40, and stepBy(1)
    // moves it to 6.
    const struct
    {
        const char *name;
        std::function<void(SpinEdit &, SpinEditQt *)> call;
        // The handler that deletes is the arrow report's, not the value's.
        bool byArrow;
    } cases[] = {
        {"a range the value is brought into", [](SpinEdit &s, SpinEditQt *) { s.SetRange(20, 30); }, false},
        {"a minimum above the value", [](SpinEdit &, SpinEditQt *b) { b->setMinimum(40); }, false},
        {"a step", [](SpinEdit &, SpinEditQt *b) { b->stepBy(1); }, false},
        {"a step's arrow report", [](SpinEdit &, SpinEditQt *b) { b->stepBy(1); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SpinEdit doomed;
        ASSERT_TRUE(doomed.Create(&window));
        doomed.SetRange(0, 100);
        doomed.SetValue(5);
        // The widget is captured before the call, because two of the calls act on it directly.
        // After the handler runs it is not touched again.
        auto *widget = static_cast<SpinEditQt *>(doomed.GetPlatformHandle());
        int told = 0;
        const auto deleteIt = [&] {
            ++told;
            delete doomed.GetPlatformHandle();
        };
        if (c.byArrow)
            doomed.OnArrowValueChanged.Subscribe([&](long long, long long) { deleteIt(); });
        else
            doomed.OnValueChanged.Subscribe([&](long long) { deleteIt(); });
        c.call(doomed, widget);
        // told being 1 shows the handler ran exactly once, and the null handle shows the control
        // saw the widget go.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(doomed.GetPlatformHandle(), nullptr);
    }
}

class SpinEditFormTest : public DialogFormTest
{
};

// A form's QSpinBox properties reach the control's own 64-bit spin box.
TEST_F(SpinEditFormTest, TheFormsQSpinBoxPropertiesApply)
{
    // The form names a plain QSpinBox, yet the control it yields carries a SpinEditQt, and these
    // properties must arrive on it.
    const QByteArray body = R"(
<item><widget class="QSpinBox" name="spin">
 <property name="wrapping"><bool>true</bool></property>
 <property name="suffix"><string> mm</string></property>
 <property name="minimum"><number>150</number></property>
 <property name="maximum"><number>500</number></property>
 <property name="singleStep"><number>25</number></property>
 <property name="value"><number>420</number></property>
</widget></item>
<item><widget class="QSpinBox" name="plain"/></item>
)";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    auto *spin = dynamic_cast<SpinEdit *>(dialog.GetElementByName(L"spin").get());
    ASSERT_NE(spin, nullptr);
    auto *box = qobject_cast<SpinEditQt *>(spin->GetPlatformHandle());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), 150);
    EXPECT_EQ(box->maximum(), 500);
    EXPECT_EQ(box->singleStep(), 25);
    EXPECT_TRUE(box->wrapping());
    EXPECT_EQ(spin->GetValue(), 420);
    EXPECT_EQ(spin->GetSuffix(), L" mm");
    EXPECT_EQ(box->findChild<QLineEdit *>()->text(), "420 mm");
    EXPECT_EQ(box->property("value").toLongLong(), 420);
    // Any dynamic property not prefixed "_q_" would be a form property stored on the object
    // instead of applied.
    for (const QByteArray &name : box->dynamicPropertyNames())
        EXPECT_TRUE(name.startsWith("_q_")) << name.toStdString() << " was lost";
    // Four steps of 25 from 420 would reach 520. Wrapping is on, but the value does not start at
    // the bound, so it clamps to 500.
    box->stepBy(4);
    EXPECT_EQ(spin->GetValue(), 500);

    auto *plain = dynamic_cast<SpinEdit *>(dialog.GetElementByName(L"plain").get());
    ASSERT_NE(plain, nullptr);
    auto *plainBox = qobject_cast<SpinEditQt *>(plain->GetPlatformHandle());
    // A form widget with no properties keeps the defaults of 0 to 100.
    EXPECT_EQ(plainBox->minimum(), 0);
    EXPECT_EQ(plainBox->maximum(), 100);
}
