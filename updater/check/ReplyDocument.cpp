#include "ReplyDocument.h"

#include "CXML_Element.h"
#include "CXML_Parser.h"

#include <QFile>

namespace {

// The longest element name a log line repeats.
const int kMaxLoggedName = 64;

QString endsInside(const char *what)
{
    return QStringLiteral("it ends inside %1").arg(QLatin1String(what));
}

QString why(CXML_Parser::End end, const CXML_Element *root)
{
    using End = CXML_Parser::End;
    switch (end) {
    case End::RootEnd:
        return QString();
    case End::NoRoot:
        return QStringLiteral("it has no root element: an end tag or a tag that cannot be read comes first");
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

} // namespace

std::unique_ptr<CXML_Element> ReplyDocument::parse(const QByteArray &bytes, QString *whyNotWhole)
{
    whyNotWhole->clear();
    CXML_Parser parser(nullptr);
    if (!parser.Init(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())))
        return nullptr;
    std::unique_ptr<CXML_Element> root(parser.ParseRoot(false, false, false));
    *whyNotWhole = why(parser.GetEnd(), root.get());
    return root;
}

QString ReplyDocument::whyNotWhole(const QByteArray &bytes)
{
    QString why;
    parse(bytes, &why);
    return why;
}

QString ReplyDocument::whyFileNotWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return whyNotWhole(file.readAll());
}
