#include "EnablePageWidget.h"

#include "BaseImplQt.h"
#include "EnableChildWidgets.h"

#include <QWidget>

namespace AUILib {

void EnablePageWidget(QWidget *page, bool enable, bool withChildren)
{
    // A page Qt is taking apart is left to it.
    if (!page || BaseImplQt::BeingDestroyed(page))
        return;
    if (withChildren)
        EnableChildWidgets(page, enable);
    else
        page->setEnabled(enable);
}

} // namespace AUILib
