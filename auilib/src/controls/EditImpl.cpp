#include "EditImpl.h"

#include "EventGate.h"
#include "FocusWatcher.h"
#include "PromptsPopup.h"
#include "WideText.h"
#include "WidgetColors.h"

#include <QCompleter>
#include <QPalette>

namespace AUILib {

namespace {

constexpr int kBalloonTime = 3000; // ms

} // namespace

Edit::impl::impl(Edit *owner)
    : BaseImplQt(owner)
{
    EditQt *field = MakeWidget<EditQt>(owner);
    m_focusWatcher = new FocusWatcher(field);
    Connect(field, &QLineEdit::textChanged, [this](const QString &text) { onTextChanged(text); });
    Connect(field, &QLineEdit::textEdited,
            [this](const QString &text) { Fire(&Edit::OnTextEdited, text.toStdWString()); });
    Connect(m_focusWatcher.data(), &FocusWatcher::focusChanged, [this](bool in) {
        if (!in)
            Fire(&Edit::OnFocusLost);
    });
}

Edit::impl::~impl() = default;

bool Edit::impl::HasOwnContextMenu() const
{
    return true;
}

void Edit::impl::onTextChanged(const QString &text)
{
    EditQt *field = Widget();
    if (!field)
        return;
    // The handler's own write is corrected already; were it corrected again,
    // the rules would hide the balloons they have just shown.
    if (!m_writingBack)
        keepSuffixAndNumber(*field, text);
    // A correction written back ran this handler again inside, and that run
    // reported the text the field shows; the rejected text is not reported after it.
    const EditQt *now = Widget();
    if (now && now->text() == text)
        FireState(&Edit::OnTextChanged, text.toStdWString());
}

void Edit::impl::keepSuffixAndNumber(EditQt &field, const QString &reported)
{
    const int cursor = field.cursorPosition();
    QString text = reported;
    if (!m_suffix.isEmpty() && !text.isEmpty()) {
        if (text.contains(m_suffix) && cursor != text.size()) {
            text.chop(m_suffix.size());
        } else {
            // The suffix was broken, or typed after: back to the last number.
            text = m_lastAccepted;
            if (m_lastAccepted.isEmpty())
                writeBack(field, m_suffix, cursor);
        }
    }
    std::wstring corrected = text.toStdWString();
    numbers.CorrectText(corrected, false);
    m_lastAccepted = WideText::toQString(corrected);
    if (m_suffix.isEmpty() && m_lastAccepted == text)
        return;
    writeBack(field, m_lastAccepted + m_suffix, cursor);
}

void Edit::impl::writeBack(EditQt &field, const QString &text, int cursor)
{
    ProgrammaticUpdateScope programmatic(*this);
    const bool outer = m_writingBack;
    m_writingBack = true;
    field.setText(text);
    m_writingBack = outer;
    field.setCursorPosition(cursor);
}

void Edit::impl::SetText(const std::wstring &text)
{
    EditQt *field = Widget();
    if (!field)
        return;
    QString value = WideText::toQString(text);
    if (!m_suffix.isEmpty()) {
        // The change handler takes a program's text from the last accepted
        // one (the cursor stands after the suffix), so the number goes there.
        if (value.endsWith(m_suffix))
            value.chop(m_suffix.size());
        m_lastAccepted = value;
        value += m_suffix;
    }
    // Qt's line edit goes on after it reported the change: the change is
    // reported once the field is whole, the cursor at the start.
    EventGate::Hold hold;
    {
        ProgrammaticUpdateScope programmatic(*this);
        field->setText(value);
    }
    field->home(true);
    field->deselect();
}

void Edit::impl::SetSuffix(const std::wstring &suffix)
{
    EditQt *field = Widget();
    if (!field)
        return;
    QString text = field->text();
    const int old = m_suffix.isEmpty() ? -1 : text.indexOf(m_suffix);
    if (old >= 0)
        text.remove(old, m_suffix.size());
    m_suffix = WideText::toQString(suffix);
    SetText((text + m_suffix).toStdWString());
}

void Edit::impl::SetCursorPosition(int position)
{
    EditQt *field = Widget();
    if (!field || position < 0)
        return;
    // The focus change is the last use of the field: its handlers run at the hold's end.
    EventGate::Hold hold;
    field->setCursorPosition(std::min(position, field->text().size()));
    field->setFocus(Qt::OtherFocusReason);
}

void Edit::impl::SetSelection(int start, int length)
{
    EditQt *field = Widget();
    if (!field)
        return;
    const int size = field->text().size();
    start = std::max(start, 0);
    if (start > size)
        return;
    if (length < 0 || length > size - start)
        length = size - start;
    field->setSelection(start, length);
}

void Edit::impl::SetAutoComplete(const std::vector<std::wstring> &words)
{
    auto completion = std::make_unique<Completion>();
    for (const std::wstring &word : words)
        completion->words << WideText::toQString(word);
    completion->completer = std::make_unique<QCompleter>(completion->words);
    completion->completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The old completer goes here, and its list with it: Qt takes the focus
    // from the list it shows inside the list's destructor, and the field's
    // focus loss raised there waits until the list is gone, or its handler
    // (a menu's run, say) would hand the half-destroyed list what still
    // waits for it.
    EventGate::Hold hold;
    if (EditQt *field = Widget()) {
        field->setCompleter(completion->completer.get());
        completion->target = field;
    }
    m_completion = std::move(completion);
}

void Edit::impl::EnableAutoComplete(bool enable)
{
    if (!m_completion || !m_completion->target)
        return;
    // Qt hides the list it shows as the completer is taken away.
    EventGate::Hold hold;
    m_completion->target->setCompleter(enable ? m_completion->completer.get() : nullptr);
}

bool Edit::impl::ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon)
{
    if (!m_balloon)
        m_balloon = std::make_unique<PromptsPopup>();
    // Placing the balloon delivers what waited: a handler may release the edit.
    const std::shared_ptr<BaseImplQt> keepAlive = weak_from_this().lock();
    m_balloon->Create(Widget(), text, 0, kBalloonTime, true);
    if (!IsLive())
        return false;
    m_balloon->SetTitle(title);
    m_balloon->SetTitleIcon(icon);
    m_balloon->Show(true, -1, -1);
    return true;
}

void Edit::impl::HideBalloonTip()
{
    if (m_balloon)
        m_balloon->Show(false, -1, -1);
}

void Edit::impl::SetColor(QPalette::ColorRole role, int rgb)
{
    SetPaletteColor(Widget(), role, static_cast<RGBColor>(rgb), true);
}

} // namespace AUILib
