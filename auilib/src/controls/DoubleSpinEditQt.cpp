/*
 * A QDoubleSpinBox that can show its value with a chosen decimal character instead of the
 * locale's, or in pica mode as picas and points such as 1p6.00. In pica mode the box's value is
 * the picas and whole points written as a decimal (1p10 is 1.10). m_pointsDigits and
 * m_pointsFraction keep the points' digit count and fraction, so textFromValue rebuilds the same
 * text. SplitPicaText parses both forms, and the pica setters, getters and stepBy all go through
 * it. Arrow presses and keys that leave the value at a bound still emit arrowValueChanged with a
 * change of 0.
 */
#include "DoubleSpinEditQt.h"

#include "CustomLineEdit.h"
#include "DoubleSpinEdit.h"
#include "InputHold.h"
#include "WidgetDeletion.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegExp>
#include <QStyle>
#include <QStyleOptionSpinBox>

// Qt deletes a spin box's replaced line edit at once; only its private data
// lets the old one go later instead.
#include <private/qabstractspinbox_p.h>

#include <cmath>

namespace AUILib {

namespace {

// What QString::number writes and QString::toDouble reads, whatever the
// locale; pica texts use it between the points and their fraction.
const QChar kNumberPoint = QLatin1Char('.');

// Takes the line edit out of the spin box's hands, so that setLineEdit
// deletes nothing. Not checked by the sanitizers' type check, which would need
// the type information of Qt's private class, and Qt does not export it.
__attribute__((no_sanitize("vptr"))) void forgetLineEdit(QAbstractSpinBox *spin)
{
    static_cast<QAbstractSpinBoxPrivate *>(QObjectPrivate::get(spin))->edit = nullptr;
}

} // namespace

// m_step keeps the step the box starts with; stepBy puts it back whenever singleStep() has been
// changed since.
DoubleSpinEditQt::DoubleSpinEditQt(DoubleSpinEdit *owner, QWidget *parent)
    : QDoubleSpinBox(parent)
    , m_owner(owner)
    , m_step(singleStep())
{
}

DoubleSpinEditQt::~DoubleSpinEditQt() = default;

void DoubleSpinEditQt::SetBalloonNaNtext(const QString &first, const QString &second)
{
    m_balloonText = first;
    m_balloonText2 = second;
}

// A digit is ignored as a decimal char; a zero char turns the custom char off, and textFromValue
// then uses Qt's own text. The value is set again so its text is written with the new char.
void DoubleSpinEditQt::SetDecimalChar(char decimal)
{
    if (decimal >= '0' && decimal <= '9')
        return;
    m_decimalChar = decimal;
    setValue(value());
}

// Nothing happens for a null field or the one already in place. The old field is silenced and
// disconnected so none of its signals reach this box. forgetLineEdit must come before setLineEdit,
// or setLineEdit deletes the old field at once instead of through WidgetDeletion::Later.
void DoubleSpinEditQt::ReplaceLineEdit(QLineEdit *edit)
{
    QLineEdit *old = lineEdit();
    if (!edit || edit == old)
        return;
    if (old) {
        old->blockSignals(true);
        QObject::disconnect(old, nullptr, this, nullptr);
        old->hide();
        // Out of the spin box, where only the new field is to be found.
        old->setParent(nullptr);
        forgetLineEdit(this);
        WidgetDeletion::Later(old);
    }
    setLineEdit(edit);
}

QString DoubleSpinEditQt::withoutSuffix(QString text) const
{
    if (!suffix().isEmpty() && text.endsWith(suffix()))
        text.chop(suffix().size());
    return text;
}

// The bound is written with decimals() digits and the locale's point, as validate hands it to Qt's
// check before the decimal char is put back: 100 at 2 decimals is 100.00.
QString DoubleSpinEditQt::boundText(double bound) const
{
    return QString::number(bound, 'f', decimals()).replace(kNumberPoint, locale().decimalPoint());
}

QString DoubleSpinEditQt::textFromValue(double value) const
{
    // Example: value 1.5, m_pointsDigits 0, decimals 2, no fraction: digits 1 gives 1.5, then
    // 1.5.00; only the first point becomes the mark, giving 1p5.00.
    if (m_picaMode) {
        const int digits = m_pointsDigits < 2 ? 1 : m_pointsDigits;
        QString text = QString::number(value, 'f', digits);
        if (!text.contains(kNumberPoint))
            text += QStringLiteral(".0");
        if (m_pointsFraction.isEmpty() && decimals() > 0)
            text += kNumberPoint + QString(decimals(), QLatin1Char('0'));
        text.replace(text.indexOf(kNumberPoint), 1, QChar::fromLatin1(m_decimalChar ? m_decimalChar : 'p'));
        return text + m_pointsFraction;
    }
    if (!m_decimalChar)
        return QDoubleSpinBox::textFromValue(value);
    // The point QString::number writes is the one replaced, whatever the
    // locale's decimal point is.
    return QString::number(value, 'f', decimals()).replace(kNumberPoint, QChar::fromLatin1(m_decimalChar));
}

// Prefix and suffix are stripped and the decimal char becomes the locale's point before the locale
// parses the trimmed text; a failed parse gives 0.
double DoubleSpinEditQt::valueFromText(const QString &text) const
{
    if (!m_decimalChar && !m_picaMode)
        return QDoubleSpinBox::valueFromText(text);
    QString number = withoutSuffix(text);
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (m_decimalChar)
        number.replace(QChar::fromLatin1(m_decimalChar), locale().decimalPoint());
    return locale().toDouble(number.trimmed());
}

// Qt's check sees the input with the suffix stripped and the locale's point in place of the
// decimal char; both are put back afterwards, so the field keeps its own form. In pica mode every
// input is Invalid here.
QValidator::State DoubleSpinEditQt::validate(QString &input, int &pos) const
{
    if (!suffix().isEmpty() && input.endsWith(suffix()))
        input.remove(suffix());
    if (m_picaMode)
        return QValidator::Invalid;
    const QChar decimal = QChar::fromLatin1(m_decimalChar);
    if (m_decimalChar)
        input.replace(decimal, locale().decimalPoint());
    // With correction off, a number past a bound becomes that bound before Qt sees it: maximum 100
    // and typed 150 give 100.00 at 2 decimals. The sign tests leave a typed 3 alone when the
    // minimum is 5, since it may still become 30.
    if (!m_correction) {
        bool ok = false;
        const double number = locale().toDouble(input, &ok);
        if (ok && number > maximum() && number > 0)
            input = boundText(maximum());
        else if (ok && number < minimum() && number < 0)
            input = boundText(minimum());
    }
    const QValidator::State state = QDoubleSpinBox::validate(input, pos);
    if (!suffix().isEmpty() && !input.endsWith(suffix()))
        input += suffix();
    if (m_decimalChar)
        input.replace(locale().decimalPoint(), decimal);
    return state;
}

// Returns the whole text, the picas, the whole points and the fraction with its point, or an empty
// list. For example, 3p4.5 gives 3, 4 and .5, and p6 is read as 0p6.
QStringList DoubleSpinEditQt::SplitPicaText(QString text) const
{
    const QChar mark = QChar::fromLatin1(m_decimalChar ? m_decimalChar : 'p');
    if (text.startsWith(mark))
        text.prepend(QLatin1Char('0'));
    // The pattern takes digits only, so a text with a sign gives an empty list.
    if (text.contains(mark)) {
        QRegExp pattern(QStringLiteral("(\\d+)") + QRegExp::escape(mark) + QStringLiteral("(\\d*)(\\") + kNumberPoint +
                            QStringLiteral("\\d*)?"),
                        Qt::CaseSensitive);
        if (!pattern.exactMatch(text))
            return {};
        return pattern.capturedTexts();
    }
    // A plain decimal is a length in picas, read with a point whatever the locale: 1.5 gives picas
    // 1, points 6 and an empty fraction, because 0 written with mid(1) is empty.
    const double number = text.toDouble();
    // Not a length this edit holds.
    if (!std::isfinite(number) || std::fabs(number) > static_cast<double>(kLargestPicas))
        return {};
    const double picas = std::trunc(number);
    const double points = (number - picas) * 12.0;
    const double wholePoints = std::trunc(points);
    return {text, QString::number(static_cast<long long>(picas)), QString::number(static_cast<long long>(wholePoints)),
            QString::number(points - wholePoints, 'g', 6).mid(1)};
}

// Whole points and fraction are joined before parsing, so 4 and .5 give 4.5 points; returns false
// when the field's text does not split.
bool DoubleSpinEditQt::PicaPointOfText(PicaPoint *value) const
{
    const QStringList parts = SplitPicaText(withoutSuffix(lineEdit()->text()));
    if (parts.isEmpty())
        return false;
    *value = PicaPoint{parts[1].toLongLong(), (parts[2] + parts[3]).toDouble()};
    return true;
}

// {1, 4.5} at 2 decimals gives 1p4.50. The minus is written only when picas are 0, because
// otherwise the picas number carries the sign.
QString DoubleSpinEditQt::picaText(PicaPoint value) const
{
    value = NormalizePicaPoint(value);
    QString text;
    if (value.picas == 0 && value.points < 0)
        text += QLatin1Char('-');
    text += QString::number(value.picas) + QChar::fromLatin1(m_decimalChar ? m_decimalChar : 'p');
    return text + QString::number(std::fabs(value.points), 'f', decimals());
}

// Gives the box value a pica point is stored as: 1p4.50 gives 1.4, not the 1.375 picas it
// measures. It falls back to the length in picas when the text does not split.
double DoubleSpinEditQt::PicaValueForm(PicaPoint value) const
{
    const QStringList parts = SplitPicaText(picaText(value));
    if (parts.isEmpty())
        return PicaPointToPicas(NormalizePicaPoint(value));
    return (parts[1] + kNumberPoint + parts[2]).toDouble();
}

// {1, 10.25} at 2 decimals gives 1p10.25: fraction .25, 2 digits, value 1.10. textFromValue then
// writes 1.10, marks it 1p10 and appends .25. A text that does not split clears both and leaves
// the value.
void DoubleSpinEditQt::SetPicaPointValue(PicaPoint value)
{
    const QStringList parts = SplitPicaText(picaText(value));
    if (parts.isEmpty()) {
        m_pointsFraction.clear();
        m_pointsDigits = 0;
        return;
    }
    m_pointsFraction = parts[3];
    m_pointsDigits = parts[2].size();
    setValue((parts[1] + kNumberPoint + parts[2]).toDouble());
}

PicaPoint DoubleSpinEditQt::GetPicaPointValue() const
{
    // Written with the points digits the value holds, so 1p10 (1.10) does not
    // read back as 1p1.
    QString text = QString::number(value(), 'f', m_pointsDigits < 2 ? 1 : m_pointsDigits);
    text.replace(kNumberPoint, QChar::fromLatin1(m_decimalChar ? m_decimalChar : 'p'));
    const QStringList parts = SplitPicaText(text + m_pointsFraction);
    if (!parts.isEmpty())
        return PicaPoint{parts[1].toLongLong(), (parts[2] + parts[3]).toDouble()};
    // When the text does not split, value() is read as a length in picas and its remainder turned
    // to points.
    const long long picas = BoundedPicas(value());
    return NormalizePicaPoint(PicaPoint{picas, (value() - static_cast<double>(picas)) * 12.0});
}

bool DoubleSpinEditQt::event(QEvent *event)
{
    // The InputHold lives for the whole of Qt's handling of each event.
    const InputHold hold(event);
    return QDoubleSpinBox::event(event);
}

void DoubleSpinEditQt::stepBy(int steps)
{
    if (singleStep() != m_step)
        setSingleStep(m_step);
    if (m_picaMode) {
        // The step is added to the length in picas: 1p6 is 1.5 picas, and one step of 0.5 up gives
        // 2.0, shown as 2p0.
        const double length = PicaPointToPicas(NormalizePicaPoint(GetPicaPointValue())) + singleStep() * steps;
        const long long picas = BoundedPicas(length);
        // Rounded as shown first, so 11.9999 points carry as the 12 they show.
        const double points =
            QString::number((length - static_cast<double>(picas)) * 12.0, 'f', decimals()).toDouble();
        SetPicaPointValue(NormalizePicaPoint(PicaPoint{picas, points}));
    } else {
        QAbstractSpinBox::stepBy(steps);
    }
    // The change reported is the step times the count, even when a bound clipped the value.
    emit arrowValueChanged(value(), singleStep() * steps);
}

void DoubleSpinEditQt::mousePressEvent(QMouseEvent *event)
{
    // The value as the press starts: an arrow press that leaves it where it
    // was, at a bound, is reported, however the value got there.
    m_valueAtLastPress = value();
    QDoubleSpinBox::mousePressEvent(event);
    if (value() == m_valueAtLastPress) {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QPoint point = event->localPos().toPoint();
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, this);
        // Which arrow was hit comes from the style's sub-control rectangles; only up at the
        // maximum or down at the minimum is reported.
        if (up.contains(point) && value() == maximum())
            emit arrowValueChanged(maximum(), 0);
        else if (down.contains(point) && value() == minimum())
            emit arrowValueChanged(minimum(), 0);
    }
    m_valueAtLastPress = value();
}

void DoubleSpinEditQt::keyPressEvent(QKeyEvent *event)
{
    m_valueAtLastPress = value();
    QDoubleSpinBox::keyPressEvent(event);
    const int key = event->key();
    if (value() == m_valueAtLastPress) {
        if (key == Qt::Key_Down && value() == minimum())
            emit arrowValueChanged(minimum(), 0);
        else if (key == Qt::Key_Up && value() == maximum())
            emit arrowValueChanged(maximum(), 0);
    }
    m_valueAtLastPress = value();
    // Qt has already handled the backspace; a cursor standing in or after the suffix is put at its
    // start, so the next key edits the number.
    if (key == Qt::Key_Backspace && !suffix().isEmpty()) {
        QLineEdit *edit = lineEdit();
        const int suffixStart = edit->text().lastIndexOf(suffix());
        if (suffixStart >= 0 && edit->cursorPosition() > suffixStart)
            edit->setCursorPosition(suffixStart);
    }
}

void DoubleSpinEditQt::focusOutEvent(QFocusEvent *event)
{
    // With correction off, text that reads exactly as a bound becomes the value before Qt's own
    // focus handling.
    if (!m_correction) {
        const double typed = valueFromText(text());
        if (typed == minimum())
            setValue(minimum());
        else if (typed == maximum())
            setValue(maximum());
    }
    // The typed picas and points become the value; each edit reported them already.
    PicaPoint typed;
    // Only with a CustomLineEdit field whose text splits. The earlier block state is restored
    // rather than cleared, so an outer block survives.
    if (m_picaMode && qobject_cast<CustomLineEdit *>(lineEdit()) && PicaPointOfText(&typed)) {
        DoubleSpinEdit *owner = m_owner.get();
        const bool wasBlocked = owner && owner->OnPicaValueChanged.IsBlocked();
        if (owner)
            owner->OnPicaValueChanged.SetBlocked(true);
        SetPicaPointValue(typed);
        // Asked again: a handler of the change may have released the edit.
        if ((owner = m_owner.get()))
            owner->OnPicaValueChanged.SetBlocked(wasBlocked);
    }
    QDoubleSpinBox::focusOutEvent(event);
}

} // namespace AUILib
