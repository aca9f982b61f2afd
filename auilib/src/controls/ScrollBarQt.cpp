#include "ScrollBarQt.h"

#include "EventGate.h"

#include <QContextMenuEvent>

namespace AUILib {

ScrollBarQt::ScrollBarQt(QWidget *parent)
    : QScrollBar(parent)
{
}

void ScrollBarQt::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt runs the bar's own menu (scroll here, to the top...) in a loop of
    // its own from here, and goes on with the bar once it returns: what an
    // entry, or a bound subscriber's call the loop takes, raises waits.
    EventGate::Hold hold;
    QScrollBar::contextMenuEvent(event);
}

} // namespace AUILib
