#include "TextEdits.h"

#include <QTextDocument>

#include <algorithm>

namespace AUILib {

QTextCursor SelectCharacters(QTextCursor cursor, long long start, long long end)
{
    cursor.clearSelection();
    if (!cursor.document())
        return cursor;
    const long long length = cursor.document()->characterCount() - 1;
    if (end == -1)
        end = length;
    if (start < 0 || end < 0)
        return cursor;
    start = std::min(start, length);
    end = std::min(end, length);
    cursor.setPosition(static_cast<int>(start));
    // The end is set as a position, not reached by moving right character by
    // character: a move is visual (it goes backwards in right-to-left text),
    // steps over a surrogate pair as one, and measures the whole line again
    // at every step, which takes minutes on a long line.
    if (start < end)
        cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace AUILib
