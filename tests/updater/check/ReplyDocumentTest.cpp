// The update-check reply read once: whether it holds its whole document as the
// parser read it, and its modules. A reply cut short, or one the parser did not
// read as it was sent, must never pass for the service's whole answer.

#include "ReplyDocument.h"

#include "AttributeNames.h"
#include "COB_MemoryMgr.h"
#include "CXML_Element.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <malloc.h>

namespace {

using Verdict = ReplyDocument::Verdict;

const char *nameOf(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Whole:
        return "whole";
    case Verdict::CutShort:
        return "cut short";
    case Verdict::Unreadable:
        return "unreadable";
    case Verdict::TooMuch:
        return "too much";
    }
    return "?";
}

const QByteArray kWhole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- the service's answer -->\n"
                          "<addons scheduleTime=\"2\">\n"
                          "  <addon name=\"A\" description=\"a > b, 'quoted'\" url=\"http://h/A.ozip?x=1&amp;y=2\"/>\n"
                          "  <addon name=\"B\"><note><![CDATA[</addons> is text here]]></note></addon>\n"
                          "  <?pi </addons> ?>\n"
                          "</addons>\n";

// The names of the modules a whole reply holds, in order.
QStringList moduleNames(const ReplyDocument &reply)
{
    QStringList names;
    for (int m = 0; m < reply.countModules(); ++m) {
        for (int a = 0; a < reply.countAttrs(m); ++a) {
            if (reply.attrName(m, a) == COB_ByteStringC("name")) {
                const COB_WideStringC value = reply.attrValue(m, a);
                names << QString::fromWCharArray(value.GetPtr(), value.GetLength());
            }
        }
    }
    return names;
}

TEST(ReplyDocumentTest, AWholeReplyIsReadWithItsRootAndModules)
{
    const ReplyDocument reply(kWhole);
    EXPECT_EQ(nameOf(reply.verdict()), std::string("whole")) << reply.whyNotWhole().toStdString();
    EXPECT_TRUE(reply.whyNotWhole().isEmpty());
    EXPECT_EQ(reply.bytes(), kWhole);
    ASSERT_NE(reply.root(), nullptr);
    EXPECT_EQ(std::wstring(reply.root()->GetAttrValue("scheduleTime").c_str()), L"2");
    EXPECT_EQ(moduleNames(reply), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Attributes in document order, by local name, values with their references resolved.
    ASSERT_EQ(reply.countAttrs(0), 3);
    EXPECT_EQ(reply.attrName(0, 2), COB_ByteStringC("url"));
    EXPECT_EQ(std::wstring(COB_WideString(reply.attrValue(0, 2)).c_str()), L"http://h/A.ozip?x=1&y=2");
    EXPECT_EQ(reply.countAttrs(1), 1);

    const ReplyDocument prefixed("<r><m p:name=\"P\" n=\"\" name=\"Q\" name=\"R\"/><m/>text<m a='1'><m name='deep'/></m></r>");
    ASSERT_EQ(prefixed.verdict(), Verdict::Whole);
    ASSERT_EQ(prefixed.countModules(), 3);
    // The parser's own reading of a repeated name: the first item of the local name takes the last value.
    EXPECT_EQ(prefixed.countAttrs(0), 2);
    EXPECT_EQ(moduleNames(prefixed), QStringList{QStringLiteral("R")});
    EXPECT_EQ(prefixed.countAttrs(1), 0);
    EXPECT_EQ(prefixed.countAttrs(2), 1); // the child's attributes are not the module's
}

// Documents cut at every point. One that is whole is cut short before its root's
// end and whole from there on; one the parser does not read as it was sent is cut
// short until the parser meets what it misreads, and never whole after that.
TEST(ReplyDocumentTest, EveryCutIsJudged)
{
    const QByteArray modules = "  <addon name=\"A\" url=\"http://h/A.ozip\"/>\n"
                               "  <addon name=\"B\" url=\"http://h/B.ozip\"></addon>\n";
    const QByteArray root = "<addons>\n" + modules + "</addons>";
    const QByteArray after = "\n<!-- after the root --> <?pi ?>\n";
    const QByteArray deep = QByteArray("<a>").repeated(511);
    const QByteArray deeper = "<addons>\n  <addon name=\"A\"/>\n" + deep + "<a>" + QByteArray("</a>").repeated(512)
                              + "\n  <addon name=\"B\"/>\n</addons>";
    const struct
    {
        const char *what;
        QByteArray document;
        // The first cut the parser misreads (INT_MAX: none).
        int misreadFrom;
    } cases[] = {
        {"no DOCTYPE", "<?xml version=\"1.0\"?>\n" + root + after, INT_MAX},
        {"a subset whose comment holds an old form of the list",
         "<!DOCTYPE addons [\n  <!-- old form: <list> <addon/> </list> -->\n]>\n" + root + after, INT_MAX},
        {"a subset with quoted brackets, an instruction and nested brackets",
         "<!DOCTYPE addons [\n  <!ENTITY e \"]> </addons>\">\n  <!ATTLIST addon name CDATA '>'>\n"
         "  <?pi ]> ?>\n  <![IGNORE[ <!ELEMENT x ANY> ]]>\n]>\n" + root + after,
         INT_MAX},
        {"a DOCTYPE without a subset", "<!DOCTYPE addons PUBLIC \"-//x//DTD y//EN\" \"http://x/y.dtd\">\n" + root + after,
         INT_MAX},
        {"a byte-order mark right before the root", "\xEF\xBB\xBF" + root + after, INT_MAX},
        // XML takes a lone CR wherever white space or character data may stand.
        {"a lone CR in an instruction between the modules",
         "<addons>\n  <addon name=\"A\"/>\n  <?note ?\r> </addons> ?>\n  <addon name=\"B\"/>\n</addons>" + after, INT_MAX},
        {"a lone CR in a comment",
         "<addons>\n  <addon name=\"A\"/>\n  <!-- -\r-> </addons> -->\n  <addon name=\"B\"/>\n</addons>" + after, INT_MAX},
        {"a lone CR in a CDATA section",
         "<addons>\n  <addon name=\"A\"><![CDATA[ ]]\r> </addons> ]]></addon>\n  <addon name=\"B\"/>\n</addons>" + after,
         INT_MAX},
        {"lone CRs between attributes and tags",
         "<addons\r>\r<addon\rname=\"A\"\rurl=\"u\"\r/>\r<addon name=\"B\"\r/></addons\r>\r", INT_MAX},
        {"a lone CR in a comment of the subset", "<!DOCTYPE addons [ <!-- -\r-> ]> <addons> --> ]>\n" + root + after,
         INT_MAX},
        // What the parser misreads.
        {"a byte-order mark, then white space", "\xEF\xBB\xBF\n" + root, 5},
        {"a comment before the root opening with \">\"", "<!--> <addons/> -->\n" + root, 5},
        {"a comment before the root opening with \"->\"", "<!---> <addons/> -->\n" + root, 6},
        {"nesting past the parser's 512 levels", deeper, deeper.indexOf(deep) + deep.size() + 2},
        // Whole until the end tag after the root begins to show.
        {"a root that ends before the document", "<addons><addon name=\"A\"/></addons>\n<addon name=\"B\"/>", 37},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int rootEnd = c.document.indexOf('>', c.document.lastIndexOf("</addons")) + 1;
        for (int size = 0; size <= c.document.size(); ++size) {
            const ReplyDocument cut(c.document.left(size));
            const Verdict expected = size >= c.misreadFrom ? Verdict::Unreadable
                                     : size >= rootEnd     ? Verdict::Whole
                                                           : Verdict::CutShort;
            ASSERT_EQ(nameOf(cut.verdict()), std::string(nameOf(expected)))
                << size << ": " << c.document.left(size).toStdString() << " (" << cut.whyNotWhole().toStdString() << ")";
            EXPECT_EQ(cut.whyNotWhole().isEmpty(), expected == Verdict::Whole) << size;
            if (expected != Verdict::Whole) {
                EXPECT_EQ(cut.countModules(), 0) << size;
            }
        }
        if (c.misreadFrom == INT_MAX) {
            EXPECT_EQ(moduleNames(ReplyDocument(c.document)), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        }
    }
}

TEST(ReplyDocumentTest, WhyAReplyIsNotWhole)
{
    const struct
    {
        QByteArray bytes;
        Verdict verdict;
        const char *why;
    } cases[] = {
        {"<addons>\n  <addon name=\"A\"/>\n", Verdict::CutShort, "its root element <addons> is never closed"},
        {"<addons>\n  <addon name=\"A\" title=\"A > B", Verdict::CutShort, "it ends inside an attribute value"},
        {"<addons>\n  <addon name=\"A\"", Verdict::CutShort, "it ends inside a start tag"},
        {"<addons>\n  <!-- a comment", Verdict::CutShort, "it ends inside a comment"},
        {"<addons><a><![CDATA[text", Verdict::CutShort, "it ends inside a CDATA section"},
        {"<?xml version=\"1.0\"", Verdict::CutShort, "it ends inside a processing instruction"},
        {"<?xml version=\"1.0\"?>\n", Verdict::CutShort, "it ends before its root element"},
        {"<addons><a></a></addo", Verdict::CutShort, "it ends inside an end tag"},
        {"<addons><", Verdict::CutShort, "it ends inside a tag"},
        {"<!DOCTYPE addons [ <!-- <list> ", Verdict::CutShort, "it ends inside a declaration"},
        // Cut before the first tag, whatever the bytes there.
        {"", Verdict::CutShort, "it ends before its root element"},
        {" \n\t", Verdict::CutShort, "it ends before its root element"},
        {"\xEF\xBB", Verdict::CutShort, "it ends before its root element"},
        {"\n\xEF\xBB\xBF \r\n", Verdict::CutShort, "it ends before its root element"},
        {"502 Bad Gateway", Verdict::Unreadable, "it does not start with XML markup"},
        {"\xEF\xBB\xBF\r\n<addons/>", Verdict::Unreadable,
         "white space stands between its byte-order mark and its first tag, which the updater does not read"},
        {"</addons><addons></addons>", Verdict::Unreadable,
         "it has no root element: an end tag or a tag that cannot be read comes first"},
        {"<?xml version=\"1.0\"?><!-- c --></addons>", Verdict::Unreadable,
         "it has no root element: an end tag or a tag that cannot be read comes first"},
        {"<!--><addons/>--><addons/>", Verdict::Unreadable,
         "a comment before its root element begins with \">\" or \"->\", which the updater reads as the comment's end"},
        {"<addons>" + QByteArray("<a>").repeated(512) + QByteArray("</a>").repeated(512) + "</addons>",
         Verdict::Unreadable, "it nests elements deeper than the 512 levels the updater reads"},
        {"<addons></addons><half", Verdict::Unreadable,
         "its root element ends before the document does: more follows it at byte 17"},
        {"<addons><a></b></c><a/></addons>", Verdict::Unreadable,
         "its root element ends before the document does: more follows it at byte 19"},
        // Neither a second root nor NUL bytes after the root are XML.
        {"<addons><a/></addons>\n<addons><b/></addons>\n", Verdict::Unreadable,
         "its root element ends before the document does: more follows it at byte 22"},
        {QByteArray("<addons><a/></addons>\n\0\0", 24), Verdict::Unreadable,
         "its root element ends before the document does: more follows it at byte 22"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const ReplyDocument reply(c.bytes);
        EXPECT_EQ(nameOf(reply.verdict()), std::string(nameOf(c.verdict)));
        EXPECT_EQ(reply.whyNotWhole().toStdString(), c.why);
        EXPECT_EQ(reply.root(), nullptr);
    }
}

// A whole reply lists at most kMostModules modules, the root's children only; one
// listing more is refused, whatever it offers. A reply that is not whole says that
// first: trying again may help.
TEST(ReplyDocumentTest, AReplyListsAtMostItsMostModules)
{
    const int most = ReplyDocument::kMostModules;
    const QByteArray many = QByteArray("<m/>").repeated(most);
    const struct
    {
        const char *what;
        QByteArray bytes;
        Verdict verdict;
        int modules;
    } cases[] = {
        {"the most", "<r>" + many + "</r>", Verdict::Whole, most},
        {"one more", "<r>" + many + "<m/></r>", Verdict::TooMuch, 0},
        {"one module holding more", "<r><m>" + many + "<m/></m></r>", Verdict::Whole, 1},
        {"one more, cut short", "<r>" + many + "<m/>", Verdict::CutShort, 0},
        {"one more, and markup after the root", "<r>" + many + "<m/></r><m/>", Verdict::Unreadable, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyDocument reply(c.bytes);
        EXPECT_EQ(nameOf(reply.verdict()), std::string(nameOf(c.verdict)));
        EXPECT_EQ(reply.countModules(), c.modules);
        EXPECT_EQ(reply.root() != nullptr, c.verdict == Verdict::Whole);
        if (c.verdict == Verdict::TooMuch) {
            EXPECT_EQ(reply.whyNotWhole().toStdString(),
                      "it lists more than 50000 modules, the most the updater reads from one reply");
        }
    }
}

// count distinct attributes, each written as "name=" and what follows.
QByteArray attributes(int count, const QByteArray &written)
{
    QByteArray out;
    out.reserve(count * (5 + written.size()));
    for (int i = 0; i < count; ++i)
        out += attributeName(i) + '=' + written;
    return out;
}

const QByteArray kModule = "<m name=\"A\"/>";

// The root, or its second module, carries the attributes given.
QByteArray onRoot(const QByteArray &carried)
{
    return "<r " + carried + ">" + kModule + "</r>";
}

QByteArray onModule(const QByteArray &carried)
{
    return "<r>" + kModule + "<m " + carried + "/></r>";
}

// The root and each module carry at most kMostAttrs attributes; a whole reply with
// an element carrying more is refused, and nothing of it is kept.
TEST(ReplyDocumentTest, AnElementCarriesAtMostItsMostAttributes)
{
    const int most = ReplyDocument::kMostAttrs;
    const QString more = QStringLiteral("carries more than 256 attributes, the most the updater reads from one element");
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString why; // empty: whole
    } cases[] = {
        {"the most on the root", onRoot(attributes(most, "\"1\" ")), QString()},
        {"the most on a module", onModule(attributes(most, "\"1\" ")), QString()},
        {"one more on the root", onRoot(attributes(most + 1, "\"1\" ")), QStringLiteral("its root element ") + more},
        {"one more on a module", onModule(attributes(most + 1, "\"1\" ")), QStringLiteral("its module 2 ") + more},
        {"one more without values", onModule(attributes(most + 1, QByteArray())), QStringLiteral("its module 2 ") + more},
        // The first crowded module is named, not the last.
        {"one more on modules 2 and 4",
         onModule(attributes(most + 1, "\"1\" ")).chopped(4) + kModule + "<m " + attributes(most + 1, "\"1\" ") + "/></r>",
         QStringLiteral("its module 2 ") + more},
        // A repeated name is one attribute, as the parser keeps it.
        {"one name repeated", onModule(QByteArray("a=\"1\" ").repeated(10 * most)), QString()},
        {"one more, and markup after the root", onModule(attributes(most + 1, "\"1\" ")) + "<m/>", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyDocument reply(c.bytes);
        if (QByteArray(c.what).endsWith("after the root")) {
            // Not whole first: what it would hold is not judged.
            EXPECT_EQ(nameOf(reply.verdict()), std::string("unreadable"));
            continue;
        }
        EXPECT_EQ(reply.whyNotWhole().toStdString(), c.why.toStdString());
        EXPECT_EQ(nameOf(reply.verdict()), std::string(c.why.isEmpty() ? "whole" : "too much"));
        EXPECT_EQ(reply.root() != nullptr, c.why.isEmpty());
        const bool onRoot = QByteArray(c.what).contains("root");
        EXPECT_EQ(reply.countModules(), c.why.isEmpty() ? (onRoot ? 1 : 2) : 0);
        if (c.why.isEmpty() && !onRoot) {
            EXPECT_EQ(reply.countAttrs(1), QByteArray(c.what).contains("repeated") ? 1 : most);
        }
    }
}

// The library's allocations that are live at once while a reply is read,
// counted through the default manager's observer: the blocks, and the memory
// malloc keeps for them (each block's usable size and malloc's own header
// word). Measured by malloc, never taken from the reading budget's own count,
// so that a budget that undercounts what its blocks take shows here. A block
// the manager resizes could not be followed (its old size is gone by then):
// the reading resizes none.
struct LiveBlocks
{
    static inline long live = 0;
    static inline long peak = 0;
    static inline size_t liveBytes = 0;
    static inline size_t peakBytes = 0;
    static inline long resized = 0;

    LiveBlocks()
    {
        live = peak = resized = 0;
        liveBytes = peakBytes = 0;
        hooks.OnAlloc = [](COB_MemoryMgr *, void *block, size_t, uint32_t) { grow(block); };
        hooks.OnAllocDebug = [](COB_MemoryMgr *, void *block, size_t, uint32_t, const char *, int) { grow(block); };
        hooks.OnRealloc = [](COB_MemoryMgr *, void *old, void *block, size_t, uint32_t) {
            if (!old)
                grow(block);
            else
                ++resized;
        };
        hooks.OnReallocDebug = [](COB_MemoryMgr *, void *old, void *block, size_t, uint32_t, const char *, int) {
            if (!old)
                grow(block);
            else
                ++resized;
        };
        // Told before the block goes, while malloc still knows its size.
        hooks.OnFree = [](COB_MemoryMgr *, void *block, uint32_t) {
            if (block) {
                --live;
                liveBytes -= taken(block);
            }
        };
        hooks.OnTag = [](COB_MemoryMgr *, const char *, void *) {};
        OBMEM_UseDebugger(OBMEM_GetDefaultMgr(), &hooks);
    }
    ~LiveBlocks() { OBMEM_UseDebugger(OBMEM_GetDefaultMgr(), nullptr); }
    static size_t taken(void *block) { return malloc_usable_size(block) + sizeof(size_t); }
    static void grow(void *block)
    {
        if (!block)
            return;
        peak = std::max(peak, ++live);
        liveBytes += taken(block);
        peakBytes = std::max(peakBytes, liveBytes);
    }

    _OBMEM_DebuggerHooks hooks{};
};

// Any reply under the 8 MB cap is read within a bound, whatever one element
// carries: attributes without end, on the root or on a module, with or without
// values, are refused with nothing kept; a value near 8 MB is read whole, and
// costs what a plain one does whatever its characters (references, kept as
// written or not, and text beyond ASCII included). The small form of each shape
// is read whole. What the reading holds is measured as malloc keeps it.
TEST(ReplyDocumentTest, ElementsCarryingAsMuchAs8MBHoldAreReadWithinABound)
{
    // The reply bench holds the whole check to 200 MB; the reading gets half of
    // it. Read without a budget, these elements would hold 130 to 290 MB. The
    // budget stops the nesting at its own 96 MB, which malloc's count bears out
    // only while the budget counts all that its blocks take (without their
    // headers, the nesting holds 120 MB).
    const size_t bound = size_t(100) << 20;
    const int cap = 8 * 1024 * 1024 - 100;
    const int bare = cap / 5;
    const int quoted = cap / 9;
    const int letters = cap - 40;
    // Nested inside one module, every level carrying its share: the parser holds
    // each level's attributes while the levels inside it are read.
    const auto nested = [](int levels, int each) {
        QByteArray out;
        for (int level = 0; level < levels; ++level)
            out += "<n " + attributes(each, QByteArray()) + ">";
        return out + QByteArray("</n>").repeated(levels);
    };
    const auto value = [](const QByteArray &unit, int length) {
        return onModule("v=\"" + unit.repeated(length / unit.size()) + '"');
    };
    const struct
    {
        const char *what;
        QByteArray small;
        QByteArray large;
        const char *verdict; // of the large case
        int valueLength;     // of its value, when whole
    } cases[] = {
        {"bare on the root", onRoot(attributes(8, QByteArray())), onRoot(attributes(bare, QByteArray())), "too much", 0},
        {"bare on a module", onModule(attributes(8, QByteArray())), onModule(attributes(bare, QByteArray())), "too much", 0},
        {"quoted on the root", onRoot(attributes(8, "\"x\" ")), onRoot(attributes(quoted, "\"x\" ")), "too much", 0},
        {"quoted on a module", onModule(attributes(8, "\"x\" ")), onModule(attributes(quoted, "\"x\" ")), "too much", 0},
        {"nested in a module", "<r><m>" + nested(2, 8) + "</m></r>", "<r><m>" + nested(500, (bare - 1000) / 500) + "</m></r>",
         "too much", 0},
        {"a value on the root", onRoot("v=\"x\""), onRoot("v=\"" + QByteArray(letters, 'x') + '"'), "whole", letters},
        // The plain value the next ones are measured against.
        {"a value on a module", onModule("v=\"x\""), value("x", letters), "whole", letters},
        {"a value with a reference", onModule("v=\"&amp;\""),
         onModule("v=\"" + QByteArray(letters - 5, 'x') + "&amp;\""), "whole", letters - 4},
        {"a value of two-byte characters", onModule("v=\"\xC3\xA9\""), value("\xC3\xA9", letters), "whole", letters / 2},
        {"a value of references", onModule("v=\"&lt;\""), value("&lt;", letters), "whole", letters / 4},
        {"a value of references kept as written", onModule("v=\"&x;\""), value("&x;", letters), "whole", letters / 3 * 3},
        {"a value of bare ampersands", onModule("v=\"&\""), value("&", letters), "whole", letters},
    };
    size_t plainValue = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.large.size(), cap + 100);
        const ReplyDocument small(c.small);
        EXPECT_EQ(nameOf(small.verdict()), std::string("whole")) << small.whyNotWhole().toStdString();
        LiveBlocks blocks;
        const ReplyDocument large(c.large);
        const size_t held = LiveBlocks::peakBytes;
        EXPECT_EQ(LiveBlocks::resized, 0);
        EXPECT_LE(held, bound);
        EXPECT_EQ(nameOf(large.verdict()), std::string(c.verdict)) << large.whyNotWhole().toStdString();
        if (std::string(c.verdict) != "whole") {
            EXPECT_EQ(large.root(), nullptr);
            EXPECT_EQ(large.countModules(), 0);
            continue;
        }
        ASSERT_EQ(large.countModules(), c.large.count("<m"));
        const bool onRoot = QByteArray(c.what).contains("root");
        const int length = onRoot ? large.root()->GetAttrValue(COB_ByteStringC("v")).GetLength()
                                  : large.attrValue(1, 0).GetLength();
        EXPECT_EQ(length, c.valueLength);
        if (onRoot)
            continue;
        if (plainValue == 0)
            plainValue = held;
        // A block of the value's bytes and little beside it.
        EXPECT_LE(held, plainValue + plainValue / 16) << plainValue;
    }
}

TEST(ReplyDocumentTest, FilesAreReadAsTheyAreOnDisk)
{
    Sandbox sandbox;
    const QString path = sandbox.base() + QStringLiteral("/reply.xml");
    // A CR in an instruction is the instruction's: a text-mode reading would end it early.
    const QByteArray crs = "<addons>\r\n<addon name=\"A\"/><?x ?\r> <addon name=\"lost\"/> ?><addon name=\"B\"/></addons>";
    ASSERT_TRUE(sandbox.writeFile(path, crs));
    const std::unique_ptr<ReplyDocument> reply = ReplyDocument::readFile(path);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->bytes(), crs);
    EXPECT_EQ(moduleNames(*reply), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ReplyDocument::readFile(path + QStringLiteral(".missing")), nullptr);
}

// What the reading holds at once follows the modules it keeps, never the markup:
// a reply of many or deeply nested elements costs no more than a small one.
TEST(ReplyDocumentTest, TheReadingHoldsNoTree)
{
    const auto peakOf = [](const QByteArray &bytes) {
        LiveBlocks blocks;
        const ReplyDocument reply(bytes);
        EXPECT_NE(reply.verdict(), Verdict::CutShort);
        return LiveBlocks::peak;
    };
    const QByteArray chain = QByteArray("<a>").repeated(500) + QByteArray("</a>").repeated(500);
    const QByteArray flat = "<m name=\"x\"><a/><a/><a/></m>";
    const struct
    {
        const char *what;
        QByteArray unit;
        int times;
    } cases[] = {
        {"chains within the parser's depth", chain, 2},
        {"nesting past it", "<a>", 2000},
        {"flat elements", flat, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const long small = peakOf("<r>" + c.unit.repeated(c.times) + "</r>");
        const long large = peakOf("<r>" + c.unit.repeated(c.times * 100) + "</r>");
        EXPECT_LT(large, small * 2 + 100) << small;
    }
}

} // namespace
