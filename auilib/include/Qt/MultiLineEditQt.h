#pragma once

#include "HeldTextEdit.h"

#include <QPlainTextEdit>

class QDropEvent;
class QEvent;
class QMimeData;
class QResizeEvent;

namespace AUILib {

// The multi-line edit's text field; what the user changes in it is held
// until Qt is done with the change (HeldTextEdit).
class MultiLineEditQt : public HeldTextEdit<QPlainTextEdit>
{
    Q_OBJECT

public:
    explicit MultiLineEditQt(QWidget *parent = nullptr);

    // The vertical scroll bar as the caller wants it. An edit too narrow to
    // show the bar beside any text keeps a bar shown "as needed" hidden until
    // it is wide enough.
    void SetVerticalBarPolicy(Qt::ScrollBarPolicy policy);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void fitVerticalBar();

    bool m_barHeldOff = false;
    bool m_dropping = false;
};

} // namespace AUILib
