/*
 * Compares COB_WideString::Format with swprintf on the same arguments, and checks the fixed error
 * texts Format leaves for a width or precision that is too large or a negative width given through
 * *. It also checks that long results arrive whole and that arguments pointing into the string
 * being formatted are read correctly. The last test uses guarded pages to show that a precision
 * limits how far a string argument is read.
 */
#include "GuardedPages.h"
#include "COB_WideString.h"
#include "StringContents.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <unistd.h>

namespace {

// Formats the same argument list twice, once with Format and once with swprintf into a
// 512-character array, so only short expected outputs fit. A negative swprintf result stops the
// check, and the stringized arguments label any mismatch.
#define EXPECT_FORMAT_LIKE_SWPRINTF(...)                                                                   \
    do {                                                                                                   \
        COB_WideString s;                                                                                  \
        s.Format(__VA_ARGS__);                                                                             \
        wchar_t expected[512];                                                                             \
        ASSERT_GE(swprintf(expected, 512, __VA_ARGS__), 0);                                                \
        EXPECT_EQ(Text(s), std::wstring(expected)) << #__VA_ARGS__;                                        \
    } while (0)

} // namespace

TEST(COB_WideStringFormat, StandardConversionsMatchSwprintf)
{
    EXPECT_FORMAT_LIKE_SWPRINTF(L"%d-%ls", 7, L"ab");
    EXPECT_FORMAT_LIKE_SWPRINTF(L"[%5d|%-5d|%05x|%lld]", 42, 42, 255, LLONG_MIN);
    EXPECT_FORMAT_LIKE_SWPRINTF(L"%s|%.2s|%lc", "narrow", "abc", L'W');
    EXPECT_FORMAT_LIKE_SWPRINTF(L"%.3f %e %g", 3.14159, 1234.5, 0.0001);
    EXPECT_FORMAT_LIKE_SWPRINTF(L"%*d|%.*f|%%", 6, 7, 2, 1.005);
}

TEST(COB_WideStringFormat, LimitsAndLongOutput)
{
    // The string starts non-empty, so each error text must replace the earlier contents rather
    // than be appended to them.
    COB_WideString s(L"previous");
    s.Format(L"%200000d", 1);
    EXPECT_EQ(Text(s), L"Bad width");
    s.Format(L"%.*f", 200000, 1.0);
    EXPECT_EQ(Text(s), L"Bad precision");
    // A width of -1 supplied through * is rejected with "Bad width", where swprintf would
    // left-justify instead.
    s.Format(L"%ls %*d", L"x", -1, 5);
    EXPECT_EQ(Text(s), L"Bad width");

    // Longer than any first attempt: the whole text arrives.
    std::wstring big(5000, L'w');
    s.Format(L"<%ls>", big.c_str());
    EXPECT_EQ(Text(s), L"<" + big + L">");
    // This width of 131072 is accepted, unlike 200000: the result is 131071 spaces followed by
    // '3'.
    s.Format(L"%131072d", 3);
    ASSERT_EQ(s.GetLength(), 131072);
    EXPECT_EQ(s.c_str()[131071], L'3');

    // Arguments pointing into the string itself.
    COB_WideString self(big.c_str(), 700);
    // Both arguments point into the buffer that Format overwrites, so the expected text shows that
    // they are read before the old contents are replaced.
    self.Format(L"%ls+%ls", self.c_str(), self.c_str());
    EXPECT_EQ(Text(self), big.substr(0, 700) + L"+" + big.substr(0, 700));
}

TEST(COB_WideStringFormat, PrecisionBoundsTheStringsThatAreRead)
{
    // Unterminated arguments that end right before an unreadable page.
    GuardedPages pages;
    ASSERT_TRUE(pages.ok());
    char* narrow = pages.narrow;
    wchar_t* wide = pages.wide;

    COB_WideString s;
    // Each array holds exactly three readable characters. A fourth read would touch the guarded
    // page and fault, so a passing test shows that %.3ls and %.*s with 3 stop at three.
    s.Format(L"[%.3ls|%.*s]", wide, 3, narrow);
    EXPECT_EQ(Text(s), L"[xyz|abc]");
}
