/*
 * Gives a control its public interface and passes nearly every call to its implementation, fetched
 * through GetBaseImpl and checked by implOrThrow. Parent window, user data, event procedure,
 * pre-translate function, context menu and prompts popup are kept on the control itself instead.
 * Those calls work even when no implementation is reachable. The destructor drops the life token
 * before anything else, and the implementation object made in the constructor holds a raw pointer
 * back to this control.
 */
#include "BaseGUIObject.h"

#include "AUILibConfig.h"
#include "AgnosticUIException.h"
#include "BaseImpl.h"
#include "PromptsPopup.h"
#include "SizeBound.h"

namespace AUILib {

BaseGUIObject::BaseGUIObject()
{
    // The unique_ptr ties the implementation object's lifetime to this control; it receives this,
    // so it must not outlive the control that the member destructor ends with.
    m_objectImpl = std::make_unique<AUIObjectImpl>(this);
}

BaseGUIObject::~BaseGUIObject()
{
    // First of all: from here on no implementation, widget or handler reaches
    // this control through an OwnerRef.
    m_life.reset();
    // Comes after the reset, so the change is noted only once no OwnerRef can reach this control
    // any more.
    detail::NoteEventChange();
}

// Every forwarding method below starts here, so a control whose implementation is gone throws
// through ThrowControlNotValid instead of dereferencing null; the platform-handle getters return
// null instead.
std::shared_ptr<BaseImpl> BaseGUIObject::implOrThrow() const
{
    std::shared_ptr<BaseImpl> impl = GetBaseImpl();
    if (!impl)
        ThrowControlNotValid();
    return impl;
}

Size BaseGUIObject::LargestSize()
{
    // Reads only SizeBound, so unlike the other size queries it needs no implementation and never
    // throws for a control without one.
    const QSize largest = SizeBound::Largest();
    return Size{largest.width(), largest.height()};
}

Size BaseGUIObject::IdealSize() { return implOrThrow()->IdealSize(); }
Size BaseGUIObject::MinimumIdealSize() { return implOrThrow()->MinimumIdealSize(); }
Size BaseGUIObject::MinimumSize() { return implOrThrow()->MinimumSize(); }
Size BaseGUIObject::MaximumSize() { return implOrThrow()->MaximumSize(); }
void BaseGUIObject::Show(bool show, bool repaint) { implOrThrow()->Show(show, repaint); }
bool BaseGUIObject::IsVisible() { return implOrThrow()->IsVisible(); }
void BaseGUIObject::Enable(bool enable, bool withChildren) { implOrThrow()->Enable(enable, withChildren); }
bool BaseGUIObject::IsEnabled() { return implOrThrow()->IsEnabled(); }

void BaseGUIObject::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    implOrThrow()->MoveWindow(x, y, width, height, repaint);
}

// Nothing is scaled on this platform: the unscaled forms are the plain ones.
void BaseGUIObject::MoveWindowUnscaled(int x, int y, int width, int height, bool repaint)
{
    implOrThrow()->MoveWindow(x, y, width, height, repaint);
}

void BaseGUIObject::Update() { implOrThrow()->Update(); }
void BaseGUIObject::Update(const Region &region) { implOrThrow()->Update(region); }
void BaseGUIObject::Repaint() { implOrThrow()->Repaint(); }
void BaseGUIObject::Repaint(const Region &region) { implOrThrow()->Repaint(region); }
int BaseGUIObject::GetLogicalPixelsX() { return implOrThrow()->GetLogicalPixelsX(); }
int BaseGUIObject::GetLogicalPixelsY() { return implOrThrow()->GetLogicalPixelsY(); }
Rect BaseGUIObject::GetWindowRect() { return implOrThrow()->GetWindowRect(); }
// Forwards to the same GetWindowRect as the scaled form, as MoveWindowUnscaled does.
Rect BaseGUIObject::GetWindowRectUnscaled() { return implOrThrow()->GetWindowRect(); }
Rect BaseGUIObject::GetClientRect() { return implOrThrow()->GetClientRect(); }
Point BaseGUIObject::ScreenToClient(Point point) { return implOrThrow()->ScreenToClient(point); }
Point BaseGUIObject::ClientToScreen(Point point) { return implOrThrow()->ClientToScreen(point); }

SkinManager *BaseGUIObject::GetSkinManager() { return GetGlobalSkinManager(); }
// Skin modes are not supported here: both arguments are ignored and false is always returned.
bool BaseGUIObject::SetSkinMode(SkinMode, bool) { return false; }

// These four accessors only read or write fields of the control, so they keep working after the
// implementation is gone.
QWidget *BaseGUIObject::GetParentWindow() { return m_parentWindow; }
void BaseGUIObject::SetParentWindow(QWidget *parent) { m_parentWindow = parent; }
void BaseGUIObject::SetUserData(std::intptr_t value) { m_userData = value; }
std::intptr_t BaseGUIObject::GetUserData() { return m_userData; }

int BaseGUIObject::SetTimer(unsigned int id, unsigned int milliseconds)
{
    return implOrThrow()->SetTimer(id, milliseconds);
}

void BaseGUIObject::KillTimer(unsigned int id) { implOrThrow()->KillTimer(id); }
// A const method can still throw here, since implOrThrow is const and performs the same null
// check.
SizePolicy BaseGUIObject::GetSizePolicy() const { return implOrThrow()->GetSizePolicy(); }
void BaseGUIObject::SetSizePolicy(const SizePolicy &policy) { implOrThrow()->SetSizePolicy(policy); }
void BaseGUIObject::SetMinimumSize(const Size &size) { implOrThrow()->SetMinimumSize(size); }
void BaseGUIObject::SetMaximumSize(const Size &size) { implOrThrow()->SetMaximumSize(size); }
int BaseGUIObject::GetFrarmeWidth() { return implOrThrow()->GetFrarmeWidth(); }
void BaseGUIObject::SetAcceptDrops(bool accept) { implOrThrow()->SetAcceptDrops(accept); }
bool BaseGUIObject::IsAcceptDrops() { return implOrThrow()->IsAcceptDrops(); }
void BaseGUIObject::SetTrackMouseEvent() { implOrThrow()->SetTrackMouseEvent(); }

int BaseGUIObject::GetWidthForText(std::wstring &text, FontData *font)
{
    return implOrThrow()->GetWidthForText(text, font);
}

// Every ShowBalloonTipEx overload passes all its arguments, the unused flag included, straight
// through; what the flags mean is decided by the implementation.
bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconPath, bool unused,
                                     bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(text, iconPath, unused, persistent);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconBytes, int byteCount,
                                     bool unused, bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(text, iconBytes, byteCount, unused, persistent);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused, bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(text, icon, unused, persistent);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                     const std::wstring &iconPath, bool unused, bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(title, text, iconPath, unused, persistent);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text,
                                     const unsigned char *iconBytes, int byteCount, bool unused, bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(title, text, iconBytes, byteCount, unused, persistent);
}

bool BaseGUIObject::ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon,
                                     bool unused, bool persistent)
{
    return implOrThrow()->ShowBalloonTipEx(title, text, icon, unused, persistent);
}

bool BaseGUIObject::HideBalloonTipEx() { return implOrThrow()->HideBalloonTipEx(); }
bool BaseGUIObject::IsBalloonTipDisplayed() { return implOrThrow()->IsBalloonTipDisplayed(); }

QWidget *BaseGUIObject::GetPlatformHandle() const
{
    const std::shared_ptr<BaseImpl> impl = GetBaseImpl();
    // The one widget query that tolerates a missing implementation: it yields null rather than
    // throwing.
    return impl ? impl->GetWidget() : nullptr;
}

QWidget *BaseGUIObject::GetPlatformWindow() const
{
    return GetPlatformHandle();
}

void BaseGUIObject::SetEventProcedure(const EventProcedureFn &procedure)
{
    // Copying first and then swapping means that if copying the function throws, the stored
    // procedure is left unchanged, and the old one is destroyed when copy leaves scope.
    EventProcedureFn copy(procedure);
    m_eventProcedure.swap(copy);
}

void BaseGUIObject::SetPreTranslateMessage(const PreTranslateFn &function)
{
    // Same copy-then-swap as SetEventProcedure, for the same reason.
    PreTranslateFn copy(function);
    m_preTranslate.swap(copy);
}

std::shared_ptr<PromptsPopup> BaseGUIObject::InsertPromptsPopup(const std::wstring &text, int iconType, int timeoutMs,
                                                                bool closeOnInteraction)
{
    const auto popup = std::make_shared<PromptsPopup>();
    // The popup is recorded before Create runs, since Create may run handlers, as the note below
    // says.
    m_promptsPopup = popup;
    // A control without a widget hands over null; the popup then refuses, and
    // the caller still gets the (unprepared) popup. Last: the placing delivers
    // what waited, and a handler may release this control.
    popup->Create(GetPlatformWindow(), text, iconType, timeoutMs, closeOnInteraction);
    return popup;
}

void BaseGUIObject::ShowPromptsPopup(const std::shared_ptr<PromptsPopup> &popup, bool show)
{
    // A null popup is silently ignored; anything else is shown or hidden with the fixed arguments
    // shown.
    if (popup)
        popup->Show(show, -1, -1);
}

// The control holds the menu as a shared_ptr: inserting replaces any previous one,
// RemoveContextMenu empties it, and GetContextMenu returns null when none is set.
void BaseGUIObject::InsertContextMenu(const std::shared_ptr<ContextMenu> &menu) { m_contextMenu = menu; }
void BaseGUIObject::RemoveContextMenu() { m_contextMenu.reset(); }
std::shared_ptr<ContextMenu> BaseGUIObject::GetContextMenu() const { return m_contextMenu; }

} // namespace AUILib
