// Whether an update-check reply holds its whole document: a reply cut short
// must never pass for the service's whole answer.

#include "ReplyDocument.h"

#include "CXML_Element.h"
#include "CXML_Parser.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kWhole = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!-- the service's answer -->\n"
                          "<addons scheduleTime=\"2\">\n"
                          "  <addon name=\"A\" description=\"a > b, 'quoted'\" url=\"http://h/A.ozip?x=1&amp;y=2\"/>\n"
                          "  <addon name=\"B\"><note><![CDATA[</addons> is text here]]></note></addon>\n"
                          "  <?pi </addons> ?>\n"
                          "</addons>\n";

TEST(ReplyDocumentTest, WholeDocumentsAndWhatIsNoDocument)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a whole reply", kWhole},
        {"an empty root", "<addons/>"},
        {"a root without children", "\xEF\xBB\xBF  <addons></addons>"},
        // The parser never reads past the root either.
        {"bytes after the root", "<addons></addons><half"},
        // No document at all: the parser's to refuse as an unreadable reply.
        {"nothing", ""},
        {"white space", " \n\t"},
        {"a plain-text error", "502 Bad Gateway"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReplyDocument::whyNotWhole(c.bytes).toStdString(), "");
    }
}

TEST(ReplyDocumentTest, EveryCutOfAWholeReplyIsNamed)
{
    // Every cut before the root's end tag is over leaves the document unfinished.
    const int rootEnd = kWhole.lastIndexOf("</addons>");
    for (int size = 1; size <= rootEnd + 8; ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ReplyDocument::whyNotWhole(kWhole.left(size)).isEmpty()) << kWhole.left(size).toStdString();
    }
    EXPECT_TRUE(ReplyDocument::whyNotWhole(kWhole.left(rootEnd + 9)).isEmpty());

    const struct
    {
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"<addons>\n  <addon name=\"A\"/>\n", "its root element <addons> is never closed"},
        {"<addons>\n  <addon name=\"A\" title=\"A > B", "it ends inside an attribute value"},
        {"<addons>\n  <addon name=\"A\"", "it ends inside a start tag"},
        {"<addons>\n  <!-- a comment", "it ends inside a comment"},
        {"<addons><a><![CDATA[text", "it ends inside a CDATA section"},
        {"<?xml version=\"1.0\"", "it ends inside a processing instruction"},
        {"<?xml version=\"1.0\"?>\n", "it ends before its root element"},
        {"<addons><a></a></addo", "it ends inside an end tag"},
        {"<addons><", "it ends inside a tag"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(ReplyDocument::whyNotWhole(c.bytes).toStdString(), c.why);
    }
}

// The parser's own end, for the table below.
bool parserReadTheRootThrough(const QByteArray &bytes)
{
    CXML_Parser parser(nullptr);
    if (!parser.Init(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())))
        return false;
    delete parser.ParseRoot(false, false, false);
    return parser.GetEnd() == CXML_Parser::End::RootEnd;
}

// Replies cut at every point, with DOCTYPEs whose internal subsets hold markup,
// quotes and brackets: a cut is whole exactly from the root's end on, which is
// where the parser reads the root through; every earlier cut says why not.
TEST(ReplyDocumentTest, EveryCutAgreesWithTheParser)
{
    const QByteArray modules = "  <addon name=\"A\" url=\"http://h/A.ozip\"/>\n"
                               "  <addon name=\"B\" url=\"http://h/B.ozip\"></addon>\n";
    const QByteArray after = "\n<!-- after the root, never read -->\n";
    const struct
    {
        const char *what;
        QByteArray prolog;
        QByteArray root;
    } cases[] = {
        {"no DOCTYPE", "<?xml version=\"1.0\"?>\n", "<addons>\n" + modules + "</addons>"},
        {"a subset whose comment holds an old form of the list",
         "<!DOCTYPE addons [\n  <!-- old form: <list> <addon/> </list> -->\n]>\n",
         "<addons>\n" + modules + "</addons>"},
        {"a subset whose comment holds \"a > <b\"", "<!DOCTYPE addons [ <!-- a > <b --> ]>\n",
         "<addons>\n" + modules + "</addons>"},
        {"a subset with quoted brackets, an instruction and nested brackets",
         "<!DOCTYPE addons [\n  <!ENTITY e \"]> </addons>\">\n  <!ATTLIST addon name CDATA '>'>\n"
         "  <?pi ]> ?>\n  <![IGNORE[ <!ELEMENT x ANY> ]]>\n]>\n",
         "<addons>\n" + modules + "</addons>"},
        {"a DOCTYPE without a subset", "<!DOCTYPE addons PUBLIC \"-//x//DTD y//EN\" \"http://x/y.dtd\">\n",
         "<addons>\n" + modules + "</addons>"},
        {"an empty root after an empty subset", "<!DOCTYPE addons []>", "<addons/>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray document = c.prolog + c.root + after;
        const int rootEnd = c.prolog.size() + c.root.size();
        for (int size = 1; size <= document.size(); ++size) {
            const QByteArray cut = document.left(size);
            const QString why = ReplyDocument::whyNotWhole(cut);
            EXPECT_EQ(why.isEmpty(), size >= rootEnd) << size << ": " << cut.toStdString();
            EXPECT_EQ(why.isEmpty(), parserReadTheRootThrough(cut)) << size << ": " << cut.toStdString();
        }
        // Whole, it is read with every module.
        QString why;
        const std::unique_ptr<CXML_Element> root = ReplyDocument::parse(document, &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->CountChildren(), c.root.count("<addon ") ? 2u : 0u);
    }

    const QByteArray withSubset = "<!DOCTYPE addons [ <!-- old form: <list> ... </list> --> ]>\n<addons>\n" + modules;
    const struct
    {
        QByteArray bytes;
        const char *why;
    } named[] = {
        {withSubset.left(withSubset.indexOf("  <addon name=\"B\"")), "its root element <addons> is never closed"},
        {withSubset.left(withSubset.indexOf("<list>")), "it ends inside a declaration"},
        {"</addons><addons></addons>",
         "it has no root element: an end tag or a tag that cannot be read comes first"},
        {"<?xml version=\"1.0\"?><!-- c --></addons>",
         "it has no root element: an end tag or a tag that cannot be read comes first"},
    };
    for (const auto &c : named) {
        SCOPED_TRACE(c.bytes.toStdString());
        QString why;
        ReplyDocument::parse(c.bytes, &why);
        EXPECT_EQ(why.toStdString(), c.why);
    }
}

TEST(ReplyDocumentTest, FilesAreReadWhole)
{
    Sandbox sandbox;
    const QString path = sandbox.base() + QStringLiteral("/reply.xml");
    ASSERT_TRUE(sandbox.writeFile(path, kWhole));
    EXPECT_TRUE(ReplyDocument::whyFileNotWhole(path).isEmpty());
    ASSERT_TRUE(sandbox.writeFile(path, kWhole.left(kWhole.size() - 4)));
    EXPECT_EQ(ReplyDocument::whyFileNotWhole(path).toStdString(), "it ends inside an end tag");
    EXPECT_TRUE(ReplyDocument::whyFileNotWhole(path + QStringLiteral(".missing")).isEmpty());
}

} // namespace
