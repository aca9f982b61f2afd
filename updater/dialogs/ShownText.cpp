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

QString start(std::string_view utf8, int limit)
{
    Q_ASSERT(limit > 1);
    // A valid character of four bytes decodes to two UTF-16 units and any other
    // to one; a byte that is no UTF-8 decodes to a replacement character of its
    // own. So (limit + 1) * 4 bytes, less the three a cut before a character's
    // first byte may give back, hold more than `limit` units of any bytes.
    const std::size_t bytes = std::size_t(limit + 1) * 4;
    if (utf8.size() <= bytes)
        return QString::fromUtf8(utf8.data(), int(utf8.size()));
    const auto continues = [&utf8](std::size_t at) { return (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80; };
    // A character's first byte lies at most three bytes back; beyond that the
    // bytes continue no character, and any cut among them splits none.
    std::size_t end = bytes;
    while (end > bytes - 3 && continues(end))
        --end;
    if (continues(end))
        end = bytes;
    return QString::fromUtf8(utf8.data(), int(end));
}

QString cut(std::string_view utf8, int limit)
{
    return cut(start(utf8, limit), limit);
}

} // namespace ShownText
