/*
 * Edit is the public line-edit control: it records its kind and parent window and forwards text,
 * suffix, numbers, cursor, selection, completion, balloon and button calls to its impl or to the
 * EditQt field the impl owns. Most calls that reach the field first check that it exists; setters
 * then do nothing and getters return a default such as an empty text, false, 0 or -1. Colours are
 * kept in the impl as well as applied, so their getters answer without a field. The numbers
 * settings written here are applied by the impl's change handler, which corrects each changed text
 * through them.
 */
#include "Edit.h"

#include "EditImpl.h"
#include "EventGate.h"
#include "WideText.h"
#include "WidgetColors.h"

#include <QColor>
#include <QPalette>

namespace AUILib {

Edit::Edit()
    : m_impl(MakeImpl<impl>(this))
{
    SetControlKind(ControlKindEdit);
}

Edit::~Edit() = default;

// The parent window is recorded before the impl reparents its field; the result is the impl's.
bool Edit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->SetParent(parent);
}

std::shared_ptr<BaseImpl> Edit::GetBaseImpl() const { return m_impl; }

QWidget *Edit::GetWndPtr() const { return m_impl->Widget(); }

// The impl keeps any suffix after the number and puts the cursor at the start.
void Edit::SetText(const std::wstring &text) { m_impl->SetText(text); }

// The field's whole text, suffix included, since the impl writes the suffix into the field.
std::wstring Edit::GetText() const
{
    EditQt *field = m_impl->Widget();
    return field ? field->text().toStdWString() : std::wstring();
}

std::wstring Edit::GetTextRaw() const { return GetText(); }

void Edit::SetTextAlign(TextAlign align)
{
    if (EditQt *field = m_impl->Widget()) {
        // Any alignment other than left or center is shown right-aligned.
        field->setAlignment(align == TextAlignLeft     ? Qt::AlignLeft
                            : align == TextAlignCenter ? Qt::AlignHCenter
                                                       : Qt::AlignRight);
    }
}

void Edit::SetSelectAll()
{
    if (EditQt *field = m_impl->Widget()) {
        // What Qt's focus change sends waits until it is done: a handler of the
        // focus leaving may delete the widget Qt is still moving the focus to.
        EventGate::Hold hold;
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

void Edit::SetFocus()
{
    if (EditQt *field = m_impl->Widget()) {
        EventGate::Hold hold;
        field->setFocus(Qt::OtherFocusReason);
    }
}

// Qt's limit also cuts a current text that is longer.
void Edit::SetLimitText(int length)
{
    if (EditQt *field = m_impl->Widget())
        field->setMaxLength(length);
}

void Edit::SetReadOnly(bool readOnly)
{
    // Qt sends the cursor's change, then the field's own, and goes on with
    // the field in between: handlers wait until it is done.
    EventGate::Hold hold;
    if (EditQt *field = m_impl->Widget())
        field->setReadOnly(readOnly);
}

bool Edit::IsReadOnly()
{
    EditQt *field = m_impl->Widget();
    return field && field->isReadOnly();
}

void Edit::OnlyNumbers(bool enable, int minimum, int maximum, std::shared_ptr<PromptsPopup> invalidCharPopup,
                       std::shared_ptr<PromptsPopup> outOfRangePopup)
{
    // The integer form is set up by the settings themselves.
    m_impl->numbers.SetIntegerRange(enable, minimum, maximum, std::move(invalidCharPopup), std::move(outOfRangePopup));
}

void Edit::OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> invalidCharPopup,
                       int decimals)
{
    // This form has no out-of-range balloon.
    OnlyNumbers(enable, minimum, maximum, std::move(invalidCharPopup), nullptr, decimals);
}

void Edit::OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> invalidCharPopup,
                       std::shared_ptr<PromptsPopup> outOfRangePopup, int decimals)
{
    OnlyNumbersSettings &numbers = m_impl->numbers;
    numbers.enabled = enable;
    numbers.integersOnly = false;
    // A minus is allowed only when the range reaches below 0: minimum -5 allows it, 0 does not.
    numbers.allowMinus = minimum < 0.0;
    numbers.floatingMinimum = minimum;
    numbers.floatingMaximum = maximum;
    numbers.decimals = decimals;
    numbers.invalidCharPopup = std::move(invalidCharPopup);
    numbers.outOfRangePopup = std::move(outOfRangePopup);
}

// 0 when off, 1 for integers, 2 for decimals.
int Edit::IsSetOnlyNumbers() const
{
    const OnlyNumbersSettings &numbers = m_impl->numbers;
    if (!numbers.enabled)
        return 0;
    return numbers.integersOnly ? 1 : 2;
}

void Edit::SetBackgroundColor(int rgb)
{
    // Stored even without a field, so GetBackgroundColor still answers.
    m_impl->backgroundColor = rgb;
    if (EditQt *field = m_impl->Widget())
        m_impl->SetColor(field->backgroundRole(), rgb);
}

int Edit::GetBackgroundColor() { return m_impl->backgroundColor; }

void Edit::SetTextColor(int rgb)
{
    m_impl->textColor = rgb;
    if (EditQt *field = m_impl->Widget())
        m_impl->SetColor(field->foregroundRole(), rgb);
}

void Edit::SetPlaceHolderTextColor(RGBColor rgb)
{
    SetPaletteColor(m_impl->Widget(), QPalette::PlaceholderText, rgb);
}

int Edit::GetTextColor() { return m_impl->textColor; }

void Edit::SetPasswordMode(PasswordMode mode)
{
    if (EditQt *field = m_impl->Widget())
        field->setEchoMode(mode == PasswordModePassword ? QLineEdit::Password : QLineEdit::Normal);
}

Edit::PasswordMode Edit::GetPasswordMode() const
{
    EditQt *field = m_impl->Widget();
    return field && field->echoMode() == QLineEdit::Password ? PasswordModePassword : PasswordModeNormal;
}

void Edit::SetFrameMode(bool frame)
{
    if (EditQt *field = m_impl->Widget())
        field->setFrame(frame);
}

bool Edit::GetFrameMode() const
{
    EditQt *field = m_impl->Widget();
    return field && field->hasFrame();
}

void Edit::SetPlaceHolderText(const std::wstring &text)
{
    if (EditQt *field = m_impl->Widget())
        field->setPlaceholderText(WideText::toQString(text));
}

void Edit::SetBorderColor(unsigned int rgb)
{
    EditQt *field = m_impl->Widget();
    // The stylesheet replaces any set before; 0x00FF0000 is written as #ffff0000.
    const QColor colour(static_cast<QRgb>(rgb)); // opaque whatever the alpha
    if (!field || !colour.isValid())
        return;
    field->setStyleSheet(QStringLiteral("border-style: outset; border-width: 1px;  border-color:") +
                         colour.name(QColor::HexArgb) + QStringLiteral(";"));
}

void Edit::SetBorderColor(RGBColor, RGBColor, RGBColor, RGBColor) {}

void Edit::SetBorderRadius(int) {}

void Edit::SetCursorPosition(int position) { m_impl->SetCursorPosition(position); }

int Edit::GetCursorPosition() const
{
    EditQt *field = m_impl->Widget();
    return field ? field->cursorPosition() : 0;
}

void Edit::SetSelection(int start, int length) { m_impl->SetSelection(start, length); }

int Edit::SelectionStart() const
{
    EditQt *field = m_impl->Widget();
    // -1 both without a field and, in Qt, without a selection.
    return field ? field->selectionStart() : -1;
}

int Edit::SelectionLength() const
{
    EditQt *field = m_impl->Widget();
    return field ? field->selectionLength() : 0;
}

void Edit::SetAutoComplete(const std::vector<std::wstring> &words) { m_impl->SetAutoComplete(words); }

void Edit::EnableAutoComplete(bool enable) { m_impl->EnableAutoComplete(enable); }

// The impl removes the old suffix from the text and writes it again with the new one.
void Edit::SetSuffix(const std::wstring &suffix) { m_impl->SetSuffix(suffix); }

bool Edit::ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon)
{
    // False when a handler released the edit while the balloon was placed.
    return m_impl->ShowBalloonTip(title, text, icon);
}

bool Edit::HideBalloonTip()
{
    // True in every case, even with no balloon shown.
    m_impl->HideBalloonTip();
    return true;
}

// Only the first call adds the button; later icons go through ExtendedButtonSetImage.
void Edit::EnableExtendedButton(const std::wstring &normalIconPath, const std::wstring &hoverIconPath)
{
    if (EditQt *field = m_impl->Widget())
        field->EnableExtendedButton(WideText::toQString(normalIconPath), WideText::toQString(hoverIconPath));
}

void Edit::ExtendedButtonSetImage(const std::wstring &normalIconPath, const std::wstring &hoverIconPath)
{
    if (EditQt *field = m_impl->Widget())
        field->ExtendedButtonSetImage(WideText::toQString(normalIconPath), WideText::toQString(hoverIconPath));
}

void Edit::ExtendedButtonSetImage(const unsigned char *data, int length, ImageTypes type, bool hover)
{
    if (EditQt *field = m_impl->Widget())
        field->ExtendedButtonSetImage(data, length, type, hover);
}

} // namespace AUILib
