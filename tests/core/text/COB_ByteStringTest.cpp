/*
 * Tests COB_ByteString's construction, assignment and loading, and the sharing of one buffer
 * between copies until one of them is written. It also tests growth on concatenation, comparison,
 * search, substrings, edits, trimming, raw buffer access, character-set conversion and loading
 * files. Two helpers tell an empty string without a buffer from one holding a buffer of length 0,
 * a difference several tests check. Sharing is observed by comparing c_str pointers, where equal
 * pointers mean one buffer.
 */
#include "COB_ByteString.h"
#include "COB_WideString.h"
#include "Sandbox.h"
#include "StringContents.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the string holds a buffer (GetBuffer(0) answers null only without one).
bool HasBuffer(COB_ByteString& s)
{
    return s.GetBuffer(0) != nullptr;
}

// A buffer of length 0: what the in-place editors leave behind.
COB_ByteString ZeroLengthBuffer()
{
    COB_ByteString s("abc");
    // Deleting every character keeps the block, whereas constructors and assignments store empty
    // text without one.
    s.Delete(0, 3);
    return s;
}

} // namespace

TEST(COB_ByteString, ConstructionTable)
{
    const unsigned char raw[] = {'x', 0, 'y'};
    struct Case {
        const char* name;
        COB_ByteString value;
        std::string text;
    } cases[] = {
        {"null, measured", COB_ByteString(static_cast<const char*>(nullptr), -1), ""},
        {"empty text, measured", COB_ByteString("", -1), ""},
        {"measured", COB_ByteString("abc"), "abc"},
        {"explicit length", COB_ByteString("abcdef", 2), "ab"},
        {"length 0", COB_ByteString("abc", 0), ""},
        {"unsigned with 0 bytes", COB_ByteString(raw, 3), std::string("x\0y", 3)},
        {"unsigned, negative length is empty", COB_ByteString(raw, -1), ""},
        {"zero character", COB_ByteString('\0'), std::string(1, '\0')},
        {"view", COB_ByteString(COB_ByteStringC("hello", 4)), "hell"},
        {"two views", COB_ByteString(COB_ByteStringC("ab"), COB_ByteStringC("cd")), "abcd"},
        {"two empty views", COB_ByteString(COB_ByteStringC(), COB_ByteStringC("")), ""},
    };
    // A null pointer with length -1 is measured as empty, unsigned bytes with a negative length
    // give empty text, and two views are joined into one string.
    for (auto& c : cases) {
        EXPECT_EQ(Text(c.value), c.text) << c.name;
        EXPECT_EQ(c.value.GetLength(), static_cast<int>(c.text.size())) << c.name;
        // Every empty result is stored without a buffer.
        EXPECT_EQ(HasBuffer(c.value), !c.text.empty()) << c.name;
    }
}

TEST(COB_ByteString, AssignmentForms)
{
    COB_ByteString s("start");
    s = "";
    EXPECT_FALSE(HasBuffer(s));
    s = static_cast<const char*>(nullptr);
    EXPECT_FALSE(HasBuffer(s));
    s = COB_ByteStringC("xyz");
    EXPECT_EQ(Text(s), "xyz");

    // An owned buffer large enough is reused in place.
    const char* before = s.c_str();
    // "ab" fits in the block that held "xyz" and s is its only holder, so the same pointer comes
    // back.
    s = "ab";
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(Text(s), "ab");

    // Assigning a view of the string's own text is safe.
    s = "hello world";
    // The view points into the block being replaced, so its bytes must be taken before that block
    // is reused or freed.
    s = COB_ByteStringC(s.c_str() + 6, 5);
    EXPECT_EQ(Text(s), "world");

    // Length 0 gives an empty string with no buffer, whatever the pointer.
    s.Load(reinterpret_cast<const unsigned char*>("q"), 0);
    EXPECT_FALSE(HasBuffer(s));

    // Loading a slice of the string's own text: the old block is large enough to be returned to
    // the system when freed, so reading it afterwards would not give the text back.
    std::string big(300000, 'x');
    // Changing the second character makes a slice that starts one byte off show in the first
    // character of the result.
    big[1] = 'y';
    COB_ByteString own(big.c_str());
    own.Load(own.GetPtr() + 1, own.GetLength() - 1);
    EXPECT_EQ(Text(own), big.substr(1));
}

TEST(COB_ByteString, CopiesShareUntilWritten)
{
    COB_ByteString a("hello");
    COB_ByteString b(a);
    COB_ByteString c;
    c = a;
    // Both copy construction and assignment share a's buffer instead of copying it.
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), c.c_str());

    // Writing through b gives b its own copy, while a and c keep sharing the original.
    b.SetAt(0, 'j');
    EXPECT_EQ(Text(a), "hello");
    EXPECT_EQ(Text(b), "jello");
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(a.c_str(), c.c_str());

    // Each kind of change unshares.
    struct Change {
        const char* name;
        void (*apply)(COB_ByteString&);
    } changes[] = {
        {"+=", [](COB_ByteString& s) { s += '!'; }},
        {"Insert", [](COB_ByteString& s) { s.Insert(0, '>'); }},
        {"Delete", [](COB_ByteString& s) { s.Delete(0, 1); }},
        {"Remove", [](COB_ByteString& s) { s.Remove('l'); }},
        {"Replace", [](COB_ByteString& s) { s.Replace("ll", "LL"); }},
        {"MakeUpper", [](COB_ByteString& s) { s.MakeUpper(); }},
        {"TrimRight", [](COB_ByteString& s) { s.TrimRight('o'); }},
        {"TrimLeft", [](COB_ByteString& s) { s.TrimLeft('h'); }},
        {"GetBuffer", [](COB_ByteString& s) { s.GetBuffer(1)[0] = 'X'; }},
    };
    for (auto& change : changes) {
        // Each change starts from a fresh copy that shares a's buffer, so a write made in place
        // would show in a.
        COB_ByteString copy(a);
        change.apply(copy);
        EXPECT_EQ(Text(a), "hello") << change.name;
        EXPECT_NE(Text(copy), "hello") << change.name;
    }
}

TEST(COB_ByteString, LockedBufferIsNeverShared)
{
    COB_ByteString s("abc");
    // The locked pointer can be written at any time, so every copy must duplicate the buffer, even
    // a whole-string Mid, which otherwise shares it.
    char* locked = s.LockBuffer();
    ASSERT_NE(locked, nullptr);
    COB_ByteString copy(s);
    COB_ByteString assigned;
    assigned = s;
    COB_ByteString whole = s.Mid(0, 3);
    EXPECT_NE(copy.c_str(), s.c_str());
    EXPECT_NE(assigned.c_str(), s.c_str());
    EXPECT_NE(whole.c_str(), s.c_str());
    locked[0] = 'z';
    EXPECT_EQ(Text(s), "zbc");
    EXPECT_EQ(Text(copy), "abc");
    EXPECT_EQ(Text(assigned), "abc");
    EXPECT_EQ(Text(whole), "abc");

    COB_ByteString empty;
    // An empty string has no buffer to lock.
    EXPECT_EQ(empty.LockBuffer(), nullptr);
}

TEST(COB_ByteString, ConcatenationGrowsByHalfTheLength)
{
    // Length 10 in an exact buffer; one more character moves it into room for 15.
    COB_ByteString s("0123456789");
    const char* exact = s.c_str();
    // Growing from length 10 gives room for 10 + 10 / 2 = 15, so 'a', "bcd" and 'e' fit in the new
    // block and 'f', the sixteenth character, moves it again.
    s += 'a';
    const char* grown = s.c_str();
    EXPECT_NE(grown, exact);
    s += "bcd";
    s += 'e';
    EXPECT_EQ(s.c_str(), grown);
    EXPECT_EQ(s.GetLength(), 15);
    s += 'f';
    EXPECT_NE(s.c_str(), grown);
    EXPECT_EQ(Text(s), "0123456789abcdef");

    // Eight characters at once outgrow half the length: room for exactly 18.
    COB_ByteString t("0123456789");
    // 18 characters exceed 10 + 5, so the room is exactly 18; appending nothing keeps the block,
    // and the nineteenth character moves it.
    t += "abcdefgh";
    const char* p = t.c_str();
    t.ConcatInPlace(0, "x");
    EXPECT_EQ(t.c_str(), p);
    t += 'x';
    EXPECT_NE(t.c_str(), p);
    EXPECT_EQ(Text(t), "0123456789abcdefghx");

    // Appending to a shared buffer copies; the other holder keeps its text.
    COB_ByteString a("ab");
    COB_ByteString b(a);
    b += COB_ByteString("cd");
    EXPECT_EQ(Text(a), "ab");
    EXPECT_EQ(Text(b), "abcd");

    // A string appended to itself.
    b += b;
    EXPECT_EQ(Text(b), "abcdabcd");
    // A null pointer and an empty view both append nothing.
    b += static_cast<const char*>(nullptr);
    b += COB_ByteStringC();
    EXPECT_EQ(Text(b), "abcdabcd");
}

TEST(COB_ByteString, ComparisonTable)
{
    struct Case {
        const char* a;
        int aLen;
        const char* b;
        int bLen;
        int compare;
    } cases[] = {
        {"ab", 2, "abc", 3, -1}, {"ab", 2, "ab", 2, 0},      {"ab", 2, "aa", 2, 1},
        {"\x80", 1, "a", 1, 1},  {"", 0, "", 0, 0},          {"", 0, "a", 1, -1},
        {"a", 1, "", 0, 1},      {"a\0b", 3, "a\0c", 3, -1}, {"a\0", 2, "a", 1, 1},
    };
    // Bytes compare as unsigned values, so "\x80" sorts after "a"; embedded 0 bytes take part, and
    // when one text is a prefix of the other the shorter one sorts first.
    for (auto& c : cases) {
        const COB_ByteString a(c.a, c.aLen);
        const COB_ByteString b(c.b, c.bLen);
        SCOPED_TRACE(std::string(c.a, c.aLen) + " vs " + std::string(c.b, c.bLen));
        EXPECT_EQ(a.Compare(COB_ByteStringC(c.b, c.bLen)), c.compare);
        EXPECT_EQ(a < b, c.compare < 0);
        EXPECT_EQ(a == b, c.compare == 0);
        EXPECT_EQ(a.Equal(COB_ByteStringC(c.b, c.bLen)), c.compare == 0);
    }

    const COB_ByteString abc("abc");
    EXPECT_TRUE(abc.EqualNoCase("ABC"));
    EXPECT_FALSE(abc.EqualNoCase("abd"));
    EXPECT_FALSE(abc.EqualNoCase("ab"));
    // Case folding covers ASCII letters only, so 0xC4 and 0xE4 do not match each other.
    EXPECT_FALSE(COB_ByteString("\xC4").EqualNoCase("\xE4"));

    const COB_ByteString empty;
    EXPECT_TRUE(empty == "");
    // A null pointer compares equal to an empty string.
    EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
    EXPECT_FALSE(abc == "ab");
}

TEST(COB_ByteString, EmptyWithAndWithoutBufferAreTheSame)
{
    COB_ByteString none;
    COB_ByteString zero = ZeroLengthBuffer();
    ASSERT_TRUE(HasBuffer(zero));
    ASSERT_EQ(zero.GetLength(), 0);
    // Both forms of empty compare equal in either order and sort below any text.
    EXPECT_TRUE(zero == none);
    EXPECT_TRUE(none == zero);
    EXPECT_FALSE(zero < none);
    EXPECT_FALSE(none < zero);
    EXPECT_EQ(zero.Compare(COB_ByteStringC(none)), 0);
    EXPECT_TRUE(zero < COB_ByteString("a"));
}

TEST(COB_ByteString, FindTable)
{
    const COB_ByteString abc("abc");
    const COB_ByteString hello("hello");
    const COB_ByteString nul("ab\0cb", 5);
    EXPECT_EQ(abc.Find('a', 3), -1);
    EXPECT_EQ(abc.Find('a', 8), -1);
    // Searching for '\0' from 0 finds the terminator at index 3, the length, yet a start at or
    // past the length gives -1.
    EXPECT_EQ(abc.Find('\0', 0), 3);
    EXPECT_EQ(abc.Find('c', 1), 2);
    EXPECT_EQ(COB_ByteString().Find('a'), -1);
    // The character search ends at a 0 byte, and finds it.
    EXPECT_EQ(nul.Find('c'), -1);
    EXPECT_EQ(nul.Find('\0'), 2);
    EXPECT_EQ(nul.Find('c', 3), 3);
    // ReverseFind and the substring search cover the whole length.
    EXPECT_EQ(nul.ReverseFind('b'), 4);
    EXPECT_EQ(nul.ReverseFind('\0'), 2);
    EXPECT_EQ(nul.ReverseFind('z'), -1);
    EXPECT_EQ(nul.Find(COB_ByteStringC("cb")), 3);

    // An empty pattern never matches.
    EXPECT_EQ(abc.Find(""), -1);
    EXPECT_EQ(hello.Find("lo", 6), -1);
    // A start equal to the length finds nothing.
    EXPECT_EQ(hello.Find("lo", 5), -1);
    EXPECT_EQ(hello.Find("l", 3), 3);
    EXPECT_EQ(hello.Find("hello!"), -1);
    EXPECT_EQ(hello.Find("hello"), 0);

    const char text[] = "abcabc";
    EXPECT_EQ(OB_strstr(text, 6, "ca", 2), text + 2);
    EXPECT_EQ(OB_strstr(text, 3, "ca", 2), nullptr);
    // A zero-length pattern gives null, as does a text shorter than the pattern.
    EXPECT_EQ(OB_strstr(text, 6, "ca", 0), nullptr);
    EXPECT_EQ(OB_strstr(text, 1, "ab", 2), nullptr);
}

TEST(COB_ByteString, SubstringClampingTable)
{
    const COB_ByteString hello("hello");
    struct Case {
        const char* name;
        COB_ByteString value;
        const char* text;
    } cases[] = {
        {"Mid(-3, 2)", hello.Mid(-3, 2), "he"},  {"Mid(2, 100)", hello.Mid(2, 100), "llo"},
        {"Mid(6, 1)", hello.Mid(6, 1), ""},      {"Mid(5, 1)", hello.Mid(5, 1), ""},
        {"Mid(1, -1)", hello.Mid(1, -1), ""},    {"Mid(2, INT_MAX)", hello.Mid(2, 0x7fffffff), "llo"},
        {"Mid(3)", hello.Mid(3), "lo"},          {"Mid(-9)", hello.Mid(-9), "hello"},
        {"Mid(INT_MIN)", hello.Mid(-0x7fffffff - 1), "hello"},
        {"Left(2)", hello.Left(2), "he"},        {"Left(-1)", hello.Left(-1), ""},
        {"Left(9)", hello.Left(9), "hello"},     {"Right(2)", hello.Right(2), "lo"},
        {"Right(0)", hello.Right(0), ""},        {"Right(5)", hello.Right(5), "hello"},
    };
    // Mid clamps a negative start to 0 but keeps the count, so Mid(-3, 2) gives "he"; a count
    // reaching past the end, even INT_MAX, is cut to the characters that remain.
    for (auto& c : cases)
        EXPECT_EQ(Text(c.value), c.text) << c.name;

    // The whole string comes back sharing the buffer.
    EXPECT_EQ(hello.Mid(0, 5).c_str(), hello.c_str());
    EXPECT_EQ(hello.Mid(-2, 5).c_str(), hello.c_str());
    EXPECT_EQ(hello.Left(5).c_str(), hello.c_str());
    EXPECT_EQ(hello.Right(7).c_str(), hello.c_str());
    // A proper substring gets a buffer of its own.
    EXPECT_NE(hello.Mid(0, 4).c_str(), hello.c_str());
}

TEST(COB_ByteString, EditTable)
{
    struct Case {
        const char* name;
        const char* start;
        int (*apply)(COB_ByteString&);
        int result;
        const char* text;
    } cases[] = {
        {"Delete(3, 10)", "hello", [](COB_ByteString& s) { return s.Delete(3, 10); }, 3, "hel"},
        {"Delete(7, 1)", "hello", [](COB_ByteString& s) { return s.Delete(7, 1); }, 5, "hello"},
        {"Delete(1, 0)", "hello", [](COB_ByteString& s) { return s.Delete(1, 0); }, 5, "hello"},
        {"Delete(-2, 2)", "hello", [](COB_ByteString& s) { return s.Delete(-2, 2); }, 3, "llo"},
        {"Delete(1, 2)", "hello", [](COB_ByteString& s) { return s.Delete(1, 2); }, 3, "hlo"},
        {"Delete(1, INT_MAX)", "hello", [](COB_ByteString& s) { return s.Delete(1, 0x7fffffff); }, 1, "h"},
        {"Delete on empty", "", [](COB_ByteString& s) { return s.Delete(0, 1); }, 0, ""},
        {"Insert(-4, x)", "ab", [](COB_ByteString& s) { return s.Insert(-4, 'x'); }, 3, "xab"},
        {"Insert(99, x)", "ab", [](COB_ByteString& s) { return s.Insert(99, 'x'); }, 3, "abx"},
        {"Insert(1, x)", "ab", [](COB_ByteString& s) { return s.Insert(1, 'x'); }, 3, "axb"},
        {"Insert on empty", "", [](COB_ByteString& s) { return s.Insert(3, 'x'); }, 1, "x"},
        {"Remove(a)", "banana", [](COB_ByteString& s) { return s.Remove('a'); }, 3, "bnn"},
        {"Remove(z)", "banana", [](COB_ByteString& s) { return s.Remove('z'); }, 0, "banana"},
        {"SetAt(5)", "hello", [](COB_ByteString& s) { s.SetAt(5, 'x'); return 0; }, 0, "hello"},
        {"SetAt(-1)", "hello", [](COB_ByteString& s) { s.SetAt(-1, 'x'); return 0; }, 0, "hello"},
        {"SetAt(4)", "hello", [](COB_ByteString& s) { s.SetAt(4, 'x'); return 0; }, 0, "hellx"},
        {"MakeUpper", "aZ\xe4z", [](COB_ByteString& s) { s.MakeUpper(); return 0; }, 0, "AZ\xe4Z"},
        {"MakeLower", "AbC", [](COB_ByteString& s) { s.MakeLower(); return 0; }, 0, "abc"},
    };
    // Delete and Insert return the new length and Remove the number of characters removed. Insert
    // clamps its position into 0..length, and Delete clamps a negative start to 0 but keeps the
    // count. Delete, SetAt and MakeUpper leave the string unchanged when their position is past
    // the end or their character is not an ASCII letter.
    for (auto& c : cases) {
        COB_ByteString s(c.start);
        EXPECT_EQ(c.apply(s), c.result) << c.name;
        EXPECT_EQ(Text(s), c.text) << c.name;
    }

    // Case mapping stops at the first 0 byte.
    COB_ByteString withNul("ab\0cd", 5);
    withNul.MakeUpper();
    EXPECT_EQ(Text(withNul), std::string("AB\0cd", 5));

    // Inserting into a buffer with spare room happens in place.
    COB_ByteString roomy("ab");
    // GetBuffer(10) leaves spare room, so the insert shifts characters within the same block.
    roomy.GetBuffer(10);
    const char* p = roomy.c_str();
    roomy.Insert(0, 'x');
    EXPECT_EQ(roomy.c_str(), p);
    EXPECT_EQ(Text(roomy), "xab");
}

TEST(COB_ByteString, ReplaceTable)
{
    struct Case {
        std::string start;
        const char* oldText;
        const char* newText;
        int count;
        std::string text;
    } cases[] = {
        {"aaaa", "aa", "b", 2, "bb"},
        {"aaa", "a", "", 3, ""},
        {"aaa", "", "x", 0, "aaa"},
        {"aa", "a", "aa", 2, "aaaa"},
        {"banana", "a", nullptr, 3, "bnn"},
        {"banana", "na", "NA", 2, "baNANA"},
        {"abc", "x", "y", 0, "abc"},
        {std::string("a\0a", 3), "a", "bc", 2, std::string("bc\0bc", 5)},
        {"", "a", "b", 0, ""},
    };
    // Replace returns the match count. Matches are taken left to right without overlap, so "aaaa"
    // with "aa" gives 2. A null replacement deletes the matches, an empty pattern replaces
    // nothing, and matches after an embedded 0 byte still count.
    for (auto& c : cases) {
        COB_ByteString s(c.start.data(), static_cast<int>(c.start.size()));
        const COB_ByteStringC newText = c.newText ? COB_ByteStringC(c.newText) : COB_ByteStringC();
        EXPECT_EQ(s.Replace(c.oldText, newText), c.count) << c.start << " " << c.oldText;
        EXPECT_EQ(Text(s), c.text) << c.start << " " << c.oldText;
    }

    // A result of length 0 holds no buffer.
    COB_ByteString gone("aaa");
    gone.Replace("a", "");
    EXPECT_FALSE(HasBuffer(gone));

    // Many matches, and the other holder of a shared buffer is untouched.
    const COB_ByteString original(std::string(1000, 'a').c_str());
    COB_ByteString many(original);
    // The shared buffer is unshared before the 1000 replacements, so original keeps its length of
    // 1000.
    EXPECT_EQ(many.Replace("a", "xy"), 1000);
    EXPECT_EQ(many.GetLength(), 2000);
    EXPECT_EQ(many.Find("a"), -1);
    EXPECT_EQ(original.GetLength(), 1000);
}

TEST(COB_ByteString, ReplaceRefusesResultsBeyondTheLengthLimit)
{
    // 2^20 matches, each growing by 4095 bytes: the new length is exactly 2^32, which 32-bit
    // arithmetic sees as 0. The replacement is refused and the text kept.
    const int count = 1 << 20;
    COB_ByteString s(std::string(count, 'a').c_str());
    const std::string bigger(4096, 'b');
    // A refused replacement reports 0 matches.
    EXPECT_EQ(s.Replace("a", bigger.c_str()), 0);
    EXPECT_EQ(s.GetLength(), count);
    EXPECT_EQ(s.Find("b"), -1);

}

TEST(COB_ByteString, TrimTable)
{
    struct Case {
        const char* name;
        std::string start;
        void (*apply)(COB_ByteString&);
        std::string text;
    } cases[] = {
        {"TrimRight() all blank", " \t ", [](COB_ByteString& s) { s.TrimRight(); }, ""},
        {"TrimLeft() all blank", "\r\n\v\f", [](COB_ByteString& s) { s.TrimLeft(); }, ""},
        {"TrimRight()", " a b \n", [](COB_ByteString& s) { s.TrimRight(); }, " a b"},
        {"TrimLeft()", "\t a b ", [](COB_ByteString& s) { s.TrimLeft(); }, "a b "},
        {"TrimLeft(xy)", "xyxab", [](COB_ByteString& s) { s.TrimLeft("xy"); }, "ab"},
        {"TrimRight(x)", "axxx", [](COB_ByteString& s) { s.TrimRight('x'); }, "a"},
        {"TrimLeft(x) nothing", "axxx", [](COB_ByteString& s) { s.TrimLeft('x'); }, "axxx"},
        {"TrimRight(empty set)", "a  ", [](COB_ByteString& s) { s.TrimRight(""); }, "a  "},
        {"0 byte in set", std::string("a\0\0", 3),
         [](COB_ByteString& s) { s.TrimRight(COB_ByteStringC("\0", 1)); }, "a"},
        {"0 byte not in set", std::string("a\0", 2), [](COB_ByteString& s) { s.TrimRight(); },
         std::string("a\0", 2)},
    };
    // The default trim set is the blank characters space, tab, CR, LF, VT and FF. A 0 byte is
    // trimmed only when the set names it, and an empty set trims nothing.
    for (auto& c : cases) {
        COB_ByteString s(c.start.data(), static_cast<int>(c.start.size()));
        c.apply(s);
        EXPECT_EQ(Text(s), c.text) << c.name;
    }

    // Trimming everything keeps a buffer of length 0.
    COB_ByteString blank("  ");
    blank.TrimRight();
    // Replace behaves differently: its empty result drops the buffer.
    EXPECT_TRUE(HasBuffer(blank));
    EXPECT_EQ(blank.GetLength(), 0);
}

TEST(COB_ByteString, GetIDTable)
{
    const COB_ByteString abcd("ABCD");
    // GetID packs up to four bytes from the start index, the first one in the highest byte;
    // missing bytes are 0, and an index outside 0..length-1 gives 0.
    EXPECT_EQ(abcd.GetID(0), (uint32_t('A') << 24) | ('B' << 16) | ('C' << 8) | 'D');
    EXPECT_EQ(COB_ByteString("AB").GetID(0), (uint32_t('A') << 24) | ('B' << 16));
    EXPECT_EQ(abcd.GetID(2), (uint32_t('C') << 24) | ('D' << 16));
    EXPECT_EQ(abcd.GetID(-1), 0u);
    EXPECT_EQ(abcd.GetID(4), 0u);
    EXPECT_EQ(COB_ByteString().GetID(0), 0u);
    // 0xFF stays alone in the top byte, so bytes are read unsigned and do not sign-extend into the
    // lower ones.
    EXPECT_EQ(COB_ByteStringC("\xff\x01").GetID(0), 0xff010000u);
}

TEST(COB_ByteString, BufferAccess)
{
    // Direct writing, then the length measured or given.
    COB_ByteString s;
    // GetBuffer gives at least 8 bytes of room but leaves the length at 0 until ReleaseBuffer.
    char* p = s.GetBuffer(8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    strcpy(p, "abc");
    // Without an argument the length is measured up to the first 0 byte.
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), "abc");
    s.GetBuffer(8)[3] = 'd';
    s.ReleaseBuffer(4);
    EXPECT_EQ(Text(s), "abcd");
    // Releasing with length 0 drops the buffer.
    s.ReleaseBuffer(0);
    EXPECT_FALSE(HasBuffer(s));
    EXPECT_EQ(COB_ByteString().GetBuffer(0), nullptr);

    // GetBuffer on a shared string keeps the text in a buffer of its own.
    COB_ByteString a("hello");
    COB_ByteString b(a);
    // Asking for less room than the length still keeps all five characters.
    char* q = b.GetBuffer(2);
    EXPECT_NE(q, a.c_str());
    EXPECT_EQ(Text(b), "hello");

    // Reserve unshares and keeps the text; on an empty string it leaves no buffer.
    COB_ByteString c(a);
    // Reserve below the length still unshares the buffer and keeps the text.
    c.Reserve(2);
    EXPECT_NE(c.c_str(), a.c_str());
    EXPECT_EQ(Text(c), "hello");
    COB_ByteString d(a);
    d.Reserve(0);
    EXPECT_EQ(Text(d), "hello");
    COB_ByteString e;
    // Reserve on an empty string does not allocate.
    e.Reserve(100);
    EXPECT_FALSE(HasBuffer(e));

    // AllocBeforeWrite keeps an owned block that is large enough.
    COB_ByteString f("abcdef");
    const char* block = f.c_str();
    // 3 fits in the owned 6-character block, so the pointer stays the same.
    f.AllocBeforeWrite(3);
    EXPECT_EQ(f.c_str(), block);
    COB_ByteString g(f);
    // g shares f's block, so it gets a new block of length 4 and f keeps its text.
    g.AllocBeforeWrite(4);
    EXPECT_NE(g.c_str(), f.c_str());
    EXPECT_EQ(g.GetLength(), 4);
    EXPECT_EQ(Text(f), "abcdef");
}

TEST(COB_ByteString, AllocCopyLeavesTheTargetOnBadSizes)
{
    const COB_ByteString src("abcdef");
    COB_ByteString dest("old");
    // The arguments are the count, the start index and the extra room: 3 characters from index 2
    // give "cde".
    src.AllocCopy(dest, 3, 2, 0);
    EXPECT_EQ(Text(dest), "cde");
    src.AllocCopy(dest, 0, 0, 0);
    EXPECT_EQ(Text(dest), "cde");
    // A total of zero, or INT_MAX plus 1 extra that no int can hold, leaves dest as it was.
    src.AllocCopy(dest, 0x7fffffff, 0, 1);
    EXPECT_EQ(Text(dest), "cde");
}

TEST(COB_ByteString, ConversionsThroughTheLocaleAndUtf8)
{
    EXPECT_EQ(Text(COB_ByteString::FromUnicode(L"plain", -1)), "plain");
    // A non-negative length takes only that many wide characters.
    EXPECT_EQ(Text(COB_ByteString::FromUnicode(L"plain", 2)), "pl");
    EXPECT_EQ(Text(COB_ByteString::FromUnicode(COB_WideString())), "");
    COB_ByteString s("x");
    s.ConvertFrom(COB_WideString(L"abc"));
    EXPECT_EQ(Text(s), "abc");

    // Every byte is decoded, 0 bytes included.
    const COB_WideString w = COB_ByteString("A\0\xc3\xa9", 4).UTF8Decode();
    ASSERT_EQ(w.GetLength(), 3);
    EXPECT_EQ(w.GetAt(0), L'A');
    EXPECT_EQ(w.GetAt(1), L'\0');
    // 0xC3 0xA9 is the UTF-8 form of U+00E9.
    EXPECT_EQ(w.GetAt(2), static_cast<wchar_t>(0xE9));
    EXPECT_EQ(COB_ByteString().UTF8Decode().GetLength(), 0);
}

class COB_ByteStringFileTest : public SandboxTest
{
protected:
    // Every file lives in the sandbox's temporary folder.
    std::string Path(const char* name) const { return (sandbox.tmp() + "/" + name).toStdString(); }
};

TEST_F(COB_ByteStringFileTest, LoadFromFile)
{
    const std::string content("line\0with zero\n", 15);
    ASSERT_TRUE(sandbox.writeFile(QString::fromStdString(Path("data.bin")),
                                  QByteArray(content.data(), static_cast<int>(content.size()))));
    ASSERT_TRUE(sandbox.writeFile(QString::fromStdString(Path("empty.bin")), QByteArray()));

    const COB_ByteString loaded = COB_ByteString::LoadFromFile(Path("data.bin").c_str());
    // The embedded 0 byte and the trailing newline are kept, so the whole file is read rather than
    // a C string.
    EXPECT_EQ(Text(loaded), content);
    COB_ByteString missing = COB_ByteString::LoadFromFile(Path("missing.bin").c_str());
    COB_ByteString empty = COB_ByteString::LoadFromFile(Path("empty.bin").c_str());
    // A missing file and an empty file both give a string with no buffer.
    EXPECT_FALSE(HasBuffer(missing));
    EXPECT_FALSE(HasBuffer(empty));
    // A folder opens but reads nothing.
    COB_ByteString folder = COB_ByteString::LoadFromFile(sandbox.tmp().toStdString().c_str());
    EXPECT_FALSE(HasBuffer(folder));
}

TEST_F(COB_ByteStringFileTest, LoadFromFileFailsWhenTheSizeCannotBeLearnt)
{
    // A pipe has no size: the load fails instead of taking whatever a failed query returns.
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int keepOpen = open(fifo.c_str(), O_RDWR); // so that opening for reading does not block
    ASSERT_GE(keepOpen, 0);
    // Data is waiting in the pipe, so the failure comes from the size query and not from an empty
    // read.
    ASSERT_EQ(write(keepOpen, "data", 4), 4);
    COB_ByteString s = COB_ByteString::LoadFromFile(fifo.c_str());
    close(keepOpen);
    EXPECT_FALSE(HasBuffer(s));
}
