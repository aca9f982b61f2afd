#include "MultiLineEditQt.h"

#include <QEvent>
#include <QScrollBar>

namespace AUILib {

MultiLineEditQt::MultiLineEditQt(QWidget *parent)
    : QPlainTextEdit(parent)
{
}

void MultiLineEditQt::SetVerticalBarPolicy(Qt::ScrollBarPolicy policy)
{
    m_barHeldOff = false;
    setVerticalScrollBarPolicy(policy);
    fitVerticalBar();
}

void MultiLineEditQt::resizeEvent(QResizeEvent *event)
{
    fitVerticalBar();
    QPlainTextEdit::resizeEvent(event);
}

void MultiLineEditQt::changeEvent(QEvent *event)
{
    // A frame or a style of its own changes the room beside the bar.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ContentsRectChange)
        fitVerticalBar();
    QPlainTextEdit::changeEvent(event);
}

void MultiLineEditQt::fitVerticalBar()
{
    // Where the bar leaves no room, Qt's plain text layout wraps in no width
    // at all, so one line needs no bar; without the bar the text wraps into
    // many lines that need one. Left "as needed", the bar comes and goes from
    // the event loop for as long as the edit stays that narrow.
    const bool narrow = contentsRect().width() - verticalScrollBar()->sizeHint().width() < 1;
    if (m_barHeldOff) {
        if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            m_barHeldOff = false; // someone else has set a policy since
        } else if (!narrow) {
            m_barHeldOff = false;
            setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
    } else if (narrow && verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        m_barHeldOff = true;
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

} // namespace AUILib
