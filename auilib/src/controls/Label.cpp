/*
 * The public Label control, which forwards to a Label::impl that owns a LabelQt. Create records
 * the parent window and then reparents the widget through the impl. Getters for alignment, tooltip
 * and link state read straight from the widget. Text, colours, pictures, line spacing and
 * truncation go through the impl, which keeps their state. Wide strings are converted with
 * WideText on the way in.
 */
#include "Label.h"

#include "AUILibConfig.h"
#include "EventGate.h"
#include "LabelImpl.h"
#include "WideText.h"
#include "WidgetFonts.h"

namespace AUILib {

Label::Label()
    : m_impl(MakeImpl<impl>(this))
{
    SetControlKind(ControlKindLabel);
}

Label::~Label() = default;

bool Label::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->SetParent(parent);
}

Size Label::IdealSize() { return m_impl->IdealSize(); }
std::shared_ptr<BaseImpl> Label::GetBaseImpl() const { return m_impl; }
SkinManager *Label::GetSkinManager() { return GetGlobalSkinManager(); }
QWidget *Label::GetWndPtr() { return m_impl->GetWndPtr(); }

// The second argument is ignored.
void Label::SetText(const std::wstring &text, bool) { m_impl->SetText(text); }

void Label::SetText(const std::wstring &before, const std::wstring &link, const std::wstring &after,
                    const std::wstring &url)
{
    // The impl joins the parts as before, then an anchor around the link text, a space, and after;
    // an empty URL becomes "#".
    m_impl->SetText(WideText::toQString(before), WideText::toQString(link), WideText::toQString(after),
                    WideText::toQString(url));
}

std::wstring Label::GetText() const { return m_impl->GetText(); }

void Label::SetHyperlinkColors(RGBColor link, RGBColor visited, RGBColor hover)
{
    m_impl->SetHyperlinkColors(link, visited, hover);
}

// True only after a link-form SetText with non-empty link text.
bool Label::HasHyperlink() { return !m_impl->label()->linkText.isEmpty(); }
// With fireEvent set, Qt no longer opens the link. A shortcut on the label then fires
// OnLinkActivated through LabelQt::event.
void Label::SetbDefaultClickProcess(bool fireEvent) { m_impl->label()->setOpenExternalLinks(!fireEvent); }
void Label::SetToolTip(std::wstring text) { m_impl->label()->setToolTip(WideText::toQString(text)); }
std::wstring Label::GetToolTip() { return m_impl->label()->toolTip().toStdWString(); }

void Label::SetFont(FontData font)
{
    LabelQt *widget = m_impl->label();
    // The given font data is applied over the widget's current font.
    widget->setFont(ApplyFontData(widget->font(), font));
}

FontData Label::GetFont() { return m_impl->GetFont(); }
void Label::SetTextAlign(TextAlign align) { m_impl->SetTextAlign(align); }

TextAlign Label::GetTextAlign()
{
    // Right takes precedence over centre. For example, AlignRight|AlignHCenter gives
    // TextAlignRight, and no horizontal flag gives TextAlignLeft.
    const Qt::Alignment alignment = m_impl->label()->alignment();
    if (alignment & Qt::AlignRight)
        return TextAlignRight;
    return alignment & Qt::AlignHCenter ? TextAlignCenter : TextAlignLeft;
}

// Neither flag clears the other: a label once centred stays centred.
void Label::SetVCenter(bool center)
{
    LabelQt *widget = m_impl->label();
    // For example, SetVCenter(true) then SetVCenter(false) leaves AlignVCenter|AlignTop, and
    // GetVCenter still returns true.
    widget->setAlignment(widget->alignment() | (center ? Qt::AlignVCenter : Qt::AlignTop));
}

// True whenever AlignVCenter is among the flags, whatever else is set.
bool Label::GetVCenter() { return m_impl->label()->alignment() & Qt::AlignVCenter; }
void Label::SetBackgroundColor(int color) { m_impl->SetBackgroundColor(color); }
int Label::GetBackgroundColor() { return m_impl->GetBackgroundColor(); }
void Label::SetTextColor(int color) { m_impl->SetTextColor(color); }
int Label::GetTextColor() { return m_impl->GetTextColor(); }

void Label::LoadPicture(const std::wstring &path, ScalePicture scale, int iconSize)
{
    m_impl->LoadPicture(WideText::toQString(path), scale, iconSize);
}

void Label::LoadPicture(const unsigned char *bytes, int length, ImageTypes type, ScalePicture scale, int iconSize)
{
    m_impl->LoadPicture(bytes, length, type, scale, iconSize);
}

bool Label::PlayGif() { return m_impl->PlayGif(); }
bool Label::StopGif() { return m_impl->StopGif(); }
void Label::DrawTxt(const std::wstring &text) { m_impl->DrawTxt(WideText::toQString(text)); }
// The frame's new width sends a resize, then the contents' change, and Qt
// goes on with the label in between: handlers wait until it is done.
void Label::SetBorder()
{
    EventGate::Hold hold;
    m_impl->label()->setFrameShape(QFrame::Box);
}
void Label::SetWordWrap(bool wrap) { m_impl->SetWordWrap(wrap); }
void Label::SetLineSpacing(int percent) { m_impl->SetLineSpacing(percent); }
void Label::TruncateTextToEllipses(bool truncate) { m_impl->TruncateTextToEllipses(truncate); }

} // namespace AUILib
