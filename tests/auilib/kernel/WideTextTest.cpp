/*
 * Checks that WideText::toQString turns every kind of wide string, edge cases included, into the
 * same QString that QString::fromStdWString makes.
 */
#include "WideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One case: a label for the failure trace and the wide text to convert.
struct WideCase
{
    const char *name;
    std::wstring text;
};

// Whatever the text, the answer is Qt's own, down to whether an empty text is null.
TEST(WideTextTest, MakesWhatQtMakesOfEveryKindOfText)
{
    const std::vector<WideCase> cases = {
        {"empty", L""},
        {"ascii", L"Document 123456.pdf"},
        {"one character", L"x"},
        {"nul inside", std::wstring(L"a\0b", 3)},
        {"latin and greek", L"caf\u00e9 \u03b1\u03b2"},
        {"last below the surrogates", L"\ud7ff"},
        {"lone high surrogate", std::wstring(1, wchar_t(0xD800)) + L"x"},
        {"lone low surrogate at the end", L"x" + std::wstring(1, wchar_t(0xDFFF))},
        {"byte order mark first", L"\ufeffabc"},
        {"byte order mark inside", L"ab\ufeffc"},
        {"swapped byte order mark first", std::wstring(1, wchar_t(0xFFFE0000)) + L"abc"},
        {"beyond the basic plane", L"smile \U0001F600"},
        {"beyond the last code point", std::wstring(1, wchar_t(0x110000)) + L"a"},
        {"negative unit", std::wstring(1, wchar_t(-1)) + L"a"},
        {"long", std::wstring(100000, L'w')},
    };
    for (const WideCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString expected = QString::fromStdWString(c.text);
        const QString made = WideText::toQString(c.text);
        EXPECT_EQ(made, expected);
        // Equal strings have equal sizes, but a separate size check reports a length mismatch more
        // plainly.
        EXPECT_EQ(made.size(), expected.size());
        // QString's == treats a null and an empty string as equal, so nullness is compared on its
        // own.
        EXPECT_EQ(made.isNull(), expected.isNull());
    }
}

} // namespace
