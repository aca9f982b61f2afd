#include "EnableChildWidgets.h"

#include <QPointer>
#include <QWidget>

namespace AUILib {

void EnableChildWidgets(QWidget *widget, bool enable)
{
    if (!widget)
        return;
    widget->setEnabled(enable);
    // Each child is set explicitly too, so a child disabled on its own before
    // follows the call rather than keeping its old state.
    const QList<QWidget *> found = widget->findChildren<QWidget *>();
    QList<QPointer<QWidget>> children;
    children.reserve(found.size());
    for (QWidget *child : found)
        children.append(child);
    for (const QPointer<QWidget> &child : children) {
        if (child)
            child->setEnabled(enable);
    }
}

void EnableChildWidgets(BaseImpl *, QWidget *widget, bool enable)
{
    EnableChildWidgets(widget, enable);
}

} // namespace AUILib
