/*
 * Converts between FontData and QFont: ApplyFontData lays only the fields FontData sets over a
 * base font, SetWidgetFontData does that to a widget's own font, and FontDataFromFont reads back
 * the font the system actually matched.
 */
#include "WidgetFonts.h"

#include "WideText.h"

#include <QFontInfo>
#include <QWidget>

#include <algorithm>

namespace AUILib {

QFont ApplyFontData(QFont base, const FontData &data)
{
    // A negative flag leaves the base as it is; any nonzero value means on.
    if (data.bold >= 0)
        base.setWeight(data.bold != 0 ? 75 : 50);
    if (data.italic >= 0)
        base.setStyle(data.italic != 0 ? QFont::StyleItalic : QFont::StyleNormal);
    if (data.underline >= 0)
        base.setUnderline(data.underline != 0);
    // Zero or less keeps the base size; larger sizes are capped at kLargestPointSize.
    if (data.size > 0)
        base.setPointSizeF(std::min(static_cast<double>(data.size), kLargestPointSize));
    if (!data.faceName.empty())
        base.setFamily(WideText::toQString(data.faceName));
    return base;
}

void SetWidgetFontData(QWidget *widget, const FontData &data)
{
    if (widget)
        widget->setFont(ApplyFontData(widget->font(), data));
}

FontData FontDataFromFont(const QFont &font, int boldFrom)
{
    const QFontInfo info(font);
    FontData data;
    data.faceName = info.family().toStdWString();
    data.size = info.pointSizeF();
    // Bold when the matched weight reaches boldFrom: with boldFrom 75, weight 63 gives 0.
    data.bold = info.weight() >= boldFrom ? 1 : 0;
    data.italic = info.italic() ? 1 : 0;
    data.underline = info.underline() ? 1 : 0;
    return data;
}

} // namespace AUILib
