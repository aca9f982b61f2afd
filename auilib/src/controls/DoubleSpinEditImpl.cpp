/*
 * Connects a DoubleSpinEditQt to the control's events. Value changes fire OnValueChanged and arrow
 * steps fire OnArrowValueChanged; in the pica mode the pica versions fire instead, with their
 * values read from the spin box. Turning pica points on swaps in a CustomLineEdit, whose text
 * changes update the spin box's points settings and are emitted again as valueChanged.
 */
#include "DoubleSpinEditImpl.h"

#include "CustomLineEdit.h"

namespace AUILib {

DoubleSpinEdit::impl::impl(DoubleSpinEdit *owner)
    : BaseImplQt(owner)
{
    DoubleSpinEditQt *spin = MakeWidget<DoubleSpinEditQt>(owner);
    Connect(spin, qOverload<double>(&DoubleSpinEditQt::valueChanged), [this](double value) { onValueChanged(value); });
    Connect(spin, &DoubleSpinEditQt::arrowValueChanged,
            [this](double value, double step) { onArrowValueChanged(value, step); });
}

DoubleSpinEdit::impl::~impl() = default;

void DoubleSpinEdit::impl::OnFormLoaded(const FormElement &)
{
    // Passes the step loaded from the form through the spin box's own SetStep, as the control's
    // setters do.
    if (DoubleSpinEditQt *spin = Spin())
        spin->SetStep(spin->singleStep());
}

void DoubleSpinEdit::impl::SupportPicaPoints(bool on)
{
    DoubleSpinEditQt *spin = Spin();
    if (!spin)
        return;
    // The spin box's field is replaced: what that reports waits for the new one.
    EventGate::Hold hold;
    // 'p' separates picas from points, as in 1p6.
    spin->SetDecimalChar('p');
    spin->SetPicaMode(on);
    m_picaEdit = new CustomLineEdit(spin);
    spin->ReplaceLineEdit(m_picaEdit);
    // Connected to the new field, since the old field's signals went with it.
    Connect(m_picaEdit.data(), &QLineEdit::textChanged, [this](const QString &text) { onPicaTextChanged(text); });
    // The new line edit shows the value as the mode writes it.
    spin->setValue(spin->value());
}

void DoubleSpinEdit::impl::onPicaTextChanged(const QString &text)
{
    DoubleSpinEditQt *spin = Spin();
    if (!spin)
        return;
    if (m_picaEdit) {
        QString number = text;
        // A trailing suffix is removed before the text is split.
        if (!spin->suffix().isEmpty() && number.endsWith(spin->suffix()))
            number.chop(spin->suffix().size());
        const QStringList parts = spin->SplitPicaText(number);
        if (!parts.isEmpty()) {
            // A non-empty split gives the points fraction from its fourth part and the digit count
            // from the length of its third.
            spin->SetPointsFraction(parts[3]);
            spin->SetPointsDigits(parts[2].size());
        }
    }
    // Emitted again so that onValueChanged runs; in the pica mode it ignores this number and reads
    // the value from the text.
    emit spin->valueChanged(text.toDouble());
}

void DoubleSpinEdit::impl::onValueChanged(double value)
{
    DoubleSpinEditQt *spin = Spin();
    if (!spin || !spin->PicaMode()) {
        FireState(&DoubleSpinEdit::OnValueChanged, value);
        return;
    }
    PicaPoint typed;
    // Fires only when the current text parses as a pica-point value.
    if (spin->PicaPointOfText(&typed))
        FireState(&DoubleSpinEdit::OnPicaValueChanged, typed);
}

void DoubleSpinEdit::impl::onArrowValueChanged(double value, double step)
{
    DoubleSpinEditQt *spin = Spin();
    if (spin && spin->PicaMode())
        Fire(&DoubleSpinEdit::OnPicaArrowValueChanged, spin->GetPicaPointValue(), step);
    else
        Fire(&DoubleSpinEdit::OnArrowValueChanged, value, step);
}

} // namespace AUILib
