#pragma once

#include <QString>

#include <string>

// Wide text, as the toolkit's callers hand it over, into Qt's.
namespace WideText {

// Exactly what QString::fromStdWString makes of the text, at a fraction of its cost for text
// below the surrogates, which is nearly all text.
QString toQString(const std::wstring &text);

} // namespace WideText
