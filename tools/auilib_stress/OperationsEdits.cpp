// Edits, multi-line edits and rich edits.
#include "Draw.h"
#include "Edit.h"
#include "MultiLineEdit.h"
#include "OperationTable.h"
#include "PromptsPopup.h"
#include "RichEdit.h"

#include <QApplication>
#include <QClipboard>

using namespace AUILib;

namespace {

using Role = OperationRole;

// A balloon for the number rules: none, one never created, or one over the edit.
std::shared_ptr<PromptsPopup> popup(Draw &d, Edit &edit)
{
    // d.note logs which of the three forms was drawn, so a recorded run shows whether the popup
    // argument was null, uncreated or shown.
    const int roll = d.random().below(3);
    d.note(roll == 0 ? "no popup" : roll == 1 ? "popup not created" : "popup");
    if (roll == 0)
        return nullptr;
    // Rolls 1 and 2 both build the object. If the edit is already gone on roll 2, Create is
    // skipped and the result matches roll 1: an object that exists but was never created.
    auto made = std::make_shared<PromptsPopup>();
    // Placing a balloon delivers what waited, and a handler may release the
    // edit: an argument drawn after that is never used.
    if (roll == 2 && d.alive())
        made->Create(edit.GetWndPtr(), L"Not a number", 1, 2000, true);
    // The pointer is shared, and the caller hands it straight on to OnlyNumbers as the
    // invalid-input or out-of-range balloon.
    return made;
}

// Each Edit operation follows the same pattern: draw every argument from d, call d.call(), make
// the main call, then check d.alive() before each follow-up call on c. A handler run by an earlier
// call may release the control, so every follow-up needs that check.
void addEdit(OperationTable &t)
{
    const ControlKind k = ControlKindEdit;
    // The getters after the setter only exercise reading the new text, and their results are
    // dropped.
    t.add<Edit>(k, "SetText", Role::Change, [](Edit &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
        if (d.alive())
            c.GetTextRaw();
    });
    t.add<Edit>(k, "SetTextAlign", Role::Change, [](Edit &c, Draw &d) {
        const auto align = d.choice({TextAlignLeft, TextAlignCenter, TextAlignRight});
        d.call();
        c.SetTextAlign(align);
    });
    t.add<Edit>(k, "SetSelectAll", Role::Select, [](Edit &c, Draw &d) {
        d.call();
        c.SetSelectAll();
    });
    // SetFocus draws nothing, so the operation is only d.call() followed by the call.
    t.add<Edit>(k, "SetFocus", Role::Change, [](Edit &c, Draw &d) {
        d.call();
        c.SetFocus();
    });
    t.add<Edit>(k, "SetLimitText", Role::Change, [](Edit &c, Draw &d) {
        const int limit = d.length();
        d.call();
        c.SetLimitText(limit);
    });
    // IsReadOnly is read back only while the control survives the setter, and its value is not
    // compared.
    t.add<Edit>(k, "SetReadOnly", Role::Mode, [](Edit &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetReadOnly(on);
        if (d.alive())
            c.IsReadOnly();
    });
    // d.between(0, 2) picks the overload: case 0 is an int range with two popups, case 1 a double
    // range with one popup and a decimal count, case 2 a double range with two popups and a
    // decimal count.
    t.add<Edit>(k, "OnlyNumbers", Role::Mode, [](Edit &c, Draw &d) {
        const bool enable = d.flag();
        switch (d.between(0, 2)) {
        case 0: {
            // low and high are drawn independently, and nothing orders them, so low may exceed
            // high.
            const int low = d.number(), high = d.number();
            auto invalid = popup(d, c), range = popup(d, c);
            // Building a popup can deliver waiting events whose handlers release the edit, so the
            // operation stops before d.call() if c is gone.
            if (!d.alive())
                return;
            d.call();
            c.OnlyNumbers(enable, low, high, invalid, range);
            break;
        }
        case 1: {
            const double low = d.real(), high = d.real();
            auto invalid = popup(d, c);
            const int decimals = d.number();
            if (!d.alive())
                return;
            d.call();
            c.OnlyNumbers(enable, low, high, invalid, decimals);
            break;
        }
        default: {
            const double low = d.real(), high = d.real();
            auto invalid = popup(d, c), range = popup(d, c);
            // 60% of draws keep decimals in 0..6, and the rest take an unrestricted d.number().
            const int decimals = d.random().percent(60) ? d.between(0, 6) : d.number();
            if (!d.alive())
                return;
            d.call();
            c.OnlyNumbers(enable, low, high, invalid, range, decimals);
            break;
        }
        }
        // The read-back runs after whichever of the three overloads was taken.
        if (d.alive())
            c.IsSetOnlyNumbers();
    });
    t.add<Edit>(k, "Colours", Role::Change, [](Edit &c, Draw &d) {
        // Colours are drawn as unsigned. Background and text setters take int, so those two are
        // cast, while the placeholder setter takes the value as is.
        const unsigned int a = d.colour(), b = d.colour(), e = d.colour();
        d.call();
        c.SetBackgroundColor(static_cast<int>(a));
        if (d.alive())
            c.SetTextColor(static_cast<int>(b));
        if (d.alive())
            c.SetPlaceHolderTextColor(e);
        if (d.alive())
            c.GetBackgroundColor();
        if (d.alive())
            c.GetTextColor();
    });
    t.add<Edit>(k, "SetPasswordMode", Role::Mode, [](Edit &c, Draw &d) {
        const auto mode = d.choice({Edit::PasswordModeNormal, Edit::PasswordModePassword});
        d.call();
        c.SetPasswordMode(mode);
        if (d.alive())
            c.GetPasswordMode();
    });
    t.add<Edit>(k, "SetFrameMode", Role::Mode, [](Edit &c, Draw &d) {
        const bool frame = d.flag();
        d.call();
        c.SetFrameMode(frame);
        if (d.alive())
            c.GetFrameMode();
    });
    t.add<Edit>(k, "SetPlaceHolderText", Role::Change, [](Edit &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetPlaceHolderText(text);
    });
    t.add<Edit>(k, "SetBorderColor", Role::Change, [](Edit &c, Draw &d) {
        const unsigned int a = d.colour();
        const int radius = d.number();
        d.call();
        // The same colour is set through the one-argument form and then the four-argument form,
        // and the radius comes last.
        c.SetBorderColor(a);
        if (d.alive())
            c.SetBorderColor(a, a, a, a);
        if (d.alive())
            c.SetBorderRadius(radius);
    });
    t.add<Edit>(k, "SetCursorPosition", Role::Select, [](Edit &c, Draw &d) {
        // The bound is the current text length plus one, read before d.call(), so the slot after
        // the last character is also on offer. For text of 5 characters, d.index is asked to
        // choose among 6 positions.
        const int position = d.index(static_cast<int>(c.GetText().size()) + 1);
        d.call();
        c.SetCursorPosition(position);
        if (d.alive())
            c.GetCursorPosition();
    });
    t.add<Edit>(k, "SetSelection", Role::Select, [](Edit &c, Draw &d) {
        // start and length are drawn separately against the same bound, so start plus length may
        // run past the end of the text.
        const int size = static_cast<int>(c.GetText().size());
        const int start = d.index(size + 1);
        const int length = d.index(size + 1);
        d.call();
        c.SetSelection(start, length);
        if (d.alive())
            c.SelectionStart();
        if (d.alive())
            c.SelectionLength();
    });
    t.add<Edit>(k, "SetAutoComplete", Role::Change, [](Edit &c, Draw &d) {
        const std::vector<std::wstring> words = d.texts(6);
        const bool enable = d.flag();
        d.call();
        c.SetAutoComplete(words);
        if (d.alive())
            c.EnableAutoComplete(enable);
    });
    t.add<Edit>(k, "SetSuffix", Role::Mode, [](Edit &c, Draw &d) {
        const std::wstring suffix = d.text();
        d.call();
        c.SetSuffix(suffix);
    });
    t.add<Edit>(k, "ShowBalloonTip", Role::Change, [](Edit &c, Draw &d) {
        const std::wstring title = d.text(), text = d.text();
        const auto icon = d.choice({BalloonTipIconNone, BalloonTipIconInformation, BalloonTipIconWarning,
                                    BalloonTipIconCritical});
        // Title, text and icon are drawn in both cases. In 30% of draws the balloon is hidden
        // instead, and those values go unused.
        const bool hide = d.random().percent(30);
        d.call();
        hide ? c.HideBalloonTip() : c.ShowBalloonTip(title, text, icon);
    });
    t.add<Edit>(k, "EnableExtendedButton", Role::Mode, [](Edit &c, Draw &d) {
        const std::wstring normal = d.path(), hover = d.path();
        // Form 0 enables the button with two image paths, form 1 only sets its images from paths,
        // and form 2 sets them from picture bytes with a drawn flag.
        const int form = d.between(0, 2);
        d.call();
        if (form == 0) {
            c.EnableExtendedButton(normal, hover);
        } else if (form == 1) {
            if (d.alive())
                c.ExtendedButtonSetImage(normal, hover);
        } else {
            const PictureArgument p = d.picture();
            if (d.alive())
                c.ExtendedButtonSetImage(p.bytes, p.length, p.type, d.random().percent(50));
        }
    });
    // The edit itself is untouched; only the application-wide clipboard is replaced.
    t.add<Edit>(k, "SetClipboard", Role::Read, [](Edit &, Draw &d) {
        // What a later paste (Ctrl+V, the context menu) brings.
        const std::wstring text = d.text();
        d.call();
        // QClipboard::setText replaces the clipboard text for the whole application, so any
        // control's paste may pick it up.
        QApplication::clipboard()->setText(QString::fromStdWString(text));
    });
}

// MultiLineEdit operations go under one kind and RichEdit operations under another. Both use the
// same pattern: draw, d.call(), call, then follow-up calls guarded by d.alive().
void addMultiLine(OperationTable &t)
{
    const ControlKind k = ControlKindMultiLineEdit;
    t.add<MultiLineEdit>(k, "SetText", Role::Change, [](MultiLineEdit &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<MultiLineEdit>(k, "SetStyle", Role::Mode, [](MultiLineEdit &c, Draw &d) {
        // 70% of draws keep each mask in 0..15, and the rest use any d.number(), so unusual bit
        // combinations also reach SetStyle.
        const int remove = d.random().percent(70) ? d.between(0, 15) : d.number();
        const int add = d.random().percent(70) ? d.between(0, 15) : d.number();
        d.call();
        c.SetStyle(remove, add);
    });
    t.add<MultiLineEdit>(k, "SetScrollBarPolicy", Role::Mode, [](MultiLineEdit &c, Draw &d) {
        const auto policy = d.choice({MultiLineEdit::ScrollBarAsNeeded, MultiLineEdit::ScrollBarNever,
                                      MultiLineEdit::ScrollBarAlways});
        d.call();
        c.SetScrollBarPolicy(policy);
    });
    t.add<MultiLineEdit>(k, "SetSel", Role::Select, [](MultiLineEdit &c, Draw &d) {
        MultiLineEdit::Selection selection;
        // Start and end are drawn separately: 60% from -1..40, with -1 included, the rest from
        // d.wide(). end may therefore fall before start.
        selection.start = d.random().percent(60) ? d.between(-1, 40) : d.wide();
        selection.end = d.random().percent(60) ? d.between(-1, 40) : d.wide();
        d.call();
        c.SetSel(selection);
        if (d.alive())
            c.GetSel();
    });
    t.add<MultiLineEdit>(k, "SetAdaptiveHeight", Role::Mode, [](MultiLineEdit &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetAdaptiveHeight(on);
    });
    t.add<MultiLineEdit>(k, "SetLimitText", Role::Change, [](MultiLineEdit &c, Draw &d) {
        const int limit = d.length();
        d.call();
        c.SetLimitText(limit);
    });

    // RichEdit operations reuse the table under ControlKindRichEdit, so they are registered apart
    // from the MultiLineEdit ones with the same names.
    const ControlKind r = ControlKindRichEdit;
    t.add<RichEdit>(r, "SetText", Role::Change, [](RichEdit &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<RichEdit>(r, "SetStyle", Role::Mode, [](RichEdit &c, Draw &d) {
        const int remove = d.random().percent(70) ? d.between(0, 15) : d.number();
        const int add = d.random().percent(70) ? d.between(0, 15) : d.number();
        d.call();
        c.SetStyle(remove, add);
    });
    t.add<RichEdit>(r, "SetSel", Role::Select, [](RichEdit &c, Draw &d) {
        RichEdit::Selection selection;
        selection.start = d.random().percent(60) ? d.between(-1, 40) : d.wide();
        selection.end = d.random().percent(60) ? d.between(-1, 40) : d.wide();
        d.call();
        c.SetSel(selection);
        if (d.alive())
            c.GetSel();
    });
    t.add<RichEdit>(r, "SetSelectionCharFormat", Role::Change, [](RichEdit &c, Draw &d) {
        RichEdit::CharFormat_ format;
        // pointSize is in -1..72 for 60% of draws, and otherwise any d.number().
        format.pointSize = d.random().percent(60) ? d.between(-1, 72) : d.number();
        format.color = static_cast<int>(d.colour());
        format.effects = d.random().percent(70) ? d.between(0, 15) : d.number();
        // 70% of draws leave the face name empty; the rest draw a text.
        format.faceName = d.random().percent(70) ? std::wstring() : d.text();
        d.call();
        c.SetSelectionCharFormat(format);
        if (d.alive())
            c.GetSelectionCharFormat();
    });
    t.add<RichEdit>(r, "setAcceptRichText", Role::Mode, [](RichEdit &c, Draw &d) {
        const bool accept = d.flag();
        d.call();
        c.setAcceptRichText(accept);
        if (d.alive())
            c.acceptRichText();
    });
}

} // namespace

// Both groups are added to the same table, single-line edits first, then multi-line and rich
// edits.
void addEditOperations(OperationTable &t)
{
    addEdit(t);
    addMultiLine(t);
}
