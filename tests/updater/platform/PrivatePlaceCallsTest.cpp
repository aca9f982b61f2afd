// Every file, folder, socket and port the updater opens, makes, connects to or
// listens on is reached through the private-place functions of updater/platform
// (MadeFolder, MadeFile, PrivateFolders, PrivateFile, FileLock, FolderRemoval,
// PlistSettings, LocalConnection, OwnLocalServer, LoopbackServer, ...). This reads the updater's own code outside that folder and
// fails, naming file and line, where it opens a file for writing, makes or
// renames a file or folder, opens a socket or a server, or starts a program by
// itself, unless the place is one of the few allowed below, each with its why.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <gtest/gtest.h>

#include <string>

#ifndef ORBEL_UPDATER_SOURCE_DIR
#error "ORBEL_UPDATER_SOURCE_DIR names the updater's source folder"
#endif

namespace {

// ---------------------------------------------------------------------------
// The places allowed. `call` is text of the line the call stands on, as the
// scan reads it: comments and the contents of string literals blanked, runs of
// white space one space.

struct Allowed
{
    const char *file; // below updater/
    const char *call;
    const char *why;
};

const Allowed kStanding[] = {
    {"transfer/QHttpCheckExist.cpp", "new QNetworkAccessManager(this)",
     "outbound HTTP(S) to the update service's hosts (ServiceEndpoints); nothing listens, nothing is written"},
    {"transfer/QHttpDownLoadS.cpp", "new QNetworkAccessManager(this)",
     "outbound HTTP(S) to the update service's hosts; the bytes go to files made through the platform"},
    {"dialogs/DlgDownload.cpp", "auto *process = new QProcess;",
     "the Installer's process, started only by MacInstaller::start with the path InstallerStage placed"},
    {"app/CUP_Log.cpp", "const int fd = ::openat(folder.fd(), kLogName,",
     "Update.log in the log folder MadeFolder opened: no link followed, never blocking, only a plain file of "
     "this user's with one name, made 0600"},
    {"transfer/QHttpDownLoadS.cpp",
     "if (!m_pFile->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,",
     "wraps the descriptor MadeFile::appendTo opened; no path is opened"},
};

// ---------------------------------------------------------------------------
// The scan.

// The source with comments, the contents of string and character literals and
// preprocessor lines blanked; line breaks stay where they were, so that an
// offset still tells its line.
QString blanked(const QString &source)
{
    QString out = source;
    const int n = out.size();
    auto blank = [&out](int from, int to) {
        for (int i = from; i < to; ++i)
            if (out[i] != QLatin1Char('\n'))
                out[i] = QLatin1Char(' ');
    };
    bool lineStart = true;
    int i = 0;
    while (i < n) {
        const QChar c = source[i];
        const QChar next = i + 1 < n ? source[i + 1] : QChar();
        if (lineStart && c == QLatin1Char('#')) {
            int end = i;
            // A directive goes on past a line ending in a backslash.
            while (end < n && (source[end] != QLatin1Char('\n') || source[end - 1] == QLatin1Char('\\')))
                ++end;
            blank(i, end);
            i = end;
            continue;
        }
        if (c == QLatin1Char('\n'))
            lineStart = true;
        else if (!c.isSpace())
            lineStart = false;
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const int end = source.indexOf(QLatin1Char('\n'), i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int end = source.indexOf(QLatin1String("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
                   && (i == 0 || !(source[i - 1].isLetterOrNumber() || source[i - 1] == QLatin1Char('_')))) {
            const int open = source.indexOf(QLatin1Char('('), i + 2);
            const QString close = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const int end = open < 0 ? -1 : source.indexOf(close, open);
            const int stop = end < 0 ? n : end + close.size() - 1;
            blank(i + 2, stop);
            i = stop + 1;
        } else if (c == QLatin1Char('"')
                   || (c == QLatin1Char('\'') && (i == 0 || !source[i - 1].isLetterOrNumber()))) {
            int j = i + 1;
            while (j < n && source[j] != c && source[j] != QLatin1Char('\n'))
                j += source[j] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, qMin(j, n));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The text between the parenthesis at `open` and the one closing it.
QString argumentsAt(const QString &code, int open)
{
    int depth = 0;
    for (int i = open; i < code.size(); ++i) {
        if (code[i] == QLatin1Char('('))
            ++depth;
        else if (code[i] == QLatin1Char(')') && --depth == 0)
            return code.mid(open + 1, i - open - 1);
    }
    return code.mid(open + 1);
}

struct Rule
{
    const char *kind;
    QRegularExpression pattern;
    // When set, only a call whose arguments match it counts.
    QRegularExpression arguments;
};

// A call of a C function, bare or as ::name or std::name, never a member or
// another class's function of the same name.
QString freeCall(const QString &names)
{
    return QStringLiteral("(?:(?<![\\w:])::|\\bstd::|(?<![\\w.>:]))\\b(?:%1)\\s*\\(").arg(names);
}

// A call that means a socket only when spelled ::name (bare, these are Qt's
// and the library's own).
QString globalCall(const QString &names)
{
    return QStringLiteral("(?<![\\w:])::(?:%1)\\s*\\(").arg(names);
}

// An object of one of the classes made: new, a named object, a temporary, or
// std::make_unique/make_shared.
QString madeObject(const QString &classes)
{
    return QStringLiteral("\\bnew\\s+(?:%1)\\b|\\b(?:%1)\\s+[A-Za-z_]\\w*\\s*[({;=]|\\b(?:%1)\\s*[({]"
                          "|\\bmake_(?:unique|shared)\\s*<\\s*(?:%1)\\s*>")
        .arg(classes);
}

const QVector<Rule> &rules()
{
    static const QVector<Rule> all = {
        {"opens a file for writing", QRegularExpression(QStringLiteral("(?:\\.|->)\\s*open\\s*\\(")),
         QRegularExpression(QStringLiteral("\\b(?:WriteOnly|ReadWrite|Append|Truncate|NewOnly)\\b"))},
        {"opens a file for writing", QRegularExpression(freeCall(QStringLiteral("open|open64|openat|openat64"))),
         QRegularExpression(QStringLiteral("\\bO_(?:WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)\\b"))},
        {"opens a file for writing",
         QRegularExpression(freeCall(QStringLiteral("creat|fopen|freopen|mkstemp|mkostemp|tmpfile"))), {}},
        {"opens a file for writing",
         QRegularExpression(madeObject(QStringLiteral("QSaveFile|QLockFile|QTemporaryFile|QTemporaryDir|QSettings"))),
         {}},
        {"opens a file for writing", QRegularExpression(QStringLiteral("\\b(?:std::)?(?:ofstream|fstream)\\b")), {}},
        {"makes or renames a file or folder",
         QRegularExpression(freeCall(QStringLiteral("mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|"
                                                    "symlinkat|mkfifo|mkfifoat|mknod|mknodat"))),
         {}},
        {"makes or renames a file or folder",
         QRegularExpression(QStringLiteral("(?:\\.|->)\\s*(?:mkdir|mkpath|rename|link|copy)\\s*\\(")), {}},
        {"makes or renames a file or folder",
         QRegularExpression(QStringLiteral("\\bQ(?:File|Dir)::(?:mkdir|mkpath|rename|link|symLink|copy)\\s*\\(")), {}},
        {"opens a socket or a server", QRegularExpression(freeCall(QStringLiteral("socket|socketpair"))), {}},
        {"opens a socket or a server",
         QRegularExpression(globalCall(QStringLiteral("bind|listen|connect|accept|accept4"))), {}},
        {"opens a socket or a server",
         QRegularExpression(madeObject(QStringLiteral("QLocalServer|QLocalSocket|QTcpServer|QTcpSocket|QUdpSocket|"
                                                      "QSslSocket|QWebSocket|QNetworkAccessManager"))),
         {}},
        {"opens a socket or a server",
         QRegularExpression(QStringLiteral("(?:\\.|->)\\s*(?:listen|connectToServer|connectToHost|bind)\\s*\\(")), {}},
        {"starts a program", QRegularExpression(madeObject(QStringLiteral("QProcess"))), {}},
        {"starts a program", QRegularExpression(QStringLiteral("\\bQProcess::(?:startDetached|execute)\\b")), {}},
        {"starts a program",
         QRegularExpression(freeCall(QStringLiteral("popen|system|fork|vfork|execl|execlp|execle|execv|execvp|execve|"
                                                    "execvpe|fexecve|posix_spawn|posix_spawnp"))),
         {}},
    };
    return all;
}

struct Finding
{
    int line;
    QString kind;
    QString text; // the line as scanned, white space collapsed
};

// What a source does of the kinds above, at most once per line and kind.
QVector<Finding> scan(const QString &source)
{
    const QString code = blanked(source);
    const QStringList lines = code.split(QLatin1Char('\n'));
    QVector<Finding> found;
    QSet<QString> seen;
    for (const Rule &rule : rules()) {
        QRegularExpressionMatchIterator it = rule.pattern.globalMatch(code);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (rule.arguments.isValid() && !rule.arguments.pattern().isEmpty()) {
                const int open = code.indexOf(QLatin1Char('('), match.capturedEnd() - 1);
                if (!argumentsAt(code, open).contains(rule.arguments))
                    continue;
            }
            const int line = code.left(match.capturedStart()).count(QLatin1Char('\n'));
            const QString key = QString::number(line) + QLatin1Char(':') + QLatin1String(rule.kind);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            found.append({line + 1, QLatin1String(rule.kind), lines.at(line).simplified()});
        }
    }
    return found;
}

// ---------------------------------------------------------------------------

// The scan itself: each kind is found, and what only looks like one (a comment,
// a string, a read-only open, Qt's connect, a class named in a declaration) is not.
TEST(PrivatePlaceCalls, TheScanFindsEveryKindAndNothingElse)
{
    const struct
    {
        const char *source;
        const char *kind; // null: nothing found
    } cases[] = {
        {"QFile f(x); f.open(QIODevice::WriteOnly);", "opens a file for writing"},
        {"file->open(QIODevice::ReadOnly |\n   QIODevice::Append);", "opens a file for writing"},
        {"QSaveFile s(path);", "opens a file for writing"},
        {"auto *lock = new QLockFile(path);", "opens a file for writing"},
        {"int fd = ::open(name, O_RDWR | O_CLOEXEC);", "opens a file for writing"},
        {"int fd = openat(dir,\n name, O_WRONLY | O_CREAT, 0600);", "opens a file for writing"},
        {"FILE *f = fopen(name, \"w\");", "opens a file for writing"},
        {"QSettings settings(path, QSettings::NativeFormat);", "opens a file for writing"},
        {"std::ofstream out(path);", "opens a file for writing"},
        {"QDir().mkpath(x);", "makes or renames a file or folder"},
        {"QDir(base).mkdir(name);", "makes or renames a file or folder"},
        {"::mkdir(path, 0700);", "makes or renames a file or folder"},
        {"mkdirat(fd, name, 0700);", "makes or renames a file or folder"},
        {"std::rename(a, b);", "makes or renames a file or folder"},
        {"QFile::rename(a, b);", "makes or renames a file or folder"},
        {"QFile::copy(a, b);", "makes or renames a file or folder"},
        {"file.link(b);", "makes or renames a file or folder"},
        {"::symlink(a, b);", "makes or renames a file or folder"},
        {"QLocalServer server;", "opens a socket or a server"},
        {"m_server = new QLocalServer(this);", "opens a socket or a server"},
        {"server->listen(QHostAddress::Any, 80);", "opens a socket or a server"},
        {"auto s = std::make_unique<QTcpSocket>();", "opens a socket or a server"},
        {"socket.connectToHost(host, 80);", "opens a socket or a server"},
        {"int s = ::socket(AF_UNIX, SOCK_STREAM, 0);", "opens a socket or a server"},
        {"::connect(s, addr, len);", "opens a socket or a server"},
        {"new QNetworkAccessManager(this)", "opens a socket or a server"},
        {"QProcess process;", "starts a program"},
        {"QProcess::startDetached(program, args);", "starts a program"},
        {"popen(command, \"r\");", "starts a program"},
        // What only looks like it.
        {"// QFile f(x); f.open(QIODevice::WriteOnly);", nullptr},
        {"/* ::mkdir(path, 0700);\n QDir().mkpath(x); */", nullptr},
        {"log(\"QDir().mkpath(x) new QLocalServer\");", nullptr},
        {"log(R\"x(::mkdir(a) \")\" new QLocalServer)x\");", nullptr},
        {"#include <QLocalServer>", nullptr},
        {"class QTcpServer;\nQTcpServer *m_pServer = nullptr;\nQPointer<QLocalSocket> m_socket;", nullptr},
        {"connect(m_pServer, &QLocalServer::newConnection, this, &A::b);", nullptr},
        {"QObject::connect(a, &A::b, c, &C::d);", nullptr},
        {"file.open(QIODevice::ReadOnly);", nullptr},
        {"::openat(fd, name, O_RDONLY | O_NOFOLLOW);", nullptr},
        {"QLocalServer::removeServer(path);", nullptr},
        {"explicit SettingsReading(std::unique_ptr<QSettings> store);", nullptr},
        {"text.remove(QLatin1Char('B')); bar->setValue(3); timer.start();", nullptr},
        {"char c = '\"'; QString s = \"it's\";", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const QVector<Finding> found = scan(QString::fromUtf8(c.source));
        if (!c.kind) {
            for (const Finding &f : found)
                ADD_FAILURE() << "found " << f.kind.toStdString() << " at line " << f.line << ": "
                              << f.text.toStdString();
            continue;
        }
        ASSERT_FALSE(found.isEmpty());
        EXPECT_EQ(found.first().kind.toStdString(), c.kind);
    }
}

// The updater's own code outside updater/platform, read from its source folder.
TEST(PrivatePlaceCalls, UpdaterCodeOutsideThePlatformMakesAndOpensNothingItself)
{
    const QString root = QStringLiteral(ORBEL_UPDATER_SOURCE_DIR);
    struct Entry
    {
        const Allowed *allowed;
        bool used;
    };
    QVector<Entry> entries;
    for (const Allowed &a : kStanding)
        entries.append({&a, false});

    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        if (relative.startsWith(QLatin1String("platform/")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        for (const Finding &f : scan(QString::fromUtf8(file.readAll()))) {
            bool allowed = false;
            for (Entry &e : entries) {
                if (relative == QLatin1String(e.allowed->file)
                    && f.text.contains(QString::fromUtf8(e.allowed->call).simplified())) {
                    e.used = true;
                    allowed = true;
                }
            }
            if (!allowed)
                ADD_FAILURE() << "updater/" << relative.toStdString() << ":" << f.line << " " << f.kind.toStdString()
                              << " outside updater/platform's private-place functions: " << f.text.toStdString();
        }
    }
    // The folder was found and read: a wrong root passes nothing silently.
    EXPECT_GT(files, 50);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/app/main.cpp")));
    for (const Entry &e : entries) {
        if (!e.used)
            ADD_FAILURE() << "allowed place no longer found, drop it from the list: updater/" << e.allowed->file
                          << ": " << e.allowed->call;
    }
}

} // namespace
