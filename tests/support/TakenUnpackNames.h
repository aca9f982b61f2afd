#pragma once

#include "FileLock.h"
#include "UpdaterApp.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <memory>
#include <vector>

// Every name a new unpack folder in a root may take, taken by live runs of the
// updater: a folder for each second from a little before now to minutes past
// the last name a making tries, each with its lock held while this lives. This
// process holds the locks; a clearing or a making, in it or in a child process,
// finds them held by another run. A folder this process's own run still holds
// cannot be taken (isSet is false): the run lets it go at its next clearing
// (UpdaterApp::ClearUnpackFolders). For the updater's test programs only: it
// needs the updater's library.
class TakenUnpackNames
{
public:
    explicit TakenUnpackNames(const QString &root)
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // A making tries 100 names from its own second; the clock goes on meanwhile.
        for (qint64 second = now - 5; second < now + 300; ++second) {
            const QString folder = root + QLatin1Char('/') + QString::number(second);
            auto lock = std::make_unique<FileLock>(UpdaterApp::UnpackFolderLock(folder));
            if (!QDir().mkpath(folder) || !lock->tryLock())
                return;
            m_locks.push_back(std::move(lock));
        }
        m_set = true;
    }

    bool isSet() const { return m_set; }

private:
    std::vector<std::unique_ptr<FileLock>> m_locks;
    bool m_set = false;
};
