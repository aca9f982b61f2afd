/*
 * Checks OnlyNumbersSettings::CorrectText, which cuts a typed text back to a valid number and
 * brings it within its bounds. It reports each verdict through two balloons, one for an invalid
 * character and one for out of range. Fixture builds settings from a Rules row with recording
 * balloons, and runCases corrects each case's text and compares the result and the balloon calls.
 * The tests cover integer and floating rules, digits read right to left, a cost that grows in
 * proportion to length, and locales with their own decimal and minus characters.
 * ReadingDirectionScope and the locale fixture put back the global state the tests change.
 */
#include "OnlyNumbersSettings.h"

#include "AUILibConfig.h"
#include "BuiltLocales.h"
#include "PromptsPopup.h"
#include "Sandbox.h"
#include "WorkCost.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// Records what the rules ask of a balloon.
class RecordingPopup : public PromptsPopup
{
public:
    // The position arguments are ignored. Each call appends one character, so a sequence of show
    // and hide calls can be compared as a string.
    void Show(bool show, int, int) override { shows.push_back(show ? L'1' : L'0'); }
    std::wstring shows; // one character per call: '1' shown, '0' hidden
};

struct Rules
{
    bool integers;
    double minimum;
    double maximum;
    int decimals;
};

// The full int range, so there is no bound to clamp to; decimals is not copied for integer rules.
const Rules kInteger{true, INT_MIN, INT_MAX, 2};
const Rules kZeroTo100{true, 0, 100, 2};
const Rules kPlusMinus10{true, -10, 10, 2};
const Rules kFiveUp{true, 5, 100, 2};
const Rules kFloating{false, -1e6, 1e6, 2};
const Rules kUpTo12_5{false, 0.0, 12.5, 2};
const Rules kUpTo12_75{false, 0.0, 12.75, 2};
const Rules kMinus3_5To10{false, -3.5, 10.0, 1};
const Rules kWholeFloating{false, 0.0, 12.5, 0};
// The maximum equals INT_MAX as a double, which the rules take to mean no bounds at all.
const Rules kUnbounded{false, 5.0, 2147483647.0, 2};

// The settings as the edit fills them, with '.' and '-' whatever the locale.
struct Fixture
{
    // Integer rules fill only the integer bounds, and floating rules fill only the floating bounds
    // and decimals; the other pair keeps the defaults.
    explicit Fixture(const Rules &rules)
    {
        settings.enabled = 1;
        settings.integersOnly = rules.integers;
        if (rules.integers) {
            settings.integerMinimum = static_cast<int>(rules.minimum);
            settings.integerMaximum = static_cast<int>(rules.maximum);
        } else {
            settings.floatingMinimum = rules.minimum;
            settings.floatingMaximum = rules.maximum;
            settings.decimals = rules.decimals;
        }
        // A minus is allowed only below zero, so under kZeroTo100 "-5" becomes "" with the invalid
        // balloon shown.
        settings.allowMinus = rules.minimum < 0;
        // Fixed characters, so the cases give the same result whatever the process locale.
        settings.numberChars.decimalChar = L'.';
        settings.numberChars.minusChar = L'-';
        settings.invalidCharPopup = invalid;
        settings.outOfRangePopup = range;
    }

    std::shared_ptr<RecordingPopup> invalid = std::make_shared<RecordingPopup>();
    std::shared_ptr<RecordingPopup> range = std::make_shared<RecordingPopup>();
    OnlyNumbersSettings settings;
};

struct Case
{
    const Rules *rules;
    std::wstring text;
    std::wstring expected;
    std::wstring invalidShows; // "" not called, "1" shown, "0" hidden
    std::wstring rangeShows;
    // Passed as CorrectText's second argument. With kFiveUp, "3" stays "3" without it and is
    // raised to "5" with it.
    bool applyLowerBound = false;
};

void runCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.text).toStdString());
        Fixture fixture(*c.rules);
        std::wstring text = c.text;
        fixture.settings.CorrectText(text, c.applyLowerBound);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(fixture.invalid->shows, c.invalidShows);
        EXPECT_EQ(fixture.range->shows, c.rangeShows);
    }
}

// Sets the global reading direction for its own lifetime and restores the earlier one on
// destruction, so no test leaks its direction into the next.
class ReadingDirectionScope
{
public:
    explicit ReadingDirectionScope(ReadingDirection direction)
        : m_before(GetReadingDirection())
    {
        SetReadingDirection(direction);
    }
    ~ReadingDirectionScope() { SetReadingDirection(m_before); }

private:
    ReadingDirection m_before;
};

} // namespace

TEST(OnlyNumbersSettingsTest, StartsOffWithTheRecordsDefaults)
{
    OnlyNumbersSettings settings;
    EXPECT_EQ(settings.enabled, 0);
    EXPECT_EQ(settings.integerMinimum, INT_MIN);
    EXPECT_EQ(settings.integerMaximum, INT_MAX);
    // The default floating minimum is the smallest positive normal double, not the most negative
    // one; the maximum is the largest double.
    EXPECT_EQ(settings.floatingMinimum, 2.2250738585072014e-308);
    EXPECT_EQ(settings.floatingMaximum, 1.7976931348623157e+308);
    EXPECT_TRUE(settings.allowMinus);
    EXPECT_TRUE(settings.integersOnly);
    EXPECT_EQ(settings.decimals, 2);

    auto popup = std::make_shared<RecordingPopup>();
    settings.invalidCharPopup = popup;
    settings.outOfRangePopup = popup;
    std::wstring text = L"12abc";
    settings.CorrectText(text, false);
    EXPECT_EQ(text, L"12abc") << "disabled rules change nothing";
    EXPECT_EQ(popup->shows, L"");
    text.clear();
    settings.enabled = 1;
    settings.CorrectText(text, false);
    EXPECT_EQ(popup->shows, L"") << "an empty text touches no balloon";
}

TEST(OnlyNumbersSettingsTest, IntegerRules)
{
    // Reading stops at the first character that can't continue a number, and the rest is dropped:
    // "12a34" becomes "12", shows the invalid balloon and hides the range one. "abc" leaves no
    // number, so the range balloon is not called at all.
    runCases({
        {&kInteger, L"12a34", L"12", L"1", L"0"},
        {&kInteger, L"123", L"123", L"0", L"0"},
        {&kInteger, L"abc", L"", L"1", L""},
        {&kInteger, L"-", L"-", L"0", L"0"},
        {&kInteger, L"--5", L"-", L"1", L"0"},
        {&kInteger, L"4-", L"4", L"1", L"0"},
        // Past 32 bits with no bound to take it in: left as typed, no range verdict.
        {&kInteger, L"12345678901", L"12345678901", L"0", L""},
        {&kZeroTo100, L"150", L"100", L"0", L"1"},
        {&kZeroTo100, L"-5", L"", L"1", L""},
        {&kZeroTo100, L"7", L"7", L"0", L"0"},
        // Past 32 bits but above the bound: brought down to it.
        {&kZeroTo100, L"12345678901", L"100", L"0", L"1"},
        {&kPlusMinus10, L"-20", L"-10", L"0", L"1"},
        {&kPlusMinus10, L"-", L"-", L"0", L"0"},
        {&kPlusMinus10, L"-98765432109", L"-10", L"0", L"1"},
        {&kPlusMinus10, L"10", L"10", L"0", L"0"},
        {&kFiveUp, L"3", L"3", L"0", L"0"},
        {&kFiveUp, L"3", L"5", L"0", L"1", true},
        {&kInteger, L"1.5", L"1", L"1", L"0"},
    });
}

TEST(OnlyNumbersSettingsTest, FloatingRules)
{
    // Digits past decimals are cut, so "3.14159" becomes "3.14". A bound is written with decimals
    // digits, so "13" becomes "12.50" under kUpTo12_5. "." alone is no number to check, so the
    // range balloon is not called.
    runCases({
        {&kFloating, L"3.14159", L"3.14", L"0", L"0"},
        {&kFloating, L"1.2.3", L"1.2", L"1", L"0"},
        {&kFloating, L".", L".", L"0", L""},
        {&kFloating, L"-.", L"-.", L"0", L""},
        {&kFloating, L".5", L".5", L"0", L"0"},
        {&kFloating, L"-2x", L"-2", L"1", L"0"},
        {&kUpTo12_5, L"13", L"12.50", L"0", L"1"},
        {&kUpTo12_75, L"13", L"12.75", L"0", L"1"},
        {&kUpTo12_75, L"12.74", L"12.74", L"0", L"0"},
        {&kUpTo12_5, L"-1", L"", L"1", L""},
        {&kMinus3_5To10, L"-7", L"-3.5", L"0", L"1"},
        {&kMinus3_5To10, L"-3.45", L"-3.4", L"0", L"0"},
        {&kMinus3_5To10, L"99.99", L"10.0", L"0", L"1"},
        // No digits after the decimal character: the bound shows its whole part.
        {&kWholeFloating, L"3.7", L"3.", L"0", L"0"},
        {&kWholeFloating, L"13", L"12", L"0", L"1"},
        // A maximum of 2147483647 means no bounds, not even the minimum.
        {&kUnbounded, L"3", L"3", L"0", L"0", true},
        {&kUnbounded, L"99999999999.5", L"99999999999.5", L"0", L"0"},
        {&kUpTo12_5, std::wstring(400, L'9'), L"12.50", L"0", L"1"},
    });
}

TEST(OnlyNumbersSettingsTest, RightToLeftDigitsAreReadAndChecked)
{
    // Arabic-Indic digits count as digits here: U+0661 U+0665 U+0660 reads as 150 and becomes the
    // bound, written "100". U+2212 counts as a minus, and U+066B as a decimal character.
    ReadingDirectionScope rtl(ReadingDirectionRightToLeft);
    runCases({
        {&kZeroTo100, L"\u0661\u0665\u0660", L"100", L"0", L"1"},
        {&kZeroTo100, L"\u06F4\u06F2", L"\u06F4\u06F2", L"0", L"0"},
        {&kZeroTo100, L"\u0661\u061C\u0662", L"\u0661\u061C\u0662", L"0", L"0"},
        {&kPlusMinus10, L"\u2212\u0665", L"\u2212\u0665", L"0", L"0"},
        {&kPlusMinus10, L"\u2212\u0662\u0660", L"-10", L"0", L"1"},
        {&kFloating, L"\u0663\u066B\u0661\u0664\u0661", L"\u0663\u066B\u0661\u0664", L"0", L"0"},
        {&kUpTo12_5, L"\u0661\u0663\u066B\u0665", L"12.50", L"0", L"1"},
        // Characters the reading drops are neither digits nor a start of their own.
        {&kPlusMinus10, L"\u061C\u22125", L"\u061C\u22125", L"0", L"0"},
        {&kZeroTo100, L"\u061Cx", L"\u061C", L"1", L""},
        {&kFloating, L"\u0661\u066B\u0662\u066B", L"\u0661\u066B\u0662", L"1", L"0"},
    });
}

// A long text is corrected in one walk, at a cost no more than in proportion
// to its length: a million characters cost at most about sixteen times what
// 62,500 do.
// Dropping one character at a time and checking the whole text again each
// time, in the square of the length, took minutes at a million.
TEST(OnlyNumbersSettingsTest, AMillionCharactersAreCorrectedInOneWalk)
{
    // The small text is n / 16 = 62,500 characters.
    const std::size_t n = 1000000;
    using Text = std::wstring (*)(std::size_t length);
    const struct
    {
        const Rules *rules;
        ReadingDirection direction;
        Text text;
        Text expected;
    } cases[] = {
        {&kInteger, ReadingDirectionLeftToRight, [](std::size_t m) { return L"1" + std::wstring(m, L'x'); },
         [](std::size_t) { return std::wstring(L"1"); }},
        {&kZeroTo100, ReadingDirectionLeftToRight, [](std::size_t m) { return std::wstring(m, L'7') + L"x"; },
         [](std::size_t) { return std::wstring(L"100"); }},
        {&kFloating, ReadingDirectionLeftToRight, [](std::size_t m) { return L"2.5" + std::wstring(m, L'.'); },
         [](std::size_t) { return std::wstring(L"2.5"); }},
        {&kPlusMinus10, ReadingDirectionLeftToRight, [](std::size_t m) { return L"-" + std::wstring(m, L'-'); },
         [](std::size_t) { return std::wstring(L"-"); }},
        {&kZeroTo100, ReadingDirectionRightToLeft,
         [](std::size_t m) { return L"\u0661" + std::wstring(m, L'\u061C') + L"x"; },
         [](std::size_t m) { return L"\u0661" + std::wstring(m, L'\u061C'); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromStdWString(c.text(1)).toStdString());
        ReadingDirectionScope direction(c.direction);
        {
            Fixture fixture(*c.rules);
            std::wstring text = c.text(n);
            fixture.settings.CorrectText(text, false);
            EXPECT_EQ(text, c.expected(n));
            // A million bad characters still show the invalid balloon just once.
            EXPECT_EQ(fixture.invalid->shows, L"1");
        }
        // The texts are made before the runs, which correct one each.
        const int runs = 3;
        Fixture fixture(*c.rules);
        // Every text is built before timing, so copying it isn't measured; each run corrects the
        // next unused one.
        std::vector<std::wstring> small(runs, c.text(n / 16));
        std::vector<std::wstring> large(runs, c.text(n));
        std::size_t nextSmall = 0;
        std::size_t nextLarge = 0;
        const WorkCosts costs =
            FastestRuns([&] { fixture.settings.CorrectText(small[nextSmall++], false); },
                        [&] { fixture.settings.CorrectText(large[nextLarge++], false); }, runs);
        // A walk in proportion to length costs about 16 times as much at a million; a walk in the
        // square of the length costs 256 times. Sixty-four leaves room for noise and still fails
        // the square walk.
        EXPECT_LT(costs.large, 64 * costs.small)
            << n / 16 << ": " << costs.small << " ns, " << n << ": " << costs.large << " ns";
    }
}

TEST(OnlyNumbersSettingsTest, LeftToRightTheArabicDigitsAreNotDigits)
{
    // Left to right, U+0665 is not a digit, so "5" followed by it is cut to "5" with the invalid
    // balloon shown.
    ReadingDirectionScope ltr(ReadingDirectionLeftToRight);
    runCases({{&kZeroTo100, L"5\u0665", L"5", L"1", L"0"}});
}

class OnlyNumbersLocaleTest : public SandboxTest
{
protected:
    // Puts back the Qt default locale and the C locale saved when the fixture was built.
    void TearDown() override
    {
        QLocale::setDefault(m_qtLocale);
        std::setlocale(LC_ALL, m_cLocale.c_str());
    }

    QLocale m_qtLocale;
    // A null name makes setlocale only report the current locale, without changing it.
    std::string m_cLocale = std::setlocale(LC_ALL, nullptr);
};

// The process's C locale writes and reads numbers with a comma here: the rules
// convert in the C locale and write bounds with the field's own decimal character.
TEST_F(OnlyNumbersLocaleTest, ACommaLocaleKeepsItsCommaAndItsBounds)
{
    if (!useBuiltLocales(sandbox))
        GTEST_SKIP() << "localedef was not found when the build was configured";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the generated locale cannot be loaded";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    OnlyNumbersSettings settings;
    // Settings built after the German default locale take its comma as their decimal character.
    ASSERT_EQ(settings.numberChars.decimalChar, L',');
    settings.enabled = 1;
    settings.integersOnly = false;
    settings.allowMinus = true;
    settings.floatingMinimum = -1.5;
    settings.floatingMaximum = 3.25;
    // "3,5" is clamped to the maximum, written "3,25" with the comma. "2,999" is cut to two
    // decimals. "-7" becomes "-1,50". In "1.5" the '.' is not the decimal character, so only "1"
    // is kept.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"3,5", L"3,25"}, {L"3,1", L"3,1"}, {L"2,999", L"2,99"}, {L"-7", L"-1,50"}, {L"1.5", L"1"},
    };
    for (const auto &c : cases) {
        std::wstring text = c.first;
        settings.CorrectText(text, false);
        EXPECT_EQ(text, c.second) << QString::fromStdWString(c.first).toStdString();
    }
}

// A decimal separator outside Latin-1 is kept as it is and can be typed.
TEST_F(OnlyNumbersLocaleTest, AnArabicDecimalSeparatorIsKept)
{
    // With one decimal, "3" U+066B "25" is cut to "3" U+066B "2". "4" is clamped to 3.5, written
    // with U+066B, and "3.5" with a dot is not a valid text.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    OnlyNumbersSettings settings;
    ASSERT_EQ(settings.numberChars.decimalChar, L'\u066B');
    settings.enabled = 1;
    settings.integersOnly = false;
    settings.allowMinus = false;
    settings.floatingMaximum = 3.5;
    settings.decimals = 1;
    std::wstring text = L"3\u066B25";
    settings.CorrectText(text, false);
    EXPECT_EQ(text, L"3\u066B2");
    text = L"4";
    settings.CorrectText(text, false);
    EXPECT_EQ(text, L"3\u066B5");
    EXPECT_FALSE(settings.IsValidText(L"3.5"));
}

// The locale's minus is U+2212 here, which no keyboard has: the hyphen-minus
// is taken as well, and a bound is written with the locale's minus.
TEST_F(OnlyNumbersLocaleTest, AMinusSignLocaleTakesTheKeyboardsMinusToo)
{
    // integersOnly keeps its default of true here, so the integer bounds apply. "-20" is clamped
    // to -10 and written with U+2212, and a minus after a digit is dropped.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    OnlyNumbersSettings settings;
    ASSERT_EQ(settings.numberChars.minusChar, L'\u2212');
    settings.enabled = 1;
    settings.integerMinimum = -10;
    settings.integerMaximum = 10;
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"-5", L"-5"}, {L"\u22125", L"\u22125"}, {L"-", L"-"}, {L"-20", L"\u221210"}, {L"5-", L"5"},
    };
    for (const auto &c : cases) {
        std::wstring text = c.first;
        settings.CorrectText(text, false);
        EXPECT_EQ(text, c.second) << QString::fromStdWString(c.first).toStdString();
    }
}
