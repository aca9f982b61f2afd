#pragma once

#include <QTextEdit>

class QContextMenuEvent;
class QEvent;

namespace AUILib {

// The rich edit's text field; what the user changes in it is held until Qt
// is done with the change (InputHold).
class RichEditQt : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichEditQt(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    // The mouse and drops reach the text through the viewport.
    bool viewportEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace AUILib
