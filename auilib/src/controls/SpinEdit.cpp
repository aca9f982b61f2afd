/*
 * The public side of the spin edit: each call finds the SpinEditQt widget through the impl and
 * forwards to it, converting wide strings to and from QString. Create records the parent window
 * and then gives the parent to the impl. With no widget, setters do nothing and getters return 0
 * or an empty string.
 */
#include "SpinEdit.h"

#include "SpinEditImpl.h"
#include "WideText.h"

#include <QString>

namespace AUILib {

SpinEdit::SpinEdit()
    : m_impl(MakeImpl<impl>(this))
{
    SetControlKind(ControlKindSpinEdit);
}

SpinEdit::~SpinEdit() = default;

bool SpinEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->SetParent(parent);
}

std::shared_ptr<BaseImpl> SpinEdit::GetBaseImpl() const { return m_impl; }

void SpinEdit::SetRange(long long first, long long second)
{
    // The widget sorts the two ends, so SetRange(10, 1) gives a range from 1 to 10.
    if (SpinEditQt *spin = m_impl->Spin())
        spin->SetRange(first, second);
}

long long SpinEdit::GetValue()
{
    SpinEditQt *spin = m_impl->Spin();
    return spin ? spin->GetValue() : 0;
}

void SpinEdit::SetValue(long long value)
{
    if (SpinEditQt *spin = m_impl->Spin())
        spin->SetValue(value);
}

void SpinEdit::SetStep(long long step)
{
    if (SpinEditQt *spin = m_impl->Spin())
        spin->setSingleStep(step);
}

void SpinEdit::SetSuffix(std::wstring suffix)
{
    if (SpinEditQt *spin = m_impl->Spin())
        spin->setSuffix(WideText::toQString(suffix));
}

std::wstring SpinEdit::GetSuffix()
{
    SpinEditQt *spin = m_impl->Spin();
    return spin ? spin->suffix().toStdWString() : std::wstring();
}

void SpinEdit::SetBalloonNaNtext(const std::wstring &first, const std::wstring &second)
{
    if (SpinEditQt *spin = m_impl->Spin())
        spin->SetBalloonNaNtext(WideText::toQString(first), WideText::toQString(second));
}

void SpinEdit::LastValidValueCorrection(bool correct)
{
    if (SpinEditQt *spin = m_impl->Spin())
        spin->SetLastValidValueCorrection(correct);
}

// The border radius is accepted and ignored.
void SpinEdit::SetBorderRadius(int) {}

} // namespace AUILib
