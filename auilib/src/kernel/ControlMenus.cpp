#include "ControlMenus.h"

#include "BaseImplQt.h"
#include "EventGate.h"
#include "ModalRun.h"
#include "WidgetDeletion.h"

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
    WidgetDeletion::GoOnClose(menu);
    menu->popup(at);
}

} // namespace AUILib
