#pragma once

#include "COB_ByteStringC.h"
#include "COB_WideStringC.h"
#include "ReadingBudget.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CXML_Element;

// The update-check reply, read once: whether it holds its XML document whole, its
// root element's attributes, and each module's (each child element of the root).
// The bytes judged are the bytes read, so no second reading can see another list.
//
// The XML parser is tolerant: it builds what it can of a document that is cut
// short, so a reply that lost its end (a connection closed early, a chunked body
// whose framing broke, which Qt ends without an error) would be judged as if it
// were the service's whole answer, offering its first modules and silently
// dropping the rest. Nor does it read every document as its markup says: it
// takes no white space between a byte-order mark and the root, ends a comment
// before the root whose text begins with ">" or "->" at its own opening dashes,
// reads a tag past its 512 levels as text (whose end tags then close the root
// early), and never looks past the root. Where it did not read the root whole
// and as sent, the reply is not whole: the parser itself says where it stopped
// and where its reading parted from the markup; what follows the root must be
// nothing but white space, comments and processing instructions.
//
// Only the root and the modules' attributes are kept, never the tree: the
// reading costs memory in proportion to those, whatever the reply's markup. A
// whole reply listing more modules than kMostModules, or whose root or one of
// whose modules carries more attributes than kMostAttrs, is refused, and what the
// reading keeps stops growing there. The parser itself holds a tag's attributes
// until the tag ends, whatever their number: its reading holds at most
// kMostReadingBytes at once, and a reply whose reading needs more is refused too.
class ReplyDocument
{
public:
    enum class Verdict
    {
        Whole,
        // The bytes end before the document does: trying again may help.
        CutShort,
        // The bytes hold no document the parser reads whole and as sent.
        Unreadable,
        // The document is whole but holds more than the updater reads: more
        // modules than kMostModules, a root or module carrying more attributes
        // than kMostAttrs, or more than its reading may hold at once.
        TooMuch,
    };

    // The most modules one reply may list. The service's largest replies list
    // some 20,000. Each module costs its judgement up to some 15 µs and a record
    // of about 1 KB, which an offered one keeps; 8 MB of short elements could list
    // two million, and every one offered they would hold close to half a gigabyte.
    static constexpr int kMostModules = 50000;
    // The most attributes the root or one module may carry. The service's root
    // carries up to three the updater reads, each module some ten of the 27 it
    // reads; nothing bounds them in XML, and 8 MB of attributes without a value
    // are 1.7 million.
    static constexpr int kMostAttrs = 256;
    // The most the parser's reading of one reply may hold at once. A value of 8 MB
    // takes 32 MB as wide characters, whatever its characters; elements carrying
    // at most kMostAttrs each hold little beside it.
    static constexpr size_t kMostReadingBytes = size_t(96) << 20;

    explicit ReplyDocument(QByteArray bytes);
    ~ReplyDocument();
    ReplyDocument(const ReplyDocument &) = delete;
    ReplyDocument &operator=(const ReplyDocument &) = delete;

    // A file's bytes as they are on disk; null when the file cannot be opened.
    static std::unique_ptr<ReplyDocument> readFile(const QString &path);

    Verdict verdict() const { return m_verdict; }
    // Why the reply is not whole, or is refused, in words for the log; empty when
    // it is whole.
    QString whyNotWhole() const { return m_why; }
    const QByteArray &bytes() const { return m_bytes; }

    // The root element with its attributes (null when none was read); its child
    // elements are not in it but below.
    CXML_Element *root() const { return m_root.get(); }
    // The root's child elements in document order, each by its attributes: the
    // local name and the value as the parser read them.
    int countModules() const { return int(m_moduleStart.size()) - 1; }
    int countAttrs(int module) const { return m_moduleStart[module + 1] - m_moduleStart[module]; }
    COB_ByteStringC attrName(int module, int index) const;
    COB_WideStringC attrValue(int module, int index) const;
    // The most the parser's reading held at once, in bytes.
    size_t readingPeak() const { return m_budget.peak(); }

private:
    class ModuleSink;
    // Destroys an element the parser made with the budget's allocator.
    struct ElementRelease
    {
        void operator()(CXML_Element *element) const;
    };

    void read();
    // Why a whole reply is refused, or empty.
    QString whyTooMuch() const;
    void judgeWhatComesFirst();
    void judgeWhatFollowsTheRoot(size_t rootEnd);

    QByteArray m_bytes;
    Verdict m_verdict = Verdict::Unreadable;
    QString m_why;
    // Before the root, whose blocks it holds.
    ReadingBudget m_budget{kMostReadingBytes};
    std::unique_ptr<CXML_Element, ElementRelease> m_root;
    // Every module's attributes one after another: the offsets of names and
    // values in the two runs, and where each module's attributes start (one
    // entry more than there are modules).
    struct Attr
    {
        int nameAt;
        int nameLength;
        int valueAt;
        int valueLength;
    };
    std::vector<Attr> m_attrs;
    std::vector<int> m_moduleStart{0};
    // Every module the root holds, also those past kMostModules, whose attributes
    // are not kept.
    int m_listed = 0;
    // The first module carrying more than kMostAttrs (counted from 1; 0: none):
    // neither its attributes nor those of the modules after it are kept.
    int m_crowded = 0;
    std::vector<char> m_names;
    std::vector<wchar_t> m_values;
};
