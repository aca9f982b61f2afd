/*
 * Makes and reads property-list files through a Python interpreter and its plistlib module, so the
 * tests carry no plist code of their own. write sends one JSON batch of [path, expression, format]
 * triples to a script on standard input. read names the files on the command line and parses the
 * JSON array the script prints. In that array integers, reals, data and dates come back as one-key
 * objects such as {"int": 3} or {"data": "0a"}, so they stay apart from plain JSON numbers and
 * strings. put writes bytes as they are and gives each file a later modification time than the one
 * before.
 */
#include "PlistTool.h"

#include "HangGuard.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The files come as JSON on standard input: [[path, expression, "binary"|"xml"], ...].
const char kWriter[] = R"(
import datetime, json, plistlib, sys
for path, expression, fmt in json.load(sys.stdin):
    value = eval(expression)
    with open(path, 'wb') as f:
        plistlib.dump(value, f, fmt=plistlib.FMT_BINARY if fmt == 'binary' else plistlib.FMT_XML,
                      sort_keys=False)
)";

// One JSON value per file named on the command line; null for one it cannot read.
const char kReader[] = R"(
import datetime, json, plistlib, sys
def conv(v):
    if isinstance(v, bool): return v
    if isinstance(v, int): return {'int': v}
    if isinstance(v, float): return {'real': v}
    if isinstance(v, bytes): return {'data': v.hex()}
    if isinstance(v, datetime.datetime): return {'date': v.isoformat()}
    if isinstance(v, dict): return {k: conv(x) for k, x in v.items()}
    if isinstance(v, list): return [conv(x) for x in v]
    return v
def load(path):
    try:
        with open(path, 'rb') as f:
            return conv(plistlib.load(f))
    except Exception:
        return None
print(json.dumps([load(p) for p in sys.argv[1:]]))
)";

// Runs the interpreter with the given arguments and input. Its standard output is stored in out,
// when out is given, only on a normal exit with code 0. Any failure is recorded as a non-fatal
// googletest failure and returns false.
bool runPython(const QStringList &arguments, const QByteArray &input, QByteArray *out)
{
    QProcess python;
    // Debian's own interpreter by its full path: whatever python3 the PATH finds
    // first may be a slow wrapper or lack plistlib.
    python.start(QStringLiteral(ORBEL_PYTHON3), arguments);
    if (!python.waitForStarted(kHangGuardMs)) {
        ADD_FAILURE() << "cannot start " ORBEL_PYTHON3;
        return false;
    }
    // Closing the write channel gives the script its end of input; without it, json.load would
    // wait until the timeout.
    python.write(input);
    python.closeWriteChannel();
    if (!python.waitForFinished(kHangGuardMs) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        ADD_FAILURE() << "the plist tool failed: " << python.readAllStandardError().toStdString();
        return false;
    }
    if (out)
        *out = python.readAllStandardOutput();
    return true;
}
} // namespace

bool PlistTool::write(const QList<File> &files)
{
    QJsonArray list;
    for (const File &file : files) {
        // The script opens each path for writing but makes no folders, so the parents are made
        // here first.
        QDir().mkpath(QFileInfo(file.path).path());
        list.append(QJsonArray{file.path, file.pythonValue,
                               file.format == Format::Binary ? QStringLiteral("binary") : QStringLiteral("xml")});
    }
    // The whole batch runs in one process, so a failure part way through may leave some files
    // written.
    return runPython({QStringLiteral("-c"), QString::fromLatin1(kWriter)}, QJsonDocument(list).toJson(), nullptr);
}

bool PlistTool::write(const QString &path, const QString &pythonValue, Format format)
{
    return write(QList<File>{{path, pythonValue, format}});
}

// Files are named 0, 1, 2 and so on, in a folder removed on return. The result keeps the order of
// pythonValues and holds an empty array for every entry when the folder or the write failed.
QList<QByteArray> PlistTool::make(const QStringList &pythonValues, Format format)
{
    QTemporaryDir folder;
    QList<File> files;
    for (int i = 0; i < pythonValues.size(); ++i)
        files.append({folder.filePath(QString::number(i)), pythonValues.at(i), format});
    QList<QByteArray> made;
    const bool written = folder.isValid() && write(files);
    for (const File &file : files) {
        QFile in(file.path);
        made.append(written && in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray());
    }
    return made;
}

bool PlistTool::put(const QString &path, const QByteArray &bytes)
{
    static qint64 lastStamp = 0;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Flushed first: a write after the time is set would set it again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // Each stamp is at least one millisecond past the last one made in this process: two puts in
    // the same millisecond 1000 get 1000 and 1001, so their order shows in the times.
    lastStamp = qMax(QDateTime::currentMSecsSinceEpoch(), lastStamp + 1);
    return file.setFileTime(QDateTime::fromMSecsSinceEpoch(lastStamp), QFileDevice::FileModificationTime);
}

QList<QJsonValue> PlistTool::read(const QStringList &paths)
{
    QList<QJsonValue> values;
    QByteArray out;
    const bool ran = runPython(QStringList{QStringLiteral("-c"), QString::fromLatin1(kReader)} + paths, QByteArray(), &out);
    const QJsonArray read = ran ? QJsonDocument::fromJson(out).array() : QJsonArray();
    for (int i = 0; i < paths.size(); ++i) {
        const QJsonValue value = read.at(i);
        // A missing entry becomes Undefined, and so does a file the script could not load (printed
        // as null). A top-level value that is neither a dictionary nor an array becomes Undefined
        // too.
        values.append(value.isObject() || value.isArray() ? value : QJsonValue(QJsonValue::Undefined));
    }
    return values;
}

QJsonValue PlistTool::read(const QString &path)
{
    return read(QStringList{path}).first();
}

QString PlistTool::topLevelKey(const QString &settingsKey)
{
    // Example: "a/b/c" gives "a.b.c".
    return QString(settingsKey).replace(QLatin1Char('/'), QLatin1Char('.'));
}
