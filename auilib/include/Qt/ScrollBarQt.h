/*
 * A QScrollBar whose context-menu events go to its own handler instead of Qt's default one.
 */
#pragma once

#include <QScrollBar>

class QContextMenuEvent;

namespace AUILib {

class ScrollBarQt : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBarQt(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace AUILib
