/*
 * Wraps a Qt text edit held to plain text and reports its changes through RichEdit's OnTextEdited
 * and OnTextChanged handlers. Selections and character formats are read and written through
 * m_cursor. Every method that uses m_cursor first copies it from the edit's current cursor, so it
 * follows the user's moves. Character formats are translated between RichEdit::CharFormat_ and
 * QTextCharFormat properties, with the colour packed into one integer.
 */
#include "RichEditImpl.h"

#include "TextEdits.h"
#include "UnbrokenTextWrap.h"
#include "WideText.h"

#include <QBrush>
#include <QColor>
#include <QTextCharFormat>

namespace AUILib {

namespace {

// GetSelectionCharFormat reports Bold only for a weight exactly equal to kBoldWeight.
// SetSelectionCharFormat writes kNormalWeight when no effect is asked for.
constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;

} // namespace

RichEdit::impl::impl(RichEdit *owner)
    : BaseImplQt(owner)
{
    RichEditQt *edit = MakeWidget<RichEditQt>();
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    // Its style may make it wrap (SetStyle's WordWrap), as a multi-line edit
    // does. Unlike the plain text edit's, its layout waits until the document
    // reported a change, so a whole new text needs no word ahead (Replacing).
    UnbrokenTextWrap::Of(edit);
    m_cursor = edit->textCursor();
    Connect(edit, &QTextEdit::textChanged, [this] {
        // While SetText runs, OnTextEdited is skipped and OnTextChanged fires directly. For a
        // user's edit, OnTextChanged fires only when OnTextEdited returns true.
        if (!m_settingText && !Fire(&RichEdit::OnTextEdited))
            return;
        FireState(&RichEdit::OnTextChanged);
    });
}

RichEdit::impl::~impl() = default;

void RichEdit::impl::SetText(const std::wstring &text)
{
    RichEditQt *edit = Edit();
    if (!edit)
        return;
    // The document goes on after it reported the change: reported once it is whole.
    EventGate::Hold hold;
    // The flag covers only the setPlainText call; textChanged raised there sees it set.
    m_settingText = true;
    edit->setPlainText(WideText::toQString(text));
    m_settingText = false;
}

RichEdit::Selection RichEdit::impl::GetSel()
{
    RichEditQt *edit = Edit();
    if (!edit)
        return {};
    // The selection is taken from the edit's live cursor, not from an earlier copy of m_cursor.
    m_cursor = edit->textCursor();
    return {m_cursor.selectionStart(), m_cursor.selectionEnd()};
}

void RichEdit::impl::SetSel(RichEdit::Selection selection)
{
    RichEditQt *edit = Edit();
    if (!edit)
        return;
    // The new cursor is stored and also handed to the edit, so m_cursor and the visible selection
    // agree.
    m_cursor = SelectCharacters(edit->textCursor(), selection.start, selection.end);
    edit->setTextCursor(m_cursor);
}

RichEdit::CharFormat_ RichEdit::impl::GetSelectionCharFormat()
{
    RichEdit::CharFormat_ result;
    RichEditQt *edit = Edit();
    if (!edit)
        return result;
    m_cursor = edit->textCursor();
    const QTextCharFormat format = m_cursor.charFormat();
    const QColor color = format.foreground().color();
    // The colour is packed as 0xRRGGBB. For example, red 62, green 117 and blue 199 give 0x3E75C7.
    result.color = (color.red() << 16) | (color.green() << 8) | color.blue();
    result.faceName = format.fontFamily().toStdWString();
    // A format with no point size set reads back as 0.
    result.pointSize = static_cast<int>(format.doubleProperty(QTextFormat::FontPointSize));
    if (format.hasProperty(QTextFormat::FontWeight) && format.intProperty(QTextFormat::FontWeight) == kBoldWeight)
        result.effects |= RichEdit::CharFormat_::Bold;
    if (format.boolProperty(QTextFormat::FontItalic))
        result.effects |= RichEdit::CharFormat_::Italic;
    if (format.boolProperty(QTextFormat::FontStrikeOut))
        result.effects |= RichEdit::CharFormat_::StrikeOut;
    if (format.fontUnderline())
        result.effects |= RichEdit::CharFormat_::Underline;
    return result;
}

void RichEdit::impl::SetSelectionCharFormat(const RichEdit::CharFormat_ &format)
{
    RichEditQt *edit = Edit();
    if (!edit)
        return;
    m_cursor = edit->textCursor();
    // With nothing selected, no format is applied at all.
    if (m_cursor.selectionStart() < 0 || !m_cursor.hasSelection())
        return;
    QTextCharFormat applied;
    // A negative point size or colour leaves that property out of the format applied.
    if (format.pointSize >= 0)
        applied.setProperty(QTextFormat::FontPointSize, static_cast<double>(format.pointSize));
    // The alpha byte is forced to opaque, so 0x3E75C7 becomes 0xFF3E75C7.
    if (format.color >= 0)
        applied.setProperty(QTextFormat::ForegroundBrush, QBrush(QColor::fromRgb(static_cast<QRgb>(format.color) | 0xff000000u)));
    const int effects = format.effects;
    if (effects & RichEdit::CharFormat_::Bold)
        applied.setProperty(QTextFormat::FontWeight, kBoldWeight);
    if (effects & RichEdit::CharFormat_::Italic)
        applied.setProperty(QTextFormat::FontItalic, true);
    if (effects & RichEdit::CharFormat_::StrikeOut)
        applied.setProperty(QTextFormat::FontStrikeOut, true);
    if (effects & RichEdit::CharFormat_::Underline)
        applied.setProperty(QTextFormat::TextUnderlineStyle, 1);
    // Effects of zero explicitly turn off underline, strike-out, italic and bold. Otherwise only
    // the requested effects are set, to on.
    if (effects == 0) {
        applied.setProperty(QTextFormat::TextUnderlineStyle, 0);
        applied.setProperty(QTextFormat::FontStrikeOut, false);
        applied.setProperty(QTextFormat::FontItalic, false);
        applied.setProperty(QTextFormat::FontWeight, kNormalWeight);
    }
    if (!format.faceName.empty())
        applied.setProperty(QTextFormat::FontFamily, WideText::toQString(format.faceName));
    m_cursor.setCharFormat(applied);
}

} // namespace AUILib
