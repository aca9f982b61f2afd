#include "ControlMenus.h"

#include "BaseImplQt.h"
#include "EventGate.h"
#include "ModalRun.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace AUILib {

void ControlMenus::ShowOnceQtIsDone(QWidget *widget, const std::function<void()> &show)
{
    if (!widget)
        return;
    const QPointer<QWidget> guard(widget);
    ModalRun::OnceQtIsDone(widget, [guard, show] {
        if (guard && !BaseImplQt::BeingDestroyed(guard))
            show();
    });
}

void ControlMenus::PopUpEditMenu(QMenu *menu, const QPoint &at)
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
