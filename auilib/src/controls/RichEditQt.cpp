#include "RichEditQt.h"

#include "InputHold.h"

#include <QContextMenuEvent>
#include <QEvent>

namespace AUILib {

RichEditQt::RichEditQt(QWidget *parent)
    : QTextEdit(parent)
{
}

bool RichEditQt::event(QEvent *event)
{
    const InputHold hold(event);
    return QTextEdit::event(event);
}

bool RichEditQt::viewportEvent(QEvent *event)
{
    const InputHold hold(event);
    return QTextEdit::viewportEvent(event);
}

void RichEditQt::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt's own menu, shown as Qt shows it, with its entries held.
    InputHold::PopUp(createStandardContextMenu(event->pos()), event->globalPos());
}

} // namespace AUILib
