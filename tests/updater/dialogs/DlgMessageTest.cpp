/*
 * Checks the message dialog as a user meets it: how it starts out, how the calls that set its text
 * and buttons act on the shown widgets, and what each way of leaving a modal run returns and
 * leaves in `m_bOk`. The two helpers look up child widgets by object name, so every test runs
 * against the real widgets rather than the dialog's members. Each test and each case builds its
 * own dialog, so no state carries over from one to the next.
 */
#include "DlgMessage.h"
#include "HangGuard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns null when no child has that object name, so callers check with ASSERT_NE before they use
// the pointer.
QPushButton *button(DlgMessage &dialog, const char *name)
{
    return dialog.findChild<QPushButton *>(QLatin1String(name));
}

QLabel *label(DlgMessage &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("label"));
}

// Equal minimum and maximum sizes mean the window cannot be resized.
TEST(DlgMessageTest, StartsAsAFixedTopmostTipWithTwoButtons)
{
    DlgMessage dialog;
    EXPECT_FALSE(dialog.m_bOk);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Orbel Updater"));
    EXPECT_EQ(dialog.minimumSize(), QSize(404, 139));
    EXPECT_EQ(dialog.maximumSize(), QSize(404, 139));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);

    ASSERT_NE(label(dialog), nullptr);
    EXPECT_EQ(label(dialog)->text(), QStringLiteral("Tip"));
    EXPECT_TRUE(label(dialog)->wordWrap());
    EXPECT_TRUE(label(dialog)->alignment() & Qt::AlignTop);
    ASSERT_NE(button(dialog, "pushButton_ok"), nullptr);
    ASSERT_NE(button(dialog, "pushButton_cancel"), nullptr);
    EXPECT_EQ(button(dialog, "pushButton_ok")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(dialog, "pushButton_cancel")->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(button(dialog, "pushButton_cancel")->isHidden());
}

TEST(DlgMessageTest, ButtonSetupsFollowOneAnother)
{
    DlgMessage dialog;
    dialog.setInformation(QStringLiteral("Download completed."));
    EXPECT_EQ(label(dialog)->text(), QStringLiteral("Download completed."));

    // Later setup calls override earlier ones: setStandardButtonsOk hides Cancel, and the
    // following setOkButtonText shows it again. Whichever of the two runs last decides whether
    // Cancel is visible.
    dialog.setStandardButtonsOk();
    EXPECT_TRUE(button(dialog, "pushButton_cancel")->isHidden());
    EXPECT_EQ(button(dialog, "pushButton_ok")->text(), QStringLiteral("OK"));

    dialog.setOkButtonText(QStringLiteral("Retry"));
    EXPECT_FALSE(button(dialog, "pushButton_cancel")->isHidden());
    EXPECT_EQ(button(dialog, "pushButton_ok")->text(), QStringLiteral("Retry"));
}

// Every way out ends the modal run rejected; only OK leaves the flag set.
TEST(DlgMessageTest, EveryWayOutRejectsAndOnlyOkSetsTheFlag)
{
    // One row per way out: a name for SCOPED_TRACE, the action to take while exec runs, and the
    // `m_bOk` value expected afterwards.
    struct Case
    {
        const char *name;
        std::function<void(DlgMessage &)> act;
        bool ok;
    };
    const Case cases[] = {
        {"ok", [](DlgMessage &d) { QTest::mouseClick(button(d, "pushButton_ok"), Qt::LeftButton); }, true},
        {"cancel", [](DlgMessage &d) { QTest::mouseClick(button(d, "pushButton_cancel"), Qt::LeftButton); }, false},
        {"escape", [](DlgMessage &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"window close", [](DlgMessage &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DlgMessage dialog;
        // Cancel is made visible here, so the "cancel" case has a button to click.
        dialog.setOkButtonText(QStringLiteral("Retry"));
        bool acted = false;
        // A zero-delay timer fires only after exec has started its event loop, so the action
        // reaches a running modal dialog. `acted` shows that the action ran, not just the
        // fallback.
        QTimer::singleShot(0, &dialog, [&] {
            acted = true;
            c.act(dialog);
        });
        // A dialog that stays open would hang the test: close it late as a fallback.
        QTimer::singleShot(kHangGuardMs, &dialog, [&] { dialog.done(-1); });
        // The fallback's done(-1) would make exec return -1 rather than Rejected, so a dialog left
        // open fails here instead of passing quietly.
        EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
        EXPECT_TRUE(acted);
        EXPECT_EQ(dialog.m_bOk, c.ok);
        EXPECT_FALSE(dialog.isVisible());
    }
}

} // namespace
