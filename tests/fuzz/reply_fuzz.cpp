// Fuzz target of the update check's reading of its reply: any bytes are read once into a verdict, the
// root and the modules' attributes. The modules are the root's child elements as the parser's whole
// tree holds them, attribute for attribute; nothing of a reply that is not whole is kept; a whole reply
// is whole exactly from its root's end on: the same bytes cut one byte earlier are cut short, and
// markup added after them makes the document go on past the root.

#include "CXML_Element.h"
#include "ReplyDocument.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Verdict = ReplyDocument::Verdict;

// The reply's modules against the root's child elements in the parser's whole tree.
bool SameModules(const ReplyDocument& reply, const QByteArray& bytes)
{
    CXML_Element* tree = CXML_Element::Parse(bytes.constData(), size_t(bytes.size()));
    if (!tree)
        return reply.countModules() == 0;
    int module = 0;
    bool same = true;
    for (unsigned i = 0; i < tree->CountChildren() && same; ++i) {
        const CXML_Element* child = tree->GetElement(i);
        if (!child)
            continue;
        if (module >= reply.countModules() || reply.countAttrs(module) != child->CountAttrs()) {
            same = false;
            break;
        }
        for (int a = 0; a < child->CountAttrs(); ++a) {
            const CXML_AttrItem& item = child->GetAttrMap().GetAt(a);
            same = same && reply.attrName(module, a) == COB_ByteStringC(item.m_AttrName) &&
                   reply.attrValue(module, a) == COB_WideStringC(item.m_Value);
        }
        ++module;
    }
    same = same && module == reply.countModules() && reply.root()->CountAttrs() == tree->CountAttrs();
    delete tree;
    return same;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const ReplyDocument reply(bytes);
    if (reply.bytes() != bytes || reply.whyNotWhole().isEmpty() != (reply.verdict() == Verdict::Whole))
        __builtin_trap();
    if (reply.verdict() != Verdict::Whole) {
        if (reply.root() || reply.countModules() != 0)
            __builtin_trap();
        return 0;
    }
    if (!reply.root() || !SameModules(reply, bytes))
        __builtin_trap();

    // Where the root ends, by the parser: the reading of a whole reply stops there.
    int64_t rootEnd = -1;
    delete CXML_Element::Parse(bytes.constData(), size_t(bytes.size()), false, &rootEnd);
    if (rootEnd <= 0 || rootEnd > int64_t(size))
        __builtin_trap();
    if (ReplyDocument(bytes.left(int(rootEnd) - 1)).verdict() != Verdict::CutShort)
        __builtin_trap();
    if (ReplyDocument(bytes.left(int(rootEnd))).verdict() != Verdict::Whole)
        __builtin_trap();
    // A tag right after the root is the document going on, unless what stood there leaves it inside
    // a comment or an instruction.
    const QByteArray tail = bytes.mid(int(rootEnd));
    if (!tail.contains("<!--") && !tail.contains("<?") &&
        ReplyDocument(bytes + "<more/>").verdict() != Verdict::Unreadable)
        __builtin_trap();
    return 0;
}
