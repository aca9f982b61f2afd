#include "ShownText.h"

namespace ShownText {

QString cut(const QString &text, int limit)
{
    Q_ASSERT(limit > 1);
    if (text.size() <= limit)
        return text;
    int keep = limit - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(kMark);
}

QString cut(const std::string &utf8, int limit)
{
    Q_ASSERT(limit > 1);
    // A byte decodes to at most one UTF-16 unit and a valid character of four
    // bytes to two, so (limit + 1) * 4 bytes hold more than `limit` units of any
    // valid text; the start ends before a character's first byte.
    std::size_t bytes = std::size_t(limit + 1) * 4;
    if (utf8.size() <= bytes)
        return cut(QString::fromStdString(utf8), limit);
    while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
        --bytes;
    const QString start = QString::fromUtf8(utf8.data(), int(bytes));
    // Bytes that are no UTF-8 may decode to fewer units: the whole text then.
    return cut(start.size() > limit ? start : QString::fromStdString(utf8), limit);
}

} // namespace ShownText
