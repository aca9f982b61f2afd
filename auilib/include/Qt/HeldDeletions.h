#pragma once

#include <QObject>
#include <QPointer>

#include <unordered_set>
#include <vector>

class QEvent;
class QWidget;

namespace AUILib {

// Holds back, for as long as one modal run lasts, the deferred deletions of
// the widgets and windows that were there when it began, and asks for each
// again once it is over. A run is started by caller code, often a handler of
// an event Qt is still handling (a key typed into a field, a press on a
// list), and Qt carries out inside a loop what was deleted later in it: a
// window a handler of the run deleted later went under Qt's feet, which went
// on with the key in the freed field once the run returned. Only what was
// there before the run can be under Qt's handling below it: what the run
// made, and every other object (a caller's timers, files, models), goes as
// Qt would take it anyway. Asked for again as the run returns, what a run
// held goes once Qt is done with the event that started the run, or, when
// it was there before a run further out too, once that one is over.
class HeldDeletions : public QObject
{
public:
    // `window`: the run's own window. A held deletion of a widget that holds
    // it hides it, which ends the run: that widget cannot go while it lasts.
    explicit HeldDeletions(QWidget *window);
    ~HeldDeletions() override;
    HeldDeletions(const HeldDeletions &) = delete;
    HeldDeletions &operator=(const HeldDeletions &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::unordered_set<const QObject *> m_there;
    std::vector<QPointer<QObject>> m_held;
};

} // namespace AUILib
