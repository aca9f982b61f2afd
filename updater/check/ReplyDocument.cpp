#include "ReplyDocument.h"

#include "COB_MemoryMgr.h"
#include "CXML_AttrMap.h"
#include "CXML_Element.h"
#include "CXML_Parser.h"

#include <QFile>

#include <algorithm>

namespace {

// The longest element name a log line repeats.
const int kMaxLoggedName = 64;

QString endsInside(const char *what)
{
    return QStringLiteral("it ends inside %1").arg(QLatin1String(what));
}

// Why a parse that stopped short of the root's end is not whole.
QString whyCut(CXML_Parser::End end, const CXML_Element *root)
{
    using End = CXML_Parser::End;
    switch (end) {
    case End::RootEnd:
    case End::NoRoot:
        break;
    case End::BeforeRoot:
        return QStringLiteral("it ends before its root element");
    case End::InTag:
        return endsInside("a tag");
    case End::InStartTag:
        return endsInside("a start tag");
    case End::InAttrValue:
        return endsInside("an attribute value");
    case End::InContent:
        break;
    case End::InEndTag:
        return endsInside("an end tag");
    case End::InComment:
        return endsInside("a comment");
    case End::InCData:
        return endsInside("a CDATA section");
    case End::InInstruction:
        return endsInside("a processing instruction");
    case End::InDeclaration:
        return endsInside("a declaration");
    }
    const COB_ByteString name = root ? root->GetTagName(true) : COB_ByteString();
    return QStringLiteral("its root element <%1> is never closed").arg(QString::fromUtf8(name.c_str(), qMin(name.GetLength(), kMaxLoggedName)));
}

// The white space the parser passes over before the first tag.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// XML's white space, the only bytes that may stand beside the markup after the root.
bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True when rest is a proper beginning of whole (the bytes stop before it is complete).
bool beginsOnly(const QByteArray &rest, const QByteArray &whole)
{
    return rest.size() < whole.size() && whole.startsWith(rest);
}

} // namespace

// Takes each module as the parser finishes it: its attributes are kept, the element goes.
class ReplyDocument::ModuleSink : public CXML_ElementSink
{
public:
    explicit ModuleSink(ReplyDocument &reply) : m_reply(reply) {}

    void TakeElement(CXML_Element *element) override
    {
        const std::unique_ptr<CXML_Element, ElementRelease> owned(element);
        // Counted to one past the most a reply may list, which refuses the reply:
        // nothing of that one or of those after it is kept, nor of those after one
        // that carries more attributes than a module may.
        if (m_reply.m_listed > kMostModules)
            return;
        ++m_reply.m_listed;
        if (m_reply.m_listed > kMostModules || m_reply.m_crowded)
            return;
        const CXML_AttrMap &attrs = element->GetAttrMap();
        if (attrs.GetSize() > kMostAttrs) {
            m_reply.m_crowded = m_reply.m_listed;
            return;
        }
        for (int i = 0; i < attrs.GetSize(); ++i) {
            const CXML_AttrItem &item = attrs.GetAt(i);
            const COB_ByteStringC name(item.m_AttrName);
            const COB_WideStringC value(item.m_Value);
            m_reply.m_attrs.push_back(
                {int(m_reply.m_names.size()), name.GetLength(), int(m_reply.m_values.size()), value.GetLength()});
            m_reply.m_names.insert(m_reply.m_names.end(), name.GetCStr(), name.GetCStr() + name.GetLength());
            m_reply.m_values.insert(m_reply.m_values.end(), value.GetPtr(), value.GetPtr() + value.GetLength());
        }
        m_reply.m_moduleStart.push_back(int(m_reply.m_attrs.size()));
    }

private:
    ReplyDocument &m_reply;
};

ReplyDocument::ReplyDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    read();
    if (m_verdict == Verdict::Whole)
        return;
    // Nothing of a reply that is not whole is judged.
    m_root.reset();
    m_attrs = {};
    m_moduleStart = {0};
    m_names = {};
    m_values = {};
}

ReplyDocument::~ReplyDocument() = default;

void ReplyDocument::ElementRelease::operator()(CXML_Element *element) const
{
    if (!element)
        return;
    _IOB_Allocator *allocator = element->GetAllocator();
    element->~CXML_Element();
    OBMEM_AllocatorFree(allocator, element);
}

std::unique_ptr<ReplyDocument> ReplyDocument::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<ReplyDocument>(file.readAll());
}

COB_ByteStringC ReplyDocument::attrName(int module, int index) const
{
    const Attr &attr = m_attrs[size_t(m_moduleStart[module] + index)];
    return COB_ByteStringC(m_names.data() + attr.nameAt, attr.nameLength);
}

COB_WideStringC ReplyDocument::attrValue(int module, int index) const
{
    const Attr &attr = m_attrs[size_t(m_moduleStart[module] + index)];
    return COB_WideStringC(m_values.data() + attr.valueAt, attr.valueLength);
}

void ReplyDocument::read()
{
    CXML_Parser parser(m_budget.allocator());
    if (!parser.Init(reinterpret_cast<const uint8_t *>(m_bytes.constData()), size_t(m_bytes.size()))) {
        judgeWhatComesFirst();
        return;
    }
    // Sized for the most the bytes can hold: capacity never written to costs no
    // memory, and the runs are never copied as they grow.
    const size_t size = size_t(m_bytes.size());
    m_names.reserve(size);
    m_values.reserve(size);
    m_attrs.reserve(size / 4);
    m_moduleStart.reserve(std::min(size / 4, size_t(kMostModules)) + 1);
    ModuleSink sink(*this);
    parser.SetElementSink(&sink, 1);
    m_root.reset(parser.ParseRoot(false, false, false));
    // A reading that was refused memory kept less than the document holds, and
    // may have parted from its markup where it did: nothing else of it is judged.
    if (m_budget.exceeded()) {
        m_verdict = Verdict::TooMuch;
        m_why = QStringLiteral("reading it takes more than the %1 MB the updater gives one reply: its elements "
                               "carry more attributes than the updater reads")
                    .arg(kMostReadingBytes >> 20);
        return;
    }
    if (parser.RefusedLevel()) {
        m_why = QStringLiteral("it nests elements deeper than the 512 levels the updater reads");
        return;
    }
    if (parser.EndedCommentEarly()) {
        m_why = QStringLiteral("a comment before its root element begins with \">\" or \"->\", which the updater "
                               "reads as the comment's end");
        return;
    }
    const CXML_Parser::End end = parser.GetEnd();
    if (end == CXML_Parser::End::NoRoot) {
        m_why = QStringLiteral("it has no root element: an end tag or a tag that cannot be read comes first");
        return;
    }
    if (end != CXML_Parser::End::RootEnd) {
        m_verdict = Verdict::CutShort;
        m_why = whyCut(end, m_root.get());
        return;
    }
    judgeWhatFollowsTheRoot(size_t(parser.GetOffset()));
    if (m_verdict != Verdict::Whole)
        return;
    m_why = whyTooMuch();
    if (!m_why.isEmpty())
        m_verdict = Verdict::TooMuch;
}

QString ReplyDocument::whyTooMuch() const
{
    const QString most = QStringLiteral("more than %1 attributes, the most the updater reads from one element")
                             .arg(kMostAttrs);
    if (m_root && m_root->CountAttrs() > kMostAttrs)
        return QStringLiteral("its root element carries ") + most;
    if (m_crowded)
        return QStringLiteral("its module %1 carries ").arg(m_crowded) + most;
    if (m_listed > kMostModules)
        return QStringLiteral("it lists more than %1 modules, the most the updater reads from one reply")
            .arg(kMostModules);
    return QString();
}

// The parser takes only ASCII white space, then "<" or a byte-order mark directly
// before it. What it refuses is either the beginning of a document cut before its
// first tag or no document it reads at all.
void ReplyDocument::judgeWhatComesFirst()
{
    int at = 0;
    while (at < m_bytes.size() && isAsciiSpace(m_bytes[at]))
        ++at;
    QByteArray rest = m_bytes.mid(at);
    for (const QByteArray &mark : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")}) {
        if (beginsOnly(rest, mark))
            rest.clear();
        else if (rest.startsWith(mark))
            rest.remove(0, mark.size());
        else
            continue;
        int markup = 0;
        while (markup < rest.size() && isAsciiSpace(rest[markup]))
            ++markup;
        if (markup > 0 && markup < rest.size() && rest[markup] == '<') {
            m_why = QStringLiteral("white space stands between its byte-order mark and its first tag, which the "
                                   "updater does not read");
            return;
        }
        rest = rest.mid(markup);
        break;
    }
    if (rest.isEmpty()) {
        m_verdict = Verdict::CutShort;
        m_why = QStringLiteral("it ends before its root element");
        return;
    }
    m_why = QStringLiteral("it does not start with XML markup");
}

// The parser never reads past the root. After it a document holds only white
// space, comments and processing instructions (or a beginning of one, cut); markup
// or text there is the document going on where the parser saw the root closed.
void ReplyDocument::judgeWhatFollowsTheRoot(size_t rootEnd)
{
    const char *bytes = m_bytes.constData();
    size_t at = rootEnd;
    const size_t size = size_t(m_bytes.size());
    while (at < size) {
        if (isXmlSpace(bytes[at])) {
            ++at;
            continue;
        }
        const QByteArray rest = QByteArray::fromRawData(bytes + at, int(size - at));
        const char *close = rest.startsWith("<!--") ? "-->" : rest.startsWith("<?") ? "?>" : nullptr;
        if (close) {
            const int found = rest.indexOf(close, close[0] == '-' ? 4 : 2);
            if (found < 0)
                break;
            at += size_t(found) + qstrlen(close);
            continue;
        }
        if (beginsOnly(rest, "<!--") || beginsOnly(rest, "<?"))
            break;
        m_why = QStringLiteral("its root element ends before the document does: more follows it at byte %1").arg(at);
        return;
    }
    m_verdict = Verdict::Whole;
}
