#include "CUP_Log.h"

#include "FolderRemoval.h"
#include "PlistSettings.h"
#include "ShownText.h"
#include "UpdaterApp.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

QFile *CUP_Log::m_pFile = nullptr;

namespace {
// The module query's worker thread logs too; one line at a time keeps lines whole.
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

// The removals of what the updater made say what stays in this log, the
// paths a package named quoted as every line quotes them.
[[maybe_unused]] const bool g_removalsLogged = [] {
    FolderRemoval::setLog(&CUP_Log::Line, [](const QString &path) { return CUP_Log::Quote(path); });
    return true;
}();
} // namespace

void CUP_Log::CreateLog()
{
    const QString folder = UpdaterApp::GetAppDatePath() + QStringLiteral("Log") + QStringLiteral("/UpdaterApp");
    qDebug().noquote() << "qsAppDataPath:" << folder;
    QDir().mkpath(folder);
    QMutexLocker lock(&logMutex());
    // A log made before goes either way: lines must not land in another user's
    // or another run's folder once this one has none.
    delete m_pFile;
    m_pFile = nullptr;
    if (!QDir(folder).exists())
        return;
    const QString path = folder + QLatin1Char('/') + QStringLiteral("Update.log");
    qDebug().noquote() << "update.log: " << path;
    m_pFile = new QFile(path);
}

void CUP_Log::PrintLog(QString message)
{
    auto store = PlistSettings::openStore(QStringLiteral("Orbel Software"), QStringLiteral("Orbel.PDF.Reader"));
    const bool on = store->value(QStringLiteral("Preferences/General/bDebugMode"), 0).toInt() == 1;
    if (!on)
        return;

    QMutexLocker lock(&logMutex());
    if (!m_pFile)
        return;
    if (!m_pFile->isOpen() && !m_pFile->open(QIODevice::ReadWrite | QIODevice::Append)) {
        qDebug().noquote() << "[CUP_Log::PrintLog] open file error:" << m_pFile->errorString();
        return;
    }
    const QString line = QStringLiteral("[CUP_Log][%1]%2\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::TextDate), message);
    m_pFile->write(line.toUtf8());
    m_pFile->flush();
    m_pFile->close();
}

void CUP_Log::Line(const QString &message)
{
    qDebug().noquote() << message;
    PrintLog(message);
}

QString CUP_Log::Quote(const QString &text)
{
    if (text.size() <= kQuotedLength)
        return text;
    return ShownText::cut(text, kQuotedLength) + QStringLiteral(" (%1 characters in all)").arg(text.size());
}

QString CUP_Log::Quote(std::string_view utf8)
{
    const QString start = ShownText::start(utf8, kQuotedLength);
    if (start.size() <= kQuotedLength)
        return start;
    return ShownText::cut(start, kQuotedLength) + QStringLiteral(" (%1 bytes in all)").arg(utf8.size());
}
