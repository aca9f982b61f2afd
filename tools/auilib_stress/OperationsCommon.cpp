// The operations every control offers: those of BaseGUIObject, balloons,
// prompts popups and context menus (the menus' own are in OperationsMenus.cpp).
#include "BaseGUIObject.h"
#include "ContextMenu.h"
#include "Draw.h"
#include "OperationTable.h"
#include "PromptsPopup.h"

#include <QRegion>
#include <QWidget>

using namespace AUILib;

namespace {

using Role = OperationRole;

QRegion region(Draw &d)
{
    // Two numbers give the position and two lengths give the size, drawn in x, y, w, h order. The
    // result is used only by the region forms of the Update operation.
    const int x = d.number();
    const int y = d.number();
    const int w = d.length();
    const int h = d.length();
    return QRegion(x, y, w, h);
}

// Where and how the control shows: visibility, geometry, sizes, repaints, its parent.
void addPlacement(OperationTable &t)
{
    t.addCommon("Show", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const bool show = d.flag();
        const bool repaint = d.flag();
        d.call();
        c.Show(show, repaint);
    });
    t.addCommon("Enable", Role::Mode, [](BaseGUIObject &c, Draw &d) {
        const bool enable = d.flag();
        const bool children = d.flag();
        d.call();
        c.Enable(enable, children);
    });
    t.addCommon("MoveWindow", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // 60 percent of the time x and y fall in between(-20, 500), the width in between(0, 400)
        // and the height in between(0, 300). Otherwise the values come from unbounded number and
        // length draws. The repaint flag is drawn last in both cases.
        const bool sane = d.random().percent(60);
        const int x = sane ? d.between(-20, 500) : d.number();
        const int y = sane ? d.between(-20, 500) : d.number();
        const int w = sane ? d.between(0, 400) : d.length();
        const int h = sane ? d.between(0, 300) : d.length();
        const bool repaint = d.flag();
        d.call();
        c.MoveWindow(x, y, w, h, repaint);
    });
    t.addCommon("MoveWindowUnscaled", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const int x = d.number();
        const int y = d.number();
        const int w = d.length();
        const int h = d.length();
        d.call();
        // The final argument is always true for this form.
        c.MoveWindowUnscaled(x, y, w, h, true);
    });
    t.addCommon("SetMinimumSize", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const Size size{d.length(), d.length()};
        d.call();
        c.SetMinimumSize(size);
    });
    t.addCommon("SetMaximumSize", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const Size size{d.length(), d.length()};
        d.call();
        c.SetMaximumSize(size);
    });
    t.addCommon("Sizes", Role::Read, [](BaseGUIObject &c, Draw &d) {
        // No arguments are drawn. Each getter after IdealSize runs only while d.alive(), so the
        // sweep ends at the first getter after which that check fails.
        d.call();
        c.IdealSize();
        if (d.alive())
            c.MinimumIdealSize();
        if (d.alive())
            c.MinimumSize();
        if (d.alive())
            c.MaximumSize();
        if (d.alive())
            c.GetWindowRect();
        if (d.alive())
            c.GetWindowRectUnscaled();
        if (d.alive())
            c.GetClientRect();
        if (d.alive())
            c.GetFrarmeWidth();
        if (d.alive())
            c.GetLogicalPixelsX();
        if (d.alive())
            c.GetLogicalPixelsY();
        if (d.alive())
            c.IsVisible();
        if (d.alive())
            c.IsEnabled();
        if (d.alive())
            c.GetSizePolicy();
        if (d.alive())
            c.IsAcceptDrops();
    });
    t.addCommon("MapPoints", Role::Read, [](BaseGUIObject &c, Draw &d) {
        // Two independent points are drawn, one for each direction of mapping.
        const Point a = d.point();
        const Point b = d.point();
        d.call();
        c.ScreenToClient(a);
        if (d.alive())
            c.ClientToScreen(b);
    });
    t.addCommon("Update", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // between(0, 3) picks one of four forms: 0 is Update, 1 is Repaint, 2 is Update(area) and
        // 3 is Repaint(area). A draw of 2, for instance, draws a region and then calls Update on
        // it. The early return keeps forms 0 and 1 from drawing a region.
        const int which = d.between(0, 3);
        if (which < 2) {
            d.call();
            which == 0 ? c.Update() : c.Repaint();
            return;
        }
        const QRegion area = region(d);
        d.call();
        which == 2 ? c.Update(area) : c.Repaint(area);
    });
    t.addCommon("Create", Role::Mode, [](BaseGUIObject &c, Draw &d) {
        // The parent comes from d.parent(c) before d.call(). SetParentWindow below draws its
        // parent the same way.
        QWidget *parent = d.parent(c);
        d.call();
        c.Create(parent);
    });
    t.addCommon("SetParentWindow", Role::Mode, [](BaseGUIObject &c, Draw &d) {
        QWidget *parent = d.parent(c);
        d.call();
        c.SetParentWindow(parent);
        if (d.alive())
            c.GetParentWindow();
    });
}

// Timers, size policy, drops, text measures, user data, skin.
void addState(OperationTable &t)
{
    t.addCommon("SetTimer", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // The interval falls in between(0, 200) 70 percent of the time. The returned id is
        // recorded with d.answer. In the kill condition the percent draw comes before d.alive(),
        // so it is taken whether or not the control survives.
        const unsigned int id = d.unsignedNumber();
        const unsigned int ms = d.random().percent(70) ? static_cast<unsigned int>(d.between(0, 200)) : d.unsignedNumber();
        d.call();
        const int given = c.SetTimer(id, ms);
        d.answer(std::to_string(given));
        if (d.random().percent(50) && d.alive())
            c.KillTimer(static_cast<unsigned int>(given));
    });
    t.addCommon("KillTimer", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const unsigned int id = d.unsignedNumber();
        d.call();
        c.KillTimer(id);
    });
    t.addCommon("SetSizePolicy", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // The SizePolicy value is drawn with d.colour().
        const SizePolicy policy = d.colour();
        d.call();
        c.SetSizePolicy(policy);
    });
    t.addCommon("SetAcceptDrops", Role::Mode, [](BaseGUIObject &c, Draw &d) {
        const bool accept = d.flag();
        d.call();
        c.SetAcceptDrops(accept);
        if (d.alive())
            c.SetTrackMouseEvent();
    });
    t.addCommon("GetWidthForText", Role::Read, [](BaseGUIObject &c, Draw &d) {
        std::wstring text = d.text();
        FontData font = d.font();
        // The font is drawn even when withFont is false, so the draws are the same whichever way
        // the flag falls.
        const bool withFont = d.flag();
        d.call();
        c.GetWidthForText(text, withFont ? &font : nullptr);
    });
    t.addCommon("SetUserData", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // The 64-bit value is cast to std::intptr_t. Where that type is 32 bits wide, the upper
        // bits do not survive.
        const long long value = d.wide();
        d.call();
        c.SetUserData(static_cast<std::intptr_t>(value));
        if (d.alive())
            c.GetUserData();
    });
    t.addCommon("SetSkinMode", Role::Mode, [](BaseGUIObject &c, Draw &d) {
        const auto mode = d.choice({SkinModeDefault, SkinModeDark, SkinModeXML, SkinModeHCMDark, SkinModeCustom});
        const bool reload = d.flag();
        d.call();
        c.SetSkinMode(mode, reload);
        if (d.alive())
            c.GetSkinManager();
    });
}

// Balloons, prompts popups and context menus over the control.
void addPopups(OperationTable &t)
{
    t.addCommon("ShowBalloonTipEx", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // between(0, 5) picks one of six overloads: forms 0 to 2 omit the title and forms 3 to 5
        // pass it. Within each triple the form chooses a path, an in-memory picture or an icon.
        // Title, text and persistent are drawn before the switch, so forms 0 to 2 draw a title
        // they never use.
        const int form = d.between(0, 5);
        const std::wstring title = d.text();
        const std::wstring text = d.text();
        const bool persistent = d.flag();
        switch (form) {
        case 0: {
            const std::wstring path = d.path();
            d.call();
            c.ShowBalloonTipEx(text, path, false, persistent);
            break;
        }
        case 1: {
            const PictureArgument picture = d.picture();
            d.call();
            c.ShowBalloonTipEx(text, picture.bytes, picture.length, false, persistent);
            break;
        }
        case 2: {
            const auto icon = d.choice({BalloonTipIconNone, BalloonTipIconInformation, BalloonTipIconWarning,
                                        BalloonTipIconCritical});
            d.call();
            c.ShowBalloonTipEx(text, icon, false, persistent);
            break;
        }
        case 3: {
            const std::wstring path = d.path();
            d.call();
            c.ShowBalloonTipEx(title, text, path, false, persistent);
            break;
        }
        case 4: {
            const PictureArgument picture = d.picture();
            d.call();
            c.ShowBalloonTipEx(title, text, picture.bytes, picture.length, false, persistent);
            break;
        }
        default: {
            const auto icon = d.choice({BalloonTipIconNone, BalloonTipIconInformation, BalloonTipIconWarning,
                                        BalloonTipIconCritical});
            d.call();
            c.ShowBalloonTipEx(title, text, icon, false, persistent);
            break;
        }
        }
    });
    t.addCommon("HideBalloonTipEx", Role::Change, [](BaseGUIObject &c, Draw &d) {
        d.call();
        c.HideBalloonTipEx();
        if (d.alive())
            c.IsBalloonTipDisplayed();
    });
    t.addCommon("PromptsPopup", Role::Change, [](BaseGUIObject &c, Draw &d) {
        const std::wstring text = d.text();
        const int icon = d.number();
        // 70 percent of the time the timeout comes from between(-1, 3000). The icon is any
        // d.number() value.
        const int timeout = d.random().percent(70) ? d.between(-1, 3000) : d.number();
        const bool closes = d.flag();
        const bool show = d.flag();
        d.call();
        std::shared_ptr<PromptsPopup> popup = c.InsertPromptsPopup(text, icon, timeout, closes);
        // When InsertPromptsPopup returns no popup, the operation ends.
        if (!popup)
            return;
        if (d.random().percent(50))
            popup->SetTitle(L"Title");
        // The title icon is below(5) cast to BalloonTipIconType.
        if (d.random().percent(30))
            popup->SetTitleIcon(static_cast<BalloonTipIconType>(d.random().below(5)));
        // Half the time the popup is shown through the control, guarded by d.alive(). Otherwise
        // popup->Show is called with each coordinate either -1 or a value in between(-100000,
        // 100000), at even odds each.
        if (d.random().percent(50)) {
            if (d.alive())
                c.ShowPromptsPopup(popup, show);
        }
        else {
            popup->Show(show, d.random().percent(50) ? -1 : static_cast<int>(d.random().between(-100000, 100000)),
                        d.random().percent(50) ? -1 : static_cast<int>(d.random().between(-100000, 100000)));
        }
    });
    t.addCommon("InsertContextMenu", Role::Change, [](BaseGUIObject &c, Draw &d) {
        d.call();
        // makeMenu runs after d.call(), as the argument of InsertContextMenu.
        c.InsertContextMenu(makeMenu(d, c));
    });
    t.addCommon("RemoveContextMenu", Role::Change, [](BaseGUIObject &c, Draw &d) {
        d.call();
        c.RemoveContextMenu();
    });
    t.addCommon("ContextMenu", Role::Change, [](BaseGUIObject &c, Draw &d) {
        // The menu is fetched before any d.call(). When the control has none the operation ends;
        // otherwise the menu and the control go to operateMenu.
        std::shared_ptr<ContextMenu> menu = c.GetContextMenu();
        if (!menu)
            return;
        operateMenu(d, menu, c);
    });
    // All drawing and calling for this operation is left to popUpMenu.
    t.addCommon("PopUpContextMenu", Role::Change, [](BaseGUIObject &c, Draw &d) { popUpMenu(d, c); });
}

} // namespace

void addCommonOperations(OperationTable &t)
{
    // Runs the placement, state and popup registrations in turn.
    addPlacement(t);
    addState(t);
    addPopups(t);
}
