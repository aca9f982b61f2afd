// Buttons, check boxes, radio buttons, button boxes, hyperlinks, labels, group
// boxes and lines.
#include "Button.h"
#include "ButtonBox.h"
#include "CheckBox.h"
#include "ContextMenu.h"
#include "Draw.h"
#include "DrawnArguments.h"
#include "GroupBox.h"
#include "HyperLinkElement.h"
#include "Label.h"
#include "Line.h"
#include "OperationTable.h"
#include "RadioButton.h"

using namespace AUILib;

namespace {

using Role = OperationRole;

void addButton(OperationTable &t)
{
    const ControlKind k = ControlKindButton;
    // The state is read back with GetCheck only while d.alive() still holds after the setter; as
    // in every operation here, all arguments are drawn before d.call() and each follow-up call is
    // guarded by d.alive().
    t.add<Button>(k, "SetChecked", Role::Mode, [](Button &c, Draw &d) {
        const bool checked = d.flag();
        d.call();
        c.SetChecked(checked);
        if (d.alive())
            c.GetCheck();
    });
    // One flag picks the disabled or the normal picture setter, then a 50 percent draw picks a
    // file path or an in-memory picture. Both branches draw the scale and then the width in the
    // same order before d.call(), and both pass false as the last argument.
    t.add<Button>(k, "LoadPicture", Role::Change, [](Button &c, Draw &d) {
        const bool disabled = d.flag();
        if (d.random().percent(50)) {
            const std::wstring path = d.path();
            const ScalePicture s = drawScale(d);
            const int width = d.length();
            d.call();
            disabled ? c.LoadPictureDisabled(path, s, width, false) : c.LoadPicture(path, s, width, false);
        } else {
            const PictureArgument p = d.picture();
            const ScalePicture s = drawScale(d);
            const int width = d.length();
            d.call();
            disabled ? c.LoadPictureDisabled(p.bytes, p.length, p.type, s, width, false)
                     : c.LoadPicture(p.bytes, p.length, p.type, s, width, false);
        }
    });
    t.add<Button>(k, "SetStyle", Role::Mode, [](Button &c, Draw &d) {
        // The style comes from a fixed list of ten Button styles. A flag then routes it through
        // either UseTextAndIcon or SetStyle, after which the style is read back and a disabled
        // picture is generated, each only while d.alive().
        const auto style = d.choice({Button::StyleNone, Button::StyleText, Button::StyleTextAndIcon, Button::StyleIcon,
                                     Button::StyleRounded, Button::StyleAdd, Button::StyleHoverBorder,
                                     Button::StyleLink, Button::StyleRoundedFixed, Button::StyleRoundedTextAndIcon});
        const bool viaUse = d.flag();
        d.call();
        viaUse ? c.UseTextAndIcon(style) : c.SetStyle(style);
        if (d.alive())
            c.GetStyle();
        if (d.alive())
            c.GeneratePictureDisabled(true);
    });
    t.add<Button>(k, "SetText", Role::Change, [](Button &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<Button>(k, "Colours", Role::Change, [](Button &c, Draw &d) {
        // between(0, 4) selects one of five setter forms. Cases 0 to 3 are named, and the default
        // takes 4. For example, a draw of 3 takes five colours for SetBackgroundColor, while a
        // draw of 4 takes three colours for SetBorderColor.
        switch (d.between(0, 4)) {
        case 0: {
            const unsigned int a = d.colour();
            d.call();
            c.SetTextColor(static_cast<int>(a));
            break;
        }
        case 1: {
            const unsigned int a = d.colour(), b = d.colour();
            d.call();
            c.SetTextColor(a, b);
            break;
        }
        case 2: {
            const unsigned int a = d.colour();
            const bool all = d.flag();
            d.call();
            c.SetBackgroundColor(a, all);
            break;
        }
        case 3: {
            const unsigned int a = d.colour(), b = d.colour(), e = d.colour(), f = d.colour(), g = d.colour();
            d.call();
            c.SetBackgroundColor(a, b, e, f, g);
            break;
        }
        default: {
            const unsigned int a = d.colour(), b = d.colour(), e = d.colour();
            d.call();
            c.SetBorderColor(a, b, e);
            break;
        }
        }
    });
    t.add<Button>(k, "SetRoundedButtonCornerRadius", Role::Change, [](Button &c, Draw &d) {
        // No range is applied to the radius here, so negative and very large values from
        // d.number() reach SetRoundedButtonCornerRadius.
        const int radius = d.number();
        d.call();
        c.SetRoundedButtonCornerRadius(radius);
        if (d.alive())
            c.GetRoundedButtonCornerRadius();
    });
    t.add<Button>(k, "SetFont", Role::Change, [](Button &c, Draw &d) {
        FontData font = d.font();
        d.call();
        c.SetFont(font);
        if (d.alive())
            c.GetFont();
    });
    t.add<Button>(k, "DisableFocusRect", Role::Mode, [](Button &c, Draw &d) {
        // After the flag is applied, the focus-rectangle state is read back and Use3dStyle is
        // called, each step only while d.alive().
        const bool disable = d.flag();
        d.call();
        c.DisableFocusRect(disable);
        if (d.alive())
            c.IsDisableFocusRect();
        if (d.alive())
            c.Use3dStyle();
    });
    t.add<Button>(k, "InsertMenuBar", Role::Change, [](Button &c, Draw &d) {
        const bool arrow = d.flag();
        // 15 percent of the time nullptr is inserted in place of a menu. The arrow flag and this
        // choice are drawn before d.call(), but makeMenu runs after it, inside the argument list.
        const bool none = d.random().percent(15);
        d.call();
        c.InsertMenuBar(none ? nullptr : makeMenu(d, c), arrow);
    });
    t.add<Button>(k, "RemoveMenuBar", Role::Change, [](Button &c, Draw &d) {
        // Nothing is drawn, so this may run whether or not a menu bar was inserted earlier.
        d.call();
        c.RemoveMenuBar();
    });
}

void addCheckAndRadio(OperationTable &t)
{
    // These check-box and radio-button operations follow the same draw, call and guarded read-back
    // pattern as the button operations.
    t.add<CheckBox>(ControlKindCheckBox, "SetCheck", Role::Select, [](CheckBox &c, Draw &d) {
        // All three states, including CheckBoxIndeterminate, can be drawn whatever SetTristate
        // last set on this control.
        const auto state = d.choice({CheckBoxUnchecked, CheckBoxChecked, CheckBoxIndeterminate});
        d.call();
        c.SetCheck(state);
        if (d.alive())
            c.GetCheck();
    });
    t.add<CheckBox>(ControlKindCheckBox, "SetTristate", Role::Mode, [](CheckBox &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetTristate(on);
    });
    t.add<CheckBox>(ControlKindCheckBox, "SetText", Role::Change, [](CheckBox &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<CheckBox>(ControlKindCheckBox, "SetWrap", Role::Mode, [](CheckBox &c, Draw &d) {
        const bool wrap = d.flag();
        d.call();
        c.SetWrap(wrap);
    });
    t.add<CheckBox>(ControlKindCheckBox, "SetMinimumHeight", Role::Change, [](CheckBox &c, Draw &d) {
        // 60 percent of the time the height comes from between(0, 300); otherwise it is any value
        // d.unsignedNumber() returns.
        const unsigned int height = d.random().percent(60) ? static_cast<unsigned int>(d.between(0, 300))
                                                            : d.unsignedNumber();
        d.call();
        c.SetMinimumHeight(height);
    });
    t.add<CheckBox>(ControlKindCheckBox, "Colours", Role::Change, [](CheckBox &c, Draw &d) {
        // The two drawn colours are reused in swapped order for the border and background colours,
        // and the checkmark reuses the first. Each call after SetTextColor runs only while
        // d.alive().
        const unsigned int a = d.colour(), b = d.colour();
        const int radius = d.number();
        d.call();
        c.SetTextColor(a);
        if (d.alive())
            c.SetBtnBorderColor(a, b);
        if (d.alive())
            c.SetBtnBackgroundColor(b, a);
        if (d.alive())
            c.SetBtnCheckmarkColor(a);
        if (d.alive())
            c.SetBorderRadius(radius);
    });

    t.add<RadioButton>(ControlKindRadioButton, "SetCheck", Role::Select, [](RadioButton &c, Draw &d) {
        // The state is read back through Checked(), only while d.alive().
        const bool check = d.flag();
        d.call();
        c.SetCheck(check);
        if (d.alive())
            c.Checked();
    });
    t.add<RadioButton>(ControlKindRadioButton, "LoadPicture", Role::Change, [](RadioButton &c, Draw &d) {
        // The two picture forms mirror the button's LoadPicture but have no disabled variant and
        // take only scale and size after the picture.
        if (d.random().percent(50)) {
            const std::wstring path = d.path();
            const ScalePicture s = drawScale(d);
            const int size = d.length();
            d.call();
            c.LoadPicture(path, s, size);
        } else {
            const PictureArgument p = d.picture();
            const ScalePicture s = drawScale(d);
            const int size = d.length();
            d.call();
            c.LoadPicture(p.bytes, p.length, p.type, s, size);
        }
    });
    t.add<RadioButton>(ControlKindRadioButton, "SetText", Role::Change, [](RadioButton &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<RadioButton>(ControlKindRadioButton, "SetGroupInfo", Role::Change, [](RadioButton &c, Draw &d) {
        // The flag picks between nullptr and a freshly made GroupInfo. The new GroupInfo is never
        // handed to any other radio button by this operation.
        const bool none = d.flag();
        d.call();
        c.SetGroupInfo(none ? nullptr : std::make_shared<GroupInfo>());
        if (d.alive())
            c.GetGroupInfo();
    });
}

void addBoxes(OperationTable &t)
{
    // The flag is passed straight through as the vertical orientation.
    t.add<ButtonBox>(ControlKindButtonBox, "SetOrientation", Role::Mode, [](ButtonBox &c, Draw &d) {
        const bool vertical = d.flag();
        d.call();
        c.SetOrientation(vertical);
    });
    t.add<ButtonBox>(ControlKindButtonBox, "GetButton", Role::Change, [](ButtonBox &c, Draw &d) {
        // Qt's enumeration has no fixed type: only values inside its range are
        // made (two buttons at once, every bit), never an arbitrary int.
        static const QDialogButtonBox::StandardButton buttons[] = {
            QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Help, QDialogButtonBox::Yes,
            QDialogButtonBox::NoButton, static_cast<QDialogButtonBox::StandardButton>(0x00400000 | 0x00000400),
            static_cast<QDialogButtonBox::StandardButton>(0x0FFFFFFF)};
        // below(7) indexes the seven-entry table, so any entry can be chosen. The chosen value is
        // recorded as an int with d.note before the call.
        const QDialogButtonBox::StandardButton which = buttons[d.random().below(7)];
        d.note(std::to_string(static_cast<int>(which)));
        d.call();
        std::shared_ptr<Button> button = c.GetButton(which);
        // When the box returns no button for that value, the operation ends after GetButton.
        if (!button)
            return;
        Button *raw = button.get();
        button.reset(); // the box's dialog holds it; a handler of its own may release that
        // One of four follow-ups is picked by below(4). Each is announced with d.answer before it
        // runs on the raw pointer.
        switch (d.random().below(4)) {
        case 0:
            d.answer("SetText on the button");
            raw->SetText(L"Renamed");
            break;
        case 1:
            d.answer("Enable(false) on the button");
            raw->Enable(false, false);
            break;
        case 2:
            d.answer("SetStyle on the button");
            raw->SetStyle(Button::StyleRounded);
            break;
        default:
            d.answer("Show(false) on the button");
            raw->Show(false, true);
            break;
        }
    });
    // After the text read-back, SetColors is applied with two fixed values, only while d.alive().
    t.add<GroupBox>(ControlKindGroupBox, "SetText", Role::Change, [](GroupBox &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
        if (d.alive())
            c.SetColors(0x123456, 0xFFFFFFFF);
    });
    t.add<Line>(ControlKindLine, "SetLineColor", Role::Change, [](Line &c, Draw &d) {
        // The colour is drawn before d.call(). GetWndPtr afterwards is guarded by d.alive() like
        // every other follow-up.
        const unsigned int colour = d.colour();
        d.call();
        c.SetLineColor(colour);
        if (d.alive())
            c.GetWndPtr();
    });
}

void addLinks(OperationTable &t)
{
    const ControlKind k = ControlKindHyperLinkElement;
    // The URL is drawn with d.text(), so it is arbitrary text rather than a well-formed address.
    t.add<HyperLinkElement>(k, "SetURL", Role::Change, [](HyperLinkElement &c, Draw &d) {
        const std::wstring url = d.text();
        d.call();
        c.SetURL(url);
        if (d.alive())
            c.GetURL();
    });
    t.add<HyperLinkElement>(k, "SetText", Role::Change, [](HyperLinkElement &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetText(text);
        if (d.alive())
            c.GetText();
    });
    t.add<HyperLinkElement>(k, "SetbDefaultClickProcess", Role::Mode, [](HyperLinkElement &c, Draw &d) {
        // fire is true 85 percent of the time. It is recorded with d.note as "true" or "false"
        // before the call.
        const bool fire = d.random().percent(85);
        d.note(fire ? "true" : "false");
        d.call();
        c.SetbDefaultClickProcess(fire);
    });
    t.add<HyperLinkElement>(k, "SetColors", Role::Change, [](HyperLinkElement &c, Draw &d) {
        // Three drawn colours set the link, visited and hover colours. Each getter after SetColors
        // runs only while d.alive().
        const unsigned int a = d.colour(), b = d.colour(), e = d.colour();
        d.call();
        c.SetColors(a, b, e);
        if (d.alive())
            c.GetLinkColor();
        if (d.alive())
            c.GetVisitedColor();
        if (d.alive())
            c.GetHoverColor();
    });
    t.add<HyperLinkElement>(k, "SetVisited", Role::Mode, [](HyperLinkElement &c, Draw &d) {
        // Both flags are drawn before d.call(), so the underline value is fixed even when the
        // sequence stops before SetUnderline.
        const bool visited = d.flag();
        const bool underline = d.flag();
        d.call();
        c.SetVisited(visited);
        if (d.alive())
            c.GetVisited();
        if (d.alive())
            c.SetUnderline(underline);
        if (d.alive())
            c.GetUnderline();
    });

    const ControlKind l = ControlKindLabel;
    t.add<Label>(l, "SetText", Role::Change, [](Label &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        // The text is passed with false as the second argument.
        c.SetText(text, false);
        if (d.alive())
            c.GetText();
    });
    t.add<Label>(l, "SetLinkText", Role::Change, [](Label &c, Draw &d) {
        // The four strings are drawn in order before, link, after and url, then passed to the
        // four-argument SetText. HasHyperlink is read afterwards while d.alive().
        const std::wstring before = d.text(), link = d.text(), after = d.text(), url = d.text();
        d.call();
        c.SetText(before, link, after, url);
        if (d.alive())
            c.HasHyperlink();
    });
    t.add<Label>(l, "SetbDefaultClickProcess", Role::Mode, [](Label &c, Draw &d) {
        // The odds and the d.note record are the same as the HyperLinkElement form of this
        // operation.
        const bool fire = d.random().percent(85);
        d.note(fire ? "true" : "false");
        d.call();
        c.SetbDefaultClickProcess(fire);
    });
    t.add<Label>(l, "Colours", Role::Change, [](Label &c, Draw &d) {
        // The hyperlink colours take a, b and e. Then b and e are reused, cast to int, as the
        // background and text colours.
        const unsigned int a = d.colour(), b = d.colour(), e = d.colour();
        d.call();
        c.SetHyperlinkColors(a, b, e);
        if (d.alive())
            c.SetBackgroundColor(static_cast<int>(b));
        if (d.alive())
            c.SetTextColor(static_cast<int>(e));
        if (d.alive())
            c.GetBackgroundColor();
        if (d.alive())
            c.GetTextColor();
    });
    t.add<Label>(l, "SetToolTip", Role::Change, [](Label &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetToolTip(text);
        if (d.alive())
            c.GetToolTip();
    });
    t.add<Label>(l, "SetFont", Role::Change, [](Label &c, Draw &d) {
        const FontData font = d.font();
        d.call();
        c.SetFont(font);
        if (d.alive())
            c.GetFont();
    });
    t.add<Label>(l, "SetTextAlign", Role::Mode, [](Label &c, Draw &d) {
        // The alignment comes from three values and the vertical-centre flag is drawn before
        // d.call(). The two settings and their getters follow in turn, each guarded by d.alive().
        const auto align = d.choice({TextAlignLeft, TextAlignCenter, TextAlignRight});
        const bool centre = d.flag();
        d.call();
        c.SetTextAlign(align);
        if (d.alive())
            c.GetTextAlign();
        if (d.alive())
            c.SetVCenter(centre);
        if (d.alive())
            c.GetVCenter();
    });
    t.add<Label>(l, "LoadPicture", Role::Change, [](Label &c, Draw &d) {
        // The two picture forms match the RadioButton operation: either a path or an in-memory
        // picture, each followed by a drawn scale and size.
        if (d.random().percent(50)) {
            const std::wstring path = d.path();
            const ScalePicture s = drawScale(d);
            const int size = d.length();
            d.call();
            c.LoadPicture(path, s, size);
        } else {
            const PictureArgument p = d.picture();
            const ScalePicture s = drawScale(d);
            const int size = d.length();
            d.call();
            c.LoadPicture(p.bytes, p.length, p.type, s, size);
        }
    });
    t.add<Label>(l, "PlayGif", Role::Mode, [](Label &c, Draw &d) {
        // One flag picks PlayGif or StopGif, so either can arrive whether or not a picture has
        // been loaded.
        const bool play = d.flag();
        d.call();
        play ? c.PlayGif() : c.StopGif();
    });
    t.add<Label>(l, "DrawTxt", Role::Change, [](Label &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.DrawTxt(text);
    });
    t.add<Label>(l, "SetBorder", Role::Change, [](Label &c, Draw &d) {
        // SetBorder takes no argument, so nothing is drawn before d.call().
        d.call();
        c.SetBorder();
        if (d.alive())
            c.GetWndPtr();
    });
    t.add<Label>(l, "SetWordWrap", Role::Mode, [](Label &c, Draw &d) {
        const bool wrap = d.flag();
        d.call();
        c.SetWordWrap(wrap);
    });
    t.add<Label>(l, "SetLineSpacing", Role::Change, [](Label &c, Draw &d) {
        // Half the time the spacing comes from between(0, 400); otherwise it comes from d.number()
        // with no range applied.
        const int percent = d.random().percent(50) ? d.between(0, 400) : d.number();
        d.call();
        c.SetLineSpacing(percent);
    });
    t.add<Label>(l, "TruncateTextToEllipses", Role::Mode, [](Label &c, Draw &d) {
        const bool truncate = d.flag();
        d.call();
        c.TruncateTextToEllipses(truncate);
    });
}

} // namespace

// Fills t with every operation of this file by running the four registration helpers in turn.
void addButtonOperations(OperationTable &t)
{
    addButton(t);
    addCheckAndRadio(t);
    addBoxes(t);
    addLinks(t);
}
