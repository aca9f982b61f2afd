#pragma once

#include "ControlMenus.h"
#include "InputHold.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QWidget>

namespace AUILib {

// A text edit widget of Qt's (a QPlainTextEdit, a QTextEdit) whose user's
// changes are held until Qt is done with them (InputHold), those that reach
// it through its viewport (the mouse, drops) too, and whose own edit menu
// pops up as Qt's does, with its entries held.
template <class Edit>
class HeldTextEdit : public Edit
{
public:
    explicit HeldTextEdit(QWidget *parent = nullptr)
        : Edit(parent)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        const InputHold hold(event);
        return Edit::event(event);
    }
    bool viewportEvent(QEvent *event) override
    {
        const InputHold hold(event);
        return Edit::viewportEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        ControlMenus::PopUpEditMenu(this->createStandardContextMenu(event->pos()), event->globalPos());
    }
};

} // namespace AUILib
