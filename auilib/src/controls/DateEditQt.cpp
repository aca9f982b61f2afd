/*
 * A QDateTimeEdit that remembers its owning control and keeps an InputHold alive while it handles
 * each event.
 */
#include "DateEditQt.h"

#include "DateEdit.h"
#include "InputHold.h"

#include <QEvent>

namespace AUILib {

DateEditQt::DateEditQt(DateEdit *owner, QWidget *parent)
    : QDateTimeEdit(parent)
    , m_owner(owner)
{
}

bool DateEditQt::event(QEvent *event)
{
    const InputHold hold(event);
    return QDateTimeEdit::event(event);
}

} // namespace AUILib
