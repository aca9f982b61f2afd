#pragma once

// The download window's fixture: a test server for its modules, the stand-in
// Installer, and the progress, reasons and installations a selection ends with.

#include "DlgDownload.h"
#include "FakeInstaller.h"
#include "HangGuard.h"
#include "InstallHistory.h"
#include "OzipWriter.h"
#include "Sandbox.h"
#include "TestHttpServer.h"
#include "UpdaterApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QVector>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace dlgdownload {

inline QByteArray setupXml(const QStringList &installers)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setup>\n";
    for (const QString &name : installers)
        xml += "  <file name=\"" + name.toUtf8() + "\" parameter=\"\" iscommon=\"false\"/>\n";
    return xml + "</setup>\n";
}

// A package whose "Setup.xml" lists the given installers, each present in it;
// `extra` adds further entries (such as the stand-in's markers).
inline QByteArray package(const QStringList &installers, const QList<QPair<QByteArray, QByteArray>> &extra = {})
{
    OzipWriter writer;
    writer.file("Setup.xml", setupXml(installers));
    // An entry of `extra` with an installer's name gives its bytes (the
    // stand-in Installer reads its word from their first line).
    for (const QString &name : installers) {
        QByteArray bytes = "installer " + name.toUtf8();
        for (const auto &entry : extra) {
            if (entry.first == name.toUtf8())
                bytes = entry.second;
        }
        writer.file(name.toUtf8(), bytes);
    }
    for (const auto &entry : extra) {
        if (!installers.contains(QString::fromUtf8(entry.first)))
            writer.file(entry.first, entry.second);
    }
    return writer.bytes();
}

class DlgDownloadTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        // The dialog's own delays run out; transfers and started installers keep their real waits.
        sandbox.setEnv("ORBEL_UPDATER_WAITS", "ShortDelay=30,InstallerToFront=10");
        ASSERT_FALSE(installFakeInstaller(sandbox).isEmpty());
        ASSERT_TRUE(server.isListening());
        dialog = std::make_unique<DlgDownload>();
        watch();
    }

    void TearDown() override { modules.clear(); }

    // Accepts every message box the run shows, noting its text, while the
    // answer lives.
    static std::unique_ptr<QTimer> answerBoxes(QStringList &boxes)
    {
        auto answer = std::make_unique<QTimer>();
        QObject::connect(answer.get(), &QTimer::timeout, [&boxes] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            }
        });
        answer->start(20);
        return answer;
    }

    void watch()
    {
        QObject::connect(dialog.get(), &DlgDownload::SignalInstallProgress, [this](QString title, int value) {
            progress[title].append(value);
            if (value == -1)
                reasons[title] = dialog->failureReason();
        });
        QObject::connect(dialog.get(), &DlgDownload::SignalCurrentProgress,
                         [this](QString title, double percent) { percents[title].append(percent); });
        QObject::connect(dialog.get(), &DlgDownload::SignalSetCurrentDownloadModule,
                         [this](QString name) { started.append(name); });
        // What the update dialogs do with a package that was already there.
        QObject::connect(dialog.get(), &DlgDownload::SignalStartInstall, dialog.get(),
                         &DlgDownload::installHasDownloadUpdates);
    }

    // A module served from the test server; its size text is right unless given.
    MODULEINFO *module(const QString &name, const QByteArray &contents, const QString &type = QStringLiteral("service"),
                       const QString &urlPath = QString())
    {
        auto record = std::make_unique<MODULEINFO>();
        const QString path = urlPath.isEmpty() ? QStringLiteral("/pkgs/%1.ozip").arg(name) : urlPath;
        if (!contents.isNull())
            server.setFile(path, contents);
        record->name = name.toStdString();
        record->title = (name + QStringLiteral(" title")).toStdString();
        record->module_type = type.toStdString();
        record->url = (server.urlString(path) + QStringLiteral("?sig=1")).toStdString();
        record->size = QStringLiteral("%1B").arg(contents.size()).toStdString();
        modules.push_back(std::move(record));
        return modules.back().get();
    }

    QString title(const QString &name) const { return name + QStringLiteral(" title"); }

    // Runs the selection until every module reported its last value (100 or -1);
    // the give-up time only ends a sequence that hangs.
    void run(const QVector<MODULEINFO *> &selection, int timeoutMs = kHangGuardMs)
    {
        dialog->setSelectUpdates(selection);
        dialog->startShowDownload();
        const auto done = [&] {
            for (MODULEINFO *m : selection) {
                const QList<int> values = progress.value(QString::fromStdString(m->title));
                if (values.isEmpty() || (values.last() != 100 && values.last() != -1))
                    return false;
            }
            return true;
        };
        // A module that never reports leaves the test's own checks to say so.
        const bool reported = QTest::qWaitFor(done, timeoutMs);
        static_cast<void>(reported);
        // What the last report already set going (a second step on, a late
        // end) is posted by now: it arrives before the test looks.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QString downloads() const { return UpdaterApp::GetAppDateRootPath() + QStringLiteral("updater/"); }

    // The display names of the install history's receipts, oldest first; empty when it cannot be read.
    static QStringList installed()
    {
        QVector<InstallReceipt> receipts;
        QStringList names;
        if (InstallHistory::read(receipts) == InstallHistory::Read) {
            for (const InstallReceipt &r : qAsConst(receipts))
                names << r.displayName;
        }
        return names;
    }

    TestHttpServer server;
    std::unique_ptr<DlgDownload> dialog;
    std::vector<std::unique_ptr<MODULEINFO>> modules;
    QMap<QString, QList<int>> progress;
    QMap<QString, QList<double>> percents;
    // Why each failed module failed, as the window said when it failed.
    QMap<QString, QString> reasons;
    QStringList started;
};

using Values = QList<int>;

} // namespace dlgdownload
