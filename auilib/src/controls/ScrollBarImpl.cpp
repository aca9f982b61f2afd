/*
 * Backs a ScrollBar with a ScrollBarQt widget, whose value changes go out as OnValueChanged state.
 * Page, line and range settings pass through SliderSteps, which Apply runs again on the widget
 * once the form has loaded. Setters do nothing, and GetValue reads 0, when there is no widget.
 */
#include "ScrollBarImpl.h"

#include "SliderSteps.h"
#include "WidgetColors.h"

namespace AUILib {

ScrollBar::impl::impl(ScrollBar *owner)
    : BaseImplQt(owner)
{
    ScrollBarQt *bar = MakeWidget<ScrollBarQt>();
    Connect(bar, &QAbstractSlider::valueChanged, [this](int value) { FireState(&ScrollBar::OnValueChanged, value); });
    // The page step starts at 1 until a page size is set.
    bar->setPageStep(1);
}

ScrollBar::impl::~impl() = default;

void ScrollBar::impl::SetPageSize(int size)
{
    SliderSteps::SetPageStep(WidgetAs<QAbstractSlider>(), size);
}

void ScrollBar::impl::SetLineSize(int size)
{
    SliderSteps::SetSingleStep(WidgetAs<QAbstractSlider>(), size);
}

void ScrollBar::impl::SetRange(int min, int max)
{
    SliderSteps::SetRange(WidgetAs<QAbstractSlider>(), min, max);
}

void ScrollBar::impl::SetValue(int value)
{
    if (auto *bar = WidgetAs<QAbstractSlider>())
        bar->setValue(value);
}

int ScrollBar::impl::GetValue() const
{
    const auto *bar = WidgetAs<QAbstractSlider>();
    return bar ? bar->value() : 0;
}

void ScrollBar::impl::SetBackgroundColor(int rgb)
{
    QWidget *bar = WidgetAs<QAbstractSlider>();
    if (!bar)
        return;
    // The color is stored only when the widget exists, so a call made without one leaves the
    // earlier value in place.
    m_backgroundColor = rgb;
    SetPaletteColor(bar, bar->backgroundRole(), RGBColor(rgb), true);
}

void ScrollBar::impl::OnFormLoaded(const FormElement &)
{
    SliderSteps::Apply(WidgetAs<QAbstractSlider>());
}

} // namespace AUILib
