/*
 * Backs the check box control with a CheckBoxQt widget, passing each setter on to it and answering
 * each getter with unchecked or empty text when there is no widget. A click fires OnClicked.
 */
#include "CheckBoxImpl.h"

#include "AUILibUtils.h"
#include "SizeBound.h"
#include "WideText.h"

#include <QString>

namespace AUILib {

CheckBox::impl::impl(CheckBox *owner)
    : BaseImplQt(owner)
{
    auto *box = MakeWidget<CheckBoxQt>();
    // Qt emits clicked for the user's clicks but not for setCheckState, so SetCheck does not fire
    // OnClicked.
    Connect(box, &QAbstractButton::clicked, [this] { Fire(&CheckBox::OnClicked); });
}

CheckBox::impl::~impl() = default;

void CheckBox::impl::SetCheck(CheckBoxStates state)
{
    auto *box = WidgetAs<CheckBoxQt>();
    if (!box)
        return;
    // A two-state box refuses the indeterminate state and keeps its current one.
    if (!box->isTristate() && state == CheckBoxIndeterminate)
        return;
    box->setCheckState(AUILibUtils::ChBStateToQtChBState(state));
}

CheckBoxStates CheckBox::impl::GetCheck() const
{
    auto *box = WidgetAs<CheckBoxQt>();
    return box ? AUILibUtils::QtChBStateToChBState(box->checkState()) : CheckBoxUnchecked;
}

void CheckBox::impl::SetTristate(bool tristate)
{
    if (auto *box = WidgetAs<CheckBoxQt>())
        box->setTristate(tristate);
}

void CheckBox::impl::SetText(const std::wstring &text)
{
    auto *box = WidgetAs<CheckBoxQt>();
    if (!box)
        return;
    // The text is set inside a programmatic-update scope that lasts until setText returns.
    const ProgrammaticUpdateScope programmatic(*this);
    box->setText(WideText::toQString(text));
}

std::wstring CheckBox::impl::GetText() const
{
    auto *box = WidgetAs<CheckBoxQt>();
    return box ? box->text().toStdWString() : std::wstring();
}

void CheckBox::impl::SetWrap(bool wrap)
{
    if (auto *box = WidgetAs<CheckBoxQt>())
        box->SetWrap(wrap);
}

void CheckBox::impl::SetMinimumHeight(unsigned int height)
{
    // The height goes through SizeBound::Height before it reaches the widget.
    if (auto *box = WidgetAs<CheckBoxQt>())
        box->setMinimumHeight(SizeBound::Height(height));
}

} // namespace AUILib
