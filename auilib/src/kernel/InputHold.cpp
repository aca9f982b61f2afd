#include "InputHold.h"

#include <QEvent>
#include <QMouseEvent>

namespace AUILib {

namespace {

bool changesAField(const QEvent &event)
{
    switch (event.type()) {
    // A field drags its selected text from inside a move with the button
    // down, and Qt's drag runs a loop of its own there: what a bound
    // subscriber's call the loop takes raises waits for the drag, whose move
    // of the text Qt finishes after it.
    case QEvent::MouseMove:
        return InputHold::MayStartADrag(&event);
    // A spin or date field runs its own edit menu's loop from inside the
    // request, and goes on with the menu and the field once it returns.
    case QEvent::ContextMenu:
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
    if (event && changesAField(*event))
        m_hold.emplace();
}

bool InputHold::MayStartADrag(const QEvent *event)
{
    return event && event->type() == QEvent::MouseMove &&
           static_cast<const QMouseEvent *>(event)->buttons() != Qt::NoButton;
}

} // namespace AUILib
