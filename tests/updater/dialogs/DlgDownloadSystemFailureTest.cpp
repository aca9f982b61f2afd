// The download window when the system fails it (no descriptor left): each
// failure is said for what it is, a download the package is not to blame for
// stays, and no empty unpack folder is left behind.

#include "DlgDownloadFixture.h"

#include "FolderRemoval.h"
#include "MadeFolder.h"
#include "OpenFolder.h"
#include "UsedUpDescriptors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace dlgdownload;

const QString kNoDescriptor = QString::fromLocal8Bit(std::strerror(EMFILE));

// The folder a package is unpacked into cannot be held once more as the
// unpack starts: the failure says so, not that another package is being
// unpacked, and the folder made for it goes.
TEST_F(DlgDownloadTest, AnUnpackThatCannotHoldItsFolderSaysWhyAndLeavesNoFolder)
{
    const QString packagePath = sandbox.base() + QStringLiteral("/Named.ozip");
    ASSERT_TRUE(sandbox.writeFile(packagePath, package({QStringLiteral("Named.pkg")})));
    ASSERT_TRUE(QDir().mkpath(sandbox.base() + QStringLiteral("/run")));
    const MadeFolder folder = MadeFolder::make(OpenFolder::atPath(sandbox.base() + QStringLiteral("/run")), "1",
                                               sandbox.base() + QStringLiteral("/run/1"));
    ASSERT_TRUE(folder.isOpen());
    dialog->setUnattended(true);
    // Once with every descriptor it needs first: a sanitized build checks a
    // type the first time it meets it, and needs descriptors for that.
    bool ended = false;
    const QMetaObject::Connection warm =
        QObject::connect(dialog.get(), &DlgDownload::SignalInstallProgress, [&](QString, int value) {
            ended = ended || value == -1 || value == 100;
        });
    dialog->InstallOzip(packagePath, folder, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kHangGuardMs));
    QObject::disconnect(warm);
    FolderRemoval::removeMadeFolder(folder);
    const MadeFolder again = MadeFolder::make(OpenFolder::atPath(sandbox.base() + QStringLiteral("/run")), "1",
                                              sandbox.base() + QStringLiteral("/run/1"));
    ASSERT_TRUE(again.isOpen());

    UsedUpDescriptors shortage;
    ended = false;
    QObject::connect(dialog.get(), &DlgDownload::SignalInstallProgress, [&](QString, int value) {
        if (value == 0)
            shortage.take();
        if (value == -1 || value == 100) {
            shortage.release();
            ended = true;
        }
    });
    dialog->InstallOzip(packagePath, again, false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, kHangGuardMs));
    const QString reason = dialog->failureReason();
    EXPECT_TRUE(reason.endsWith(QStringLiteral(" cannot be held open: ") + kNoDescriptor)) << reason.toStdString();
    EXPECT_FALSE(reason.contains(QStringLiteral("another package"))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sandbox.base() + QStringLiteral("/run/1")));
    EXPECT_TRUE(QFileInfo::exists(packagePath));
}

// Past the unpack the system has no descriptor left: to read the package's
// list, or to check an installer before it is handed over. The reason names
// the system's failure, not the package nor something put in its place, and
// the download stays, to be installed once the system is mended.
TEST_F(DlgDownloadTest, ASystemFailureAfterTheUnpackKeepsTheDownload)
{
    struct HookReset
    {
        ~HookReset() { OpenFolder::setStepHook(nullptr); }
    } reset;
    const struct
    {
        const char *what;
        bool atTheInstaller; // else as the list is read
        QString reason;
    } cases[] = {
        {"the list", false, QStringLiteral("its Setup.xml cannot be read: ") + kNoDescriptor},
        {"the installer", true, QStringLiteral(" cannot be checked against the file the package unpacked: ") + kNoDescriptor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        reasons.clear();
        UsedUpDescriptors shortage;
        bool unpacked = false;
        const QMetaObject::Connection watchShortage =
            QObject::connect(dialog.get(), &DlgDownload::SignalInstallProgress, [&](QString, int value) {
                if (value == 20) {
                    unpacked = true;
                    if (!c.atTheInstaller)
                        shortage.take();
                }
                if (value == -1 || value == 100)
                    shortage.release();
            });
        OpenFolder::setStepHook([&](const QByteArray &name) {
            if (unpacked && c.atTheInstaller && name == "Short.pkg")
                shortage.take();
        });
        MODULEINFO *m = module(QStringLiteral("Short"), package({QStringLiteral("Short.pkg")}));
        run({m});
        OpenFolder::setStepHook(nullptr);
        QObject::disconnect(watchShortage);
        EXPECT_EQ(progress.value(title(QStringLiteral("Short"))).last(), -1);
        const QString reason = reasons.value(title(QStringLiteral("Short")));
        EXPECT_TRUE(reason.endsWith(c.reason)) << reason.toStdString();
        EXPECT_TRUE(QFileInfo::exists(downloads() + QStringLiteral("Short.ozip")));
        EXPECT_TRUE(installed().isEmpty());
        QFile::remove(downloads() + QStringLiteral("Short.ozip"));
    }
}

} // namespace
