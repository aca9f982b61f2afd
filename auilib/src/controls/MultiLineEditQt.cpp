#include "MultiLineEditQt.h"

#include "EventGate.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocumentFragment>

namespace AUILib {

MultiLineEditQt::MultiLineEditQt(QWidget *parent)
    : HeldTextEdit<QPlainTextEdit>(parent)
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

void MultiLineEditQt::dropEvent(QDropEvent *event)
{
    // The text changes inside Qt's drop, which goes on after it: reported
    // once the drop is whole.
    EventGate::Hold hold;
    m_dropping = true;
    QPlainTextEdit::dropEvent(event);
    m_dropping = false;
}

void MultiLineEditQt::insertFromMimeData(const QMimeData *source)
{
    if (!m_dropping) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Qt inserts a drop inside an edit block of its own and scrolls to the
    // cursor before that block ends, reading a line it has not laid out yet;
    // in an edit shorter than a line it reads one that is not there. The text
    // goes in as Qt's would, at the cursor the drop placed, and Qt scrolls to
    // it once the block has ended.
    if (!source || isReadOnly())
        return;
    const QString text = source->text();
    if (!text.isNull())
        textCursor().insertFragment(QTextDocumentFragment::fromPlainText(text));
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
