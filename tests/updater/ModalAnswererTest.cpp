// The tests' stand-in for a user: a window nothing answers is given up on only
// after it has been on top for the whole give-up time, counted afresh for each
// window that comes on top.

#include "HangGuard.h"
#include "ModalAnswerer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window that comes on top of another that has already been up most of the
// give-up time gets the whole time of its own: had the count gone on from the
// first, the second would be rejected early.
TEST(ModalAnswerer, EachWindowOnTopGetsTheWholeGiveUpTime)
{
    const int giveUpMs = 400;
    ModalAnswerer answerer(QMessageBox::No, giveUpMs);
    QDialog first;
    first.setObjectName(QStringLiteral("first"));
    QDialog second(&first);
    second.setObjectName(QStringLiteral("second"));
    QElapsedTimer firstUp;
    QElapsedTimer secondUp;
    qint64 secondStayed = -1;
    // The second comes on top once the first has been up for most of the time.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (first.isVisible() && !second.isVisible() && secondStayed < 0 && firstUp.isValid()
            && firstUp.elapsed() >= giveUpMs * 3 / 4) {
            poll.stop();
            QTimer::singleShot(0, [&] {
                secondUp.start();
                second.exec();
                secondStayed = secondUp.elapsed();
            });
        }
    });
    QTimer::singleShot(0, [&] {
        firstUp.start();
        poll.start(5);
    });
    // A hang guard for the test itself: nothing here waits longer by design.
    QTimer::singleShot(kHangGuardMs, &first, &QDialog::accept);
    first.exec();

    EXPECT_TRUE(answerer.gaveUp());
    ASSERT_GE(secondStayed, 0);
    EXPECT_GE(secondStayed, giveUpMs);
}

} // namespace
