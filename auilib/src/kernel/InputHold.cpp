#include "InputHold.h"

#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QPoint>

namespace AUILib {

namespace {

bool changesAField(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

} // namespace

InputHold::InputHold(const QEvent *event)
{
    if (event && changesAField(event->type()))
        m_hold.emplace();
}

void InputHold::PopUp(QMenu *menu, const QPoint &at)
{
    if (!menu)
        return;
    // Qt hides the menu before it runs the chosen entry; a menu dismissed
    // holds as well, until the event loop turns, which delays nothing a
    // handler could tell.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] { EventGate::HoldWhileQtDelivers(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
}

} // namespace AUILib
