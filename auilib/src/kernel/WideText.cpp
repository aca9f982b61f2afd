#include "WideText.h"

#include <limits>
#include <type_traits>

QString WideText::toQString(const std::wstring &text)
{
    // Qt converts wide text through its UTF-32 codec, a byte at a time into a worst-case buffer that
    // is cut down afterwards: about sixty instructions a character, paid by every row of a list
    // filled from wide text. Below the surrogates a character maps to one QChar of the same value;
    // anything else (surrogates, characters beyond the basic plane, a byte order mark, which Qt drops
    // at the start) and the empty text, whose QString Qt makes in a way of its own, are left to Qt.
    using Unit = std::make_unsigned_t<wchar_t>;
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return QString::fromStdWString(text);
    QString result(static_cast<int>(text.size()), Qt::Uninitialized);
    QChar *out = result.data();
    for (const wchar_t c : text) {
        if (static_cast<Unit>(c) >= 0xD800)
            return QString::fromStdWString(text);
        *out++ = QChar(static_cast<ushort>(c));
    }
    return result;
}
