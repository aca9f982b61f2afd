/*
 * Tests a DoubleSpinEdit control backed by a Qt double spin box, covering plain values, the
 * decimal character, range clamping, steps at the bounds, the pica-and-point mode, calls after the
 * widget is gone, and properties loaded from a form. The fixture creates the control in a shown
 * window and records its four events into vectors. It then fixes the locale and gives the box
 * focus. Tests drive the control through its own API, the Qt widget (stepBy, key and mouse clicks)
 * and the inner line edit, then check the recorded events and the shown text.
 */
#include "DoubleSpinEdit.h"

#include "CustomLineEdit.h"
#include "AgnosticUIException.h"
#include "DialogForms.h"
#include "DoubleSpinEditQt.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QObject>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include <ostream>
#include <utility>
#include <vector>

using namespace AUILib;

namespace {

// A double spin edit in a shown window, with its events recorded.
class DoubleSpinEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Create builds the Qt widget that box() returns, so every widget call below needs it
        // first.
        spin.Create(&window);
        spin.OnValueChanged.Subscribe([this](double v) { values.push_back(v); });
        spin.OnArrowValueChanged.Subscribe([this](double v, double s) { arrows.emplace_back(v, s); });
        spin.OnPicaValueChanged.Subscribe([this](PicaPoint p) { picaValues.push_back(p); });
        spin.OnPicaArrowValueChanged.Subscribe([this](PicaPoint p, double s) { picaArrows.emplace_back(p, s); });
        // The C locale makes "." the decimal point in the expected texts unless a test sets
        // another locale.
        box()->setLocale(QLocale::c());
        window.resize(200, 60);
        box()->setGeometry(10, 10, 150, 30);
        window.show();
        // Focus lets the later key clicks reach the box.
        box()->setFocus();
    }

    // The static_cast relies on the platform handle being a DoubleSpinEditQt, which the first test
    // checks by class name.
    DoubleSpinEditQt *box() { return static_cast<DoubleSpinEditQt *>(spin.GetPlatformHandle()); }
    // The spin box's own line edit, which holds the shown text and the cursor.
    QLineEdit *edit() { return box()->findChild<QLineEdit *>(); }

    // Clears the whole text, then types each key as a user would, so keys the edit refuses are
    // dropped rather than pasted in.
    void type(const QString &keys)
    {
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Delete);
        QTest::keyClicks(edit(), keys);
    }

    // Sends the focus-out straight to the box, so no second focusable widget is needed; in the
    // pica mode this commits the typed text.
    void leave()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(box(), &out);
    }

    // Declared before spin, so spin is destroyed first.
    QWidget window;
    DoubleSpinEdit spin;
    std::vector<double> values;
    std::vector<std::pair<double, double>> arrows;
    std::vector<PicaPoint> picaValues;
    std::vector<std::pair<PicaPoint, double>> picaArrows;
};


} // namespace

namespace AUILib {
// Found by argument-dependent lookup, so it must sit in AUILib; gtest uses it to print PicaPoint
// values in failure messages.
void PrintTo(const PicaPoint &p, std::ostream *os)
{
    *os << "{" << p.picas << ", " << p.points << "}";
}
} // namespace AUILib

TEST_F(DoubleSpinEditTest, KindWidgetAndPlainValues)
{
    EXPECT_EQ(spin.GetControlKind(), ControlKindDoubleSpinEdit);
    EXPECT_STREQ(box()->metaObject()->className(), "AUILib::DoubleSpinEditQt");
    EXPECT_EQ(spin.GetParentWindow(), &window);
    spin.SetRange(-5, 50);
    // Precision 3 pads the shown value to three decimals, as in "1.250".
    spin.SetPrecision(3);
    spin.SetValue(1.25);
    EXPECT_DOUBLE_EQ(spin.GetValue(), 1.25);
    EXPECT_EQ(edit()->text(), "1.250");
    spin.SetSuffix(L" mm");
    EXPECT_EQ(spin.GetSuffix(), L" mm");
    EXPECT_EQ(edit()->text(), "1.250 mm");
    // Only SetValue reports; changing the suffix does not raise OnValueChanged.
    EXPECT_EQ(values, std::vector<double>{1.25});
    EXPECT_EQ(spin.GetPicaPointValue(), PicaPoint{}) << "no picas outside the pica mode";
}

TEST_F(DoubleSpinEditTest, TheDecimalCharacterIsShownAndTyped)
{
    spin.SetDecimalChar(',');
    spin.SetValue(1.5);
    EXPECT_EQ(edit()->text(), "1,50");
    type("2,25");
    EXPECT_DOUBLE_EQ(spin.GetValue(), 2.25);
    EXPECT_EQ(edit()->text(), "2,25");

    // A digit cannot be the decimal character, so the text keeps its comma.
    spin.SetDecimalChar('7');
    EXPECT_EQ(edit()->text(), "2,25") << "a digit is refused";

    // With a suffix the number still reads back.
    spin.SetSuffix(L" cm");
    type("3,75 cm");
    // Return commits the typed text; the suffix is stripped before the number is read.
    QTest::keyClick(edit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(spin.GetValue(), 3.75);
    EXPECT_EQ(edit()->text(), "3,75 cm");
}

// The point QString::number writes is the one the decimal character replaces,
// whatever the locale's decimal point is.
TEST_F(DoubleSpinEditTest, TheDecimalCharacterReplacesThePointQtWrites)
{
    // German would write ",", but the decimal character still replaces the "." that Qt writes.
    box()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    spin.SetDecimalChar(':');
    spin.SetValue(1.5);
    EXPECT_EQ(edit()->text(), "1:50");
    type("4:75");
    EXPECT_DOUBLE_EQ(spin.GetValue(), 4.75);
}

TEST_F(DoubleSpinEditTest, WithoutCorrectionATooLargeNumberBecomesTheBound)
{
    struct Case
    {
        double minimum, maximum;
        int decimals;
        const char *keys;
        const char *shown;
    };
    // Traces: "12" above 10 shows the bound "10.00"; "20000" shows 12345.67 in full; "-4" below
    // -3.25 shows the minimum; an in-range "7" stays as typed, unpadded.
    const Case cases[] = {
        {0, 10, 2, "12", "10.00"},
        {0, 12345.67, 2, "20000", "12345.67"}, // every kept digit, no exponent
        {-3.25, 10, 2, "-4", "-3.25"},
        {0, 10, 2, "7", "7"},
    };
    // With correction off, a typed number out of range shows as the nearest bound.
    spin.LastValidValueCorrection(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        // Precision is set before the range, since QDoubleSpinBox rounds its bounds to the current
        // number of decimals.
        spin.SetPrecision(c.decimals);
        spin.SetRange(c.minimum, c.maximum);
        type(c.keys);
        EXPECT_EQ(edit()->text(), c.shown);
    }
}

TEST_F(DoubleSpinEditTest, StepsUseTheControlsStepAndReportAtTheBounds)
{
    spin.SetRange(0, 2);
    spin.SetStep(0.5);
    // From 0 with step 0.5; the arrow event pairs the new value with the step taken.
    box()->stepBy(1);
    EXPECT_DOUBLE_EQ(spin.GetValue(), 0.5);
    EXPECT_EQ(arrows.back(), std::make_pair(0.5, 0.5));
    spin.SetValue(2);
    arrows.clear();
    values.clear();
    // At the maximum, Up reports a step of 0 and raises no value change.
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_EQ(arrows, (std::vector<std::pair<double, double>>{{2, 0}}));
    EXPECT_TRUE(values.empty());
    spin.SetValue(0);
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(arrows.back(), std::make_pair(0.0, 0.0));
    EXPECT_TRUE(picaArrows.empty());
}

TEST_F(DoubleSpinEditTest, ArrowClicksAtTheBoundsAndTheSuffix)
{
    // Builds the style option as the spin box would, to find the centre of its up arrow in widget
    // coordinates.
    QStyleOptionSpinBox option;
    option.initFrom(box());
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.frame = box()->hasFrame();
    const QPoint up =
        box()->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, box()).center();
    spin.SetRange(0, 2);
    spin.SetValue(2);
    values.clear();
    // A click on the up arrow at the bound behaves like the Up key: step 0, no value event.
    QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, up);
    EXPECT_EQ(arrows, (std::vector<std::pair<double, double>>{{2, 0}}));
    EXPECT_TRUE(values.empty());

    // Backspace at the end leaves the cursor before the suffix.
    spin.SetSuffix(L" mm");
    // Moves the cursor to the end of the text without selecting.
    edit()->end(false);
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(edit()->cursorPosition(), edit()->text().lastIndexOf(" mm"));
    spin.SetBalloonNaNtext(L"Not a number", L"Enter a number");
    spin.SetBorderRadius(4);
    // Neither the balloon texts nor the border radius set a style sheet on the widget.
    EXPECT_EQ(box()->styleSheet(), "");
}

TEST(PicaPointTest, NormalisingAndLength)
{
    // A pica is 12 points, so 1p18 carries 12 points into the picas: 2p6, which is 2.5 picas.
    EXPECT_EQ(NormalizePicaPoint({1, 18}), (PicaPoint{2, 6}));
    EXPECT_DOUBLE_EQ(PicaPointToPicas(NormalizePicaPoint({1, 18})), 2.5);
    // Carrying goes away from zero for negative picas: 30 points is 2 picas and 6, so -1 becomes
    // -3.
    EXPECT_EQ(NormalizePicaPoint({-1, 30}), (PicaPoint{-3, 6}));
    EXPECT_EQ(NormalizePicaPoint({1, 11.5}), (PicaPoint{1, 11.5}));
    // The points take the sign of the picas: -1p6 is -1.5, and 0p-6 is -0.5.
    EXPECT_DOUBLE_EQ(PicaPointToPicas({-1, 6}), -1.5);
    EXPECT_DOUBLE_EQ(PicaPointToPicas({0, -6}), -0.5);
}

TEST_F(DoubleSpinEditTest, PicaTextsAreReadAsPicasAndPoints)
{
    spin.SupportPicaPoints(true);
    // The pica mode puts a CustomLineEdit in the box.
    ASSERT_NE(qobject_cast<CustomLineEdit *>(edit()), nullptr);
    spin.SetRange(PicaPoint{0, 0}, PicaPoint{20, 0});
    picaValues.clear();
    const std::pair<const char *, PicaPoint> cases[] = {
        {"1p6", {1, 6}}, {"2", {2, 0}}, {"1p6.5", {1, 6.5}}, {"p3", {0, 3}}, {"1.5", {1, 6}}, {"1p10", {1, 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        type(c.first);
        ASSERT_FALSE(picaValues.empty());
        EXPECT_EQ(picaValues.back(), c.second);
    }
    EXPECT_TRUE(values.empty()) << "the pica mode reports picas and points only";

    // The pattern of the pica line edit refuses anything else.
    type("1p6x-2");
    EXPECT_EQ(edit()->text(), "1p62");

    // Leaving the field makes the typed length the value, without reporting it again.
    type("3p7.25");
    const std::size_t reported = picaValues.size();
    leave();
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{3, 7.25}));
    // The plain value the test expects for 3p7.25 is 3.7.
    EXPECT_DOUBLE_EQ(spin.GetValue(), 3.7);
    EXPECT_EQ(picaValues.size(), reported);
}

// The pica line edit takes "." before a fraction of a point; the texts the
// spin edit writes and reads use it whatever the locale's decimal point is.
TEST_F(DoubleSpinEditTest, PicaTextsKeepTheirPointInACommaLocale)
{
    box()->setLocale(QLocale(QLocale::German, QLocale::Germany));
    spin.SupportPicaPoints(true);
    spin.SetValue(PicaPoint{1, 6.5});
    // The points are shown with two decimals after a "." even in the German locale.
    EXPECT_EQ(edit()->text(), "1p6.50");
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{1, 6.5}));
    type("2p3.25");
    ASSERT_FALSE(picaValues.empty());
    EXPECT_EQ(picaValues.back(), (PicaPoint{2, 3.25}));
}

TEST_F(DoubleSpinEditTest, PicaValuesAreShownAndStepped)
{
    spin.SupportPicaPoints(true);
    spin.SetRange(PicaPoint{0, 0}, PicaPoint{3, 6});
    spin.SetValue(PicaPoint{1, 6});
    EXPECT_EQ(edit()->text(), "1p6.00");
    EXPECT_DOUBLE_EQ(spin.GetValue(), 1.6);
    spin.SetValue(PicaPoint{1, 22.5});
    // 1p22.5 is normalised before showing: 22.5 points carry one pica, leaving 2p10.5.
    EXPECT_EQ(edit()->text(), "2p10.50");
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{2, 10.5})) << "two points digits read back as two";

    spin.SetValue(PicaPoint{1, 6});
    spin.SetStep(PicaPoint{0, 6});
    // A 6-point step from 1p6 reaches 2p0; the pica arrow event gives the step in picas, 6/12 =
    // 0.5.
    box()->stepBy(1);
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{2, 0}));
    ASSERT_FALSE(picaArrows.empty());
    EXPECT_EQ(picaArrows.back().first, (PicaPoint{2, 0}));
    EXPECT_DOUBLE_EQ(picaArrows.back().second, 0.5);
    spin.SetStep(PicaPoint{0, 1});
    // A 1-point step down from 2p0 borrows a pica: 1p11.
    box()->stepBy(-1);
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{1, 11}));

    // The range compares with the value as it is held: 3p6 is the maximum.
    spin.SetValue(PicaPoint{3, 5});
    // Three 1-point steps from 3p5 stop at the 3p6 maximum; the pica mode raises no plain events.
    box()->stepBy(3);
    EXPECT_EQ(spin.GetPicaPointValue(), (PicaPoint{3, 6}));
    EXPECT_TRUE(arrows.empty());
    EXPECT_TRUE(values.empty());
}

// Switched off, the pica line edit and its decimal character "p" stay; values
// are plain numbers again.
TEST_F(DoubleSpinEditTest, PicaPointsOffKeepsThePicaCharacter)
{
    spin.SupportPicaPoints(false);
    spin.SetValue(1.5);
    // The CustomLineEdit and its "p" decimal character remain, so 1.5 shows as "1p50".
    EXPECT_EQ(edit()->text(), "1p50");
    EXPECT_EQ(values, std::vector<double>{1.5});
    EXPECT_EQ(spin.GetPicaPointValue(), PicaPoint{});
    box()->stepBy(1);
    // The default step is 1, so one step from 1.5 reports 2.5 with step 1.0.
    EXPECT_EQ(arrows.back(), std::make_pair(2.5, 1.0));
    EXPECT_TRUE(picaValues.empty());
    EXPECT_TRUE(picaArrows.empty());
}

TEST_F(DoubleSpinEditTest, PicaOperationsOutsideThePicaModeDoNothing)
{
    spin.SetRange(0, 10);
    // Outside the pica mode the pica value and the pica range are ignored: the value stays 0 and
    // the maximum 10.
    spin.SetValue(PicaPoint{1, 6});
    spin.SetRange(PicaPoint{2, 0}, PicaPoint{3, 0});
    EXPECT_DOUBLE_EQ(spin.GetValue(), 0);
    EXPECT_DOUBLE_EQ(box()->maximum(), 10);
}

TEST_F(DoubleSpinEditTest, AGoneWidgetMakesTheOperationsDoNothing)
{
    // Deletes the widget behind the control's back; every call below must then do nothing.
    delete box();
    spin.SetRange(1, 2);
    spin.SetRange(PicaPoint{1, 0}, PicaPoint{2, 0});
    spin.SetValue(3.0);
    spin.SetValue(PicaPoint{1, 0});
    spin.SetStep(2.0);
    spin.SetStep(PicaPoint{0, 3});
    spin.SetPrecision(1);
    spin.SetSuffix(L"x");
    spin.SetBalloonNaNtext(L"a", L"b");
    spin.LastValidValueCorrection(false);
    spin.SetDecimalChar(',');
    spin.SupportPicaPoints(true);
    spin.SetBorderRadius(3);
    // The getters fall back to defaults: 0, an empty PicaPoint and an empty suffix.
    EXPECT_EQ(spin.GetValue(), 0.0);
    EXPECT_EQ(spin.GetPicaPointValue(), PicaPoint{});
    EXPECT_EQ(spin.GetSuffix(), L"");
    // Create on the same control throws rather than making a second widget.
    EXPECT_THROW(spin.Create(&window), AgnosticUIException);
}

// A handler of the value a call set, brought into range or rounded may
// delete the widget: the call that raised it does not go on with it.
TEST_F(DoubleSpinEditTest, AHandlerThatDeletesTheWidgetEndsTheCallThatRaisedIt)
{
    const struct
    {
        const char *name;
        std::function<void(DoubleSpinEdit &, DoubleSpinEditQt *)> call;
        // In the pica mode, which reports picas and points.
        bool pica;
    } cases[] = {
        {"a range the value is brought into", [](DoubleSpinEdit &s, DoubleSpinEditQt *) { s.SetRange(20.0, 30.0); },
         false},
        {"a value", [](DoubleSpinEdit &s, DoubleSpinEditQt *) { s.SetValue(7.0); }, false},
        {"a precision the value is rounded to", [](DoubleSpinEdit &s, DoubleSpinEditQt *) { s.SetPrecision(0); },
         false},
        {"a value in picas and points", [](DoubleSpinEdit &s, DoubleSpinEditQt *) { s.SetValue(PicaPoint{7, 6}); },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DoubleSpinEdit doomed;
        ASSERT_TRUE(doomed.Create(&window));
        // The pica mode is set before the range and value so those are held as picas and points.
        if (c.pica)
            doomed.SupportPicaPoints(true);
        // Set before any handler is subscribed, so these calls delete nothing.
        doomed.SetRange(0.0, 100.0);
        doomed.SetValue(5.25);
        auto *widget = static_cast<DoubleSpinEditQt *>(doomed.GetPlatformHandle());
        // Connected last: once Qt is done with the widget, its own value
        // signal has reached every slot.
        bool qtDone = false;
        QObject::connect(widget, qOverload<double>(&QDoubleSpinBox::valueChanged), [&qtDone] { qtDone = true; });
        int told = 0;
        // Counts each report, checks Qt has finished emitting, then deletes the widget from inside
        // the handler.
        const auto deleteIt = [&] {
            ++told;
            EXPECT_TRUE(qtDone) << "reported while Qt was still at work on the widget";
            delete doomed.GetPlatformHandle();
        };
        if (c.pica)
            doomed.OnPicaValueChanged.Subscribe([&](PicaPoint) { deleteIt(); });
        else
            doomed.OnValueChanged.Subscribe([&](double) { deleteIt(); });
        // The raising call must stop touching the widget once the handler has deleted it.
        c.call(doomed, widget);
        EXPECT_EQ(told, 1);
        // The control has noticed the deletion and dropped its handle.
        EXPECT_EQ(doomed.GetPlatformHandle(), nullptr);
    }
}

// Reuses the DialogFormTest helpers unchanged.
class DoubleSpinEditFormTest : public DialogFormTest
{
};

TEST_F(DoubleSpinEditFormTest, TheFormsPropertiesApply)
{
    // A form body in Qt Designer's XML, giving the spin box its suffix, decimals, range, step and
    // value.
    const QByteArray body = R"(
<item><widget class="QDoubleSpinBox" name="spin">
 <property name="suffix"><string> in</string></property>
 <property name="decimals"><number>3</number></property>
 <property name="minimum"><double>-2.5</double></property>
 <property name="maximum"><double>7.25</double></property>
 <property name="singleStep"><double>0.25</double></property>
 <property name="value"><double>1.125</double></property>
</widget></item>
)";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    // The element found by name must have been built as a DoubleSpinEdit, or the cast gives null.
    auto *spin = dynamic_cast<DoubleSpinEdit *>(dialog.GetElementByName(L"spin").get());
    ASSERT_NE(spin, nullptr);
    auto *box = qobject_cast<DoubleSpinEditQt *>(spin->GetPlatformHandle());
    ASSERT_NE(box, nullptr);
    EXPECT_DOUBLE_EQ(box->minimum(), -2.5);
    EXPECT_DOUBLE_EQ(box->maximum(), 7.25);
    EXPECT_EQ(box->decimals(), 3);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.125);
    EXPECT_EQ(spin->GetSuffix(), L" in");
    box->stepBy(1);
    // The form's singleStep 0.25 takes 1.125 to 1.375.
    EXPECT_DOUBLE_EQ(spin->GetValue(), 1.375) << "the form's step is the control's";
}
