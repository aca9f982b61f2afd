// What a window shows of a text of any length.

#include "ShownText.h"

#include <gtest/gtest.h>
#include <string>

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
    // Bytes that are no UTF-8 are shown as the whole text's decoding shows them.
    const std::string broken(1 << 20, '\x80');
    EXPECT_EQ(ShownText::line(broken), ShownText::line(QString::fromStdString(broken)));
    EXPECT_LT(ShownText::kLineLength, ShownText::kTextLength);
}

} // namespace
