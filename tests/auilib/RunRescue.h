#pragma once

#include "HangGuard.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Should a modal run or a menu's run wait after all, this ends it instead of
// the test waiting for ever, the hang guard after it was made: it shows and
// rejects the dialog it was given (a run whose window was hidden before its
// loop ran ends only on a hiding), or, given none or a gone one, closes every
// menu and rejects every dialog still up. The test then fails on `rescued`;
// a run that ended by itself never meets it.
class RunRescue
{
public:
    explicit RunRescue(std::function<QWidget *()> window = nullptr)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this, window = std::move(window)] {
            rescued = true;
            end(window ? window() : nullptr);
        });
        m_timer.start(kHangGuardMs);
    }
    explicit RunRescue(const QPointer<QWidget> &window)
        : RunRescue([window]() -> QWidget * { return window.data(); })
    {
    }

    bool rescued = false;

private:
    static void end(QWidget *window)
    {
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            dialog->show();
            dialog->reject();
            return;
        }
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (int closed = 0; closed < windows.size(); ++closed) {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup || !popup->close())
                break;
        }
        for (QWidget *top : windows) {
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
        }
    }

    QTimer m_timer;
};
