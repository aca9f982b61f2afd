#pragma once

#include <QString>
#include <string_view>

// What a window shows of a text it did not write: a module's title, name,
// version, description or tip from the update service's reply. A reply may
// hold megabytes in any one value, and Qt lays out whatever a widget is given
// on the window's thread (minutes for a description of 7 MB). So every such
// text reaches a widget cut to a length a person can read, ending in kMark
// where it was cut; the module records keep the whole values for the install
// (a log line quotes them cut too, with their length: CUP_Log::Quote).
namespace ShownText {

// A title, name or version: one line of a row or a label.
inline constexpr int kLineLength = 300;
// A description or a tip: a text box's few screens.
inline constexpr int kTextLength = 5000;
// Where a text was cut: a horizontal ellipsis.
inline constexpr char16_t kMark = 0x2026;

// The text as it is when it has at most `limit` UTF-16 units (limit > 1);
// otherwise its start and kMark, `limit` units in all, or one fewer where the
// last would have split a surrogate pair.
QString cut(const QString &text, int limit);
// The start of a UTF-8 text that can be shown cut to `limit` units: the
// whole text, or a start of more than `limit` units where the text is longer.
// No shown unit takes more than four bytes, so no byte past the first
// (limit + 1) * 4 + 1 is read, whatever the bytes are.
QString start(std::string_view utf8, int limit);
// The same cut from UTF-8, decoding only that start.
QString cut(std::string_view utf8, int limit);

inline QString line(const QString &text) { return cut(text, kLineLength); }
inline QString line(std::string_view utf8) { return cut(utf8, kLineLength); }
inline QString text(const QString &text) { return cut(text, kTextLength); }
inline QString text(std::string_view utf8) { return cut(utf8, kTextLength); }

} // namespace ShownText
