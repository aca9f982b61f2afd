// What a window shows of a text of any length.

#include "ShownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

const QString kMark = QString(QChar(ShownText::kMark));
// U+1F600, a character of two UTF-16 units and four UTF-8 bytes.
const QString kPair = QString::fromUtf8("\xF0\x9F\x98\x80");

TEST(ShownText, ShortTextsStayAndLongOnesEndInTheMarkAtTheLimit)
{
    struct Case
    {
        QString text;
        int limit;
        QString shown;
    } cases[] = {
        {QString(), 5, QString()},
        {QStringLiteral("abcde"), 5, QStringLiteral("abcde")},
        {QStringLiteral("abcdef"), 5, QStringLiteral("abcd") + kMark},
        {QStringLiteral("ab") + kPair + QStringLiteral("cd"), 6, QStringLiteral("ab") + kPair + QStringLiteral("cd")},
        // The pair would be split by the fourth unit: it goes whole.
        {QStringLiteral("abc") + kPair + QStringLiteral("de"), 5, QStringLiteral("abc") + kMark},
        {QStringLiteral("ab") + kPair + QStringLiteral("de"), 5, QStringLiteral("ab") + kPair + kMark},
        {kPair + kPair + kPair, 4, kPair + kMark},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShownText::cut(c.text, c.limit), c.shown) << c.text.toStdString() << " at " << c.limit;
        // From UTF-8 the same.
        EXPECT_EQ(ShownText::cut(c.text.toStdString(), c.limit), c.shown) << c.text.toStdString() << " at " << c.limit;
    }
}

TEST(ShownText, MegabytesAreCutToTheLineAndTextLengths)
{
    struct Case
    {
        std::string unit; // one character in UTF-8
        int units;        // its UTF-16 units
    } cases[] = {{"a", 1}, {"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xF0\x9F\x98\x80", 2}};
    for (const Case &c : cases) {
        std::string huge;
        for (int i = 0; i < 1 << 20; ++i)
            huge += c.unit;
        const QString whole = QString::fromStdString(huge);
        for (int limit : {ShownText::kLineLength, ShownText::kTextLength}) {
            const QString shown = ShownText::cut(huge, limit);
            EXPECT_LE(shown.size(), limit) << c.unit;
            EXPECT_GT(shown.size(), limit - c.units - 1) << c.unit;
            EXPECT_TRUE(shown.endsWith(kMark));
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << c.unit;
            EXPECT_EQ(shown, ShownText::cut(whole, limit));
        }
        EXPECT_EQ(ShownText::line(huge), ShownText::cut(whole, ShownText::kLineLength));
        EXPECT_EQ(ShownText::text(whole), ShownText::cut(huge, ShownText::kTextLength));
    }
}

// Bytes followed by pages that cannot be read: a read past them ends the process.
class GuardedBytes
{
public:
    explicit GuardedBytes(const std::string &readable)
        : m_page(std::size_t(sysconf(_SC_PAGESIZE)))
        , m_open((readable.size() + m_page - 1) / m_page * m_page)
        , m_size(m_open + kGuard)
    {
        void *base = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_base = base == MAP_FAILED ? nullptr : static_cast<char *>(base);
        if (!m_base || mprotect(m_base + m_open, kGuard, PROT_NONE) != 0)
            return;
        m_bytes = m_base + m_open - readable.size();
        std::memcpy(m_bytes, readable.data(), readable.size());
    }
    ~GuardedBytes()
    {
        if (m_base)
            munmap(m_base, m_size);
    }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    // The readable bytes and as many unreadable ones after them as the value has.
    std::string_view value(std::size_t size) const { return {m_bytes, std::min(size, m_open + kGuard)}; }
    bool isSet() const { return m_bytes != nullptr; }

    static constexpr std::size_t kGuard = 1 << 20;

private:
    std::size_t m_page;
    std::size_t m_open;
    std::size_t m_size;
    char *m_base = nullptr;
    char *m_bytes = nullptr;
};

// A value is shown from its start alone: no shown unit takes more than four
// bytes, and one byte more tells where a character begins. Whatever the bytes
// (characters of one to four bytes, continuation bytes or bytes no UTF-8 holds,
// random ones), nothing past that start is read, and the start shows what the
// decoding of the whole value shows.
TEST(ShownText, OnlyTheStartThatCanBeShownIsDecoded)
{
    std::string random(1 << 16, '\0');
    std::mt19937 generator(7);
    for (char &byte : random)
        byte = char(generator());
    const std::string units[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xBF\x80\x80",
                                 "\xFF", "\xF0\x9F\x98", "\xE2\x82" "a", random};
    for (const std::string &unit : units) {
        std::string whole;
        while (whole.size() < GuardedBytes::kGuard)
            whole += unit;
        for (int limit : {ShownText::kLineLength, ShownText::kTextLength}) {
            SCOPED_TRACE(QByteArray::fromStdString(unit.substr(0, 4)).toHex().toStdString() + " at "
                         + std::to_string(limit));
            const GuardedBytes bytes(whole.substr(0, std::size_t(limit + 1) * 4 + 1));
            ASSERT_TRUE(bytes.isSet());
            EXPECT_EQ(ShownText::cut(bytes.value(whole.size()), limit),
                      ShownText::cut(QString::fromStdString(whole), limit));
        }
    }
}

// A value of exactly the bytes a start is decoded from, the first byte after it
// unreadable: being no longer than that start, it is decoded whole, and not one
// byte past its end is read to find where a character begins.
TEST(ShownText, AValueOfExactlyTheStartsBytesIsReadNoFurther)
{
    for (int limit : {ShownText::kLineLength, ShownText::kTextLength}) {
        SCOPED_TRACE(limit);
        const std::string whole(std::size_t(limit + 1) * 4, 'a');
        const GuardedBytes bytes(whole);
        ASSERT_TRUE(bytes.isSet());
        EXPECT_EQ(ShownText::start(bytes.value(whole.size()), limit), QString::fromStdString(whole));
        EXPECT_EQ(ShownText::cut(bytes.value(whole.size()), limit), ShownText::cut(QString::fromStdString(whole), limit));
    }
}

} // namespace
