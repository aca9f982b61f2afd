// Time and peak memory of the update check's reply, from the query to its outcome.
//
// Serves generated replies just under the 8 MB cap from the project's test server and
// runs the whole check on each (transfer, the judgement of whether the reply is whole,
// the reading of its modules and their judgement) in a fresh process, three times, and
// prints the median wall time, the median processor time of the process (the test server's
// thread included) and the median growth of the peak resident size over the process's size
// before the query:
//   nested        one chain of elements nested far past the reader's 512 levels
//   nested-within chains 510 levels deep, one after another (a whole reply)
//   flat          two million empty elements
//   honest        20,000 modules written as the service writes them
//   offered       as many small modules as fit, each offered
//   alternating   as many, every other one offered
//   offered-most  the most modules 8 MB can hold that are each offered (no name, no version)
//   updaters      the most modules that each name themselves the reader's own ("updater"),
//                 whose judgement logs two lines each, with the reader's debug log off
//   updaters-logged  the same with the reader's debug log on
//   addresses        one module giving its package's address as often as fits
//   internal-addresses  the same against an administrator's service
// and the most a reply may list (ReplyDocument::kMostModules), each module as long as 8 MB allows:
//   offered-at-cap   each offered, its package's address as long as fits
//   internal-at-cap  the same in a run against an administrator's update service, which
//                    writes three debug lines for each address
//   updaters-at-cap  each the reader's own in a newer version, offered
//   updaters-at-cap-logged  the same with the reader's debug log on
// and one element carrying as much as 8 MB holds, on the root (which also lists one module) or on its
// one module:
//   root-bare, module-bare      distinct attributes written without a value (five bytes each)
//   root-quoted, module-quoted  distinct attributes each with a one-letter quoted value
//   root-value, module-value    one attribute whose value fills the rest
//   module-references           the same value made of references the parser keeps as written ("&x;")
//   module-ampersands           the same value made of bare "&"
//   module-description          the module's description filling the rest (kept, judged and logged)
//   module-description-references  the same description made of "&x;"
//   modules-bare                as many modules as fit, each carrying 250 distinct attributes without a value
// Targets: every case within 2 s and 200 MB; a reply listing more than the most modules, or with an
// element carrying more than the most attributes (ReplyDocument::kMostAttrs), is refused.
//
//   cmake --build build --target reply_bench && build/bench/reply_bench [case ...]

#include "AttributeNames.h"
#include "CReaderModuleManager.h"
#include "CSetup_CommandLine.h"
#include "CUP_Log.h"
#include "PlistSettings.h"
#include "ProcessStatus.h"
#include "ReplyDocument.h"
#include "Sandbox.h"
#include "TestHttpServer.h"
#include "UpdaterApp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

const int kCap = 8 * 1024 * 1024;
const int kRounds = 3;
const char *const kCases[] = {
    "nested",         "nested-within",   "flat",           "honest",          "offered",
    "alternating",    "offered-most",    "updaters",       "updaters-logged", "addresses",
    "internal-addresses", "offered-at-cap", "internal-at-cap", "updaters-at-cap", "updaters-at-cap-logged",
    "root-bare",      "module-bare",     "root-quoted",    "module-quoted",   "root-value",
    "module-value",   "module-references", "module-ampersands", "module-description",
    "module-description-references", "modules-bare"};

// As many attributes as fit in room, each as unit makes it of its name.
QByteArray attributes(int room, QByteArray (*unit)(const QByteArray &))
{
    QByteArray out;
    out.reserve(room);
    for (int i = 0;; ++i) {
        const QByteArray one = unit(attributeName(i));
        if (out.size() + one.size() > room)
            return out;
        out += one;
    }
}

// One element's start: the root listing one offered module, or that module, carrying what fills room.
QByteArray crowdedElement(const QByteArray &name, int room)
{
    const QByteArray module = "<addon name=\"Crowded\" result=\"true\" url=\"https://h/Crowded.ozip\"";
    const int left = room - module.size() - 32;
    const QByteArray attribute = name.contains("-description") ? " description" : " x";
    QByteArray carried;
    if (name.endsWith("-bare"))
        carried = attributes(left, [](const QByteArray &n) { return n + '='; });
    else if (name.endsWith("-quoted"))
        carried = attributes(left, [](const QByteArray &n) { return ' ' + n + "=\"x\""; });
    else if (name.endsWith("-references"))
        carried = attribute + "=\"" + QByteArray("&x;").repeated((left - 16) / 3) + '"';
    else if (name.endsWith("-ampersands"))
        carried = attribute + "=\"" + QByteArray(left - 16, '&') + '"';
    else
        carried = attribute + "=\"" + QByteArray(left - 16, 'x') + '"';
    if (name.startsWith("root-"))
        return "<addons " + carried + ">" + module + "/>";
    return "<addons>" + module + ' ' + carried + "/>";
}

QByteArray replyOf(const QByteArray &name)
{
    if (name == "modules-bare") {
        QByteArray bare;
        for (int i = 0; i < 250; ++i)
            bare += attributeName(i) + '=';
        const QByteArray module = "<addon " + bare + "/>";
        return "<addons>" + module.repeated((kCap - 64) / module.size()) + "</addons>\n";
    }
    if (name.startsWith("root-") || name.startsWith("module-"))
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + crowdedElement(name, kCap - 64) + "</addons>\n";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<addons>\n";
    const QByteArray tail = "</addons>\n";
    const int room = kCap - head.size() - tail.size() - 64;
    QByteArray body;
    body.reserve(room);
    if (name == "nested") {
        const int levels = room / 7;
        body += QByteArray("<a>").repeated(levels);
        body += QByteArray("</a>").repeated(levels);
    } else if (name == "nested-within") {
        const QByteArray chain = QByteArray("<a>").repeated(510) + QByteArray("</a>").repeated(510);
        while (body.size() + chain.size() <= room)
            body += chain;
    } else if (name == "flat") {
        body += QByteArray("<a/>").repeated(room / 4);
    } else if (name == "honest") {
        for (int i = 0; i < 20000; ++i) {
            const QByteArray n = QByteArray::number(i);
            body += "  <addon name=\"Component" + n + "\" title=\"Component " + n
                    + "\" version=\"2.1.1.0\" size=\"2048000B\" module_type=\"basic\" result=\"true\" "
                      "releaseDate=\"2026-11-30\" md5=\"0f1e2d3c4b5a69788796a5b4c3d2e1f0\" "
                      "description=\"Component " + n + " of the reader\" "
                      "url=\"https://dl.orbel-software.example/addons/Component" + n + "_2.1.1.0.ozip\"/>\n";
        }
    } else if (name == "offered") {
        for (int i = 0; body.size() < room - 40; ++i)
            body += "<a name=\"" + QByteArray::number(i) + "\" result=\"true\"/>";
    } else if (name == "alternating") {
        for (int i = 0; body.size() < room - 40; ++i)
            body += "<a name=\"" + QByteArray::number(i) + "\" result=\"true\"/><a/>";
    } else if (name == "offered-most") {
        body += QByteArray("<a result=\"true\"/>").repeated(room / 18);
    } else if (name == "updaters" || name == "updaters-logged") {
        body += QByteArray("<a module_type=\"updater\"/>").repeated(room / 26);
    } else if (name == "addresses" || name == "internal-addresses") {
        body += "<a result=\"true\"" + QByteArray(" url=\"\"").repeated((room - 20) / 7) + "/>";
    } else if (name == "offered-at-cap" || name == "internal-at-cap") {
        const int each = room / ReplyDocument::kMostModules;
        for (int i = 0; i < ReplyDocument::kMostModules; ++i) {
            const QByteArray start = "<a name=\"" + QByteArray::number(i) + "\" result=\"true\" url=\"https://h/";
            body += start + QByteArray(each - start.size() - 8, 'x') + ".ozip\"/>";
        }
    } else if (name == "updaters-at-cap" || name == "updaters-at-cap-logged") {
        const int each = room / ReplyDocument::kMostModules;
        for (int i = 0; i < ReplyDocument::kMostModules; ++i) {
            const QByteArray start = "<a module_type=\"updater\" result=\"true\" version=\"99.0.0."
                                     + QByteArray::number(i) + "\" description=\"";
            body += start + QByteArray(each - start.size() - 3, 'x') + "\"/>";
        }
    }
    return head + body + tail;
}

// One case in this process: prints "<outcome> <ms> <cpu ms> <peak growth KiB> <offered> <bytes>".
int runCase(const QByteArray &name)
{
    Sandbox sandbox;
    TestHttpServer server;
    const QByteArray reply = replyOf(name);
    server.setFile(QStringLiteral("/addons/get_addons.php"), reply);
    sandbox.setEnv("ORBEL_UPDATER_SERVICE_URL", server.urlString(QString()).toUtf8());
    const QString readerPath = sandbox.readerBundle() + QStringLiteral("/Contents/MacOS");
    QDir().mkpath(readerPath);
    if (name.endsWith("-logged")) {
        auto store = PlistSettings::openStore(QStringLiteral("Orbel Software"), QStringLiteral("Orbel.PDF.Reader"));
        store->setValue(QStringLiteral("Preferences/General/bDebugMode"), 1);
        store->sync();
    }
    CSetup_CommandLine commandLine;
    QStringList arguments{QStringLiteral("-updater"),    QStringLiteral("-type"),       QStringLiteral("Update List"),
                          QStringLiteral("-version"),    QStringLiteral("12.0.1.1234"), QStringLiteral("-readerpath"),
                          readerPath};
    if (name.startsWith("internal-"))
        arguments << QStringLiteral("-InternalUpdateURL") << server.urlString(QStringLiteral("/addons/get_addons.php"));
    commandLine.ProcessCmdLine(JoinCommandArgumentsForParse(arguments));
    UpdaterApp app(&commandLine);
    theApp = &app;
    CUP_Log::CreateLog();
    CReaderModuleManager manager(QStringLiteral("Update List"));

    // Whatever the set-up took, the peak counts from here.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKb("VmRSS:");

    QString outcome = QStringLiteral("none");
    QEventLoop loop;
    QObject::connect(&manager, &CReaderModuleManager::sQueryModuleInfoFinish, &loop, [&] {
        outcome = QStringLiteral("finish");
        loop.quit();
    });
    QObject::connect(&manager, &CReaderModuleManager::sErrorFinish, &loop, [&] {
        outcome = QStringLiteral("error");
        loop.quit();
    });
    QObject::connect(&manager, &CReaderModuleManager::sErrorNetwork, &loop, [&] {
        outcome = QStringLiteral("network");
        loop.quit();
    });
    // The failed check's warning box is closed as soon as it shows.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    closer.start(10);
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuBefore = std::clock();
    if (!manager.QueryModuleInfo(nullptr, false))
        loop.exec();
    const qint64 ms = clock.elapsed();
    const long long cpuMs = static_cast<long long>((std::clock() - cpuBefore) * 1000.0 / CLOCKS_PER_SEC);
    std::printf("%s %lld %lld %lld %d %d\n", qPrintable(outcome), static_cast<long long>(ms), cpuMs,
                static_cast<long long>(statusKb("VmHWM:") - before), manager.CountAvailableModule(), reply.size());
    theApp = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--case") == 0)
        return runCase(argv[2]);

    QList<QByteArray> names;
    for (int i = 1; i < argc; ++i)
        names << argv[i];
    if (names.isEmpty())
        for (const char *name : kCases)
            names << name;
    std::printf("%-29s %8s %8s %9s %8s %10s %s\n", "case", "ms", "cpu ms", "peak MB", "offered", "bytes", "outcome");
    for (const QByteArray &name : names) {
        std::vector<qint64> times, cpus, peaks;
        QString outcome, offered, bytes;
        for (int round = 0; round < kRounds; ++round) {
            QProcess child;
            child.setStandardErrorFile(QProcess::nullDevice());
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--case"), QString::fromLatin1(name)});
            child.waitForFinished(-1);
            const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
            if (fields.size() < 6) {
                std::printf("%-29s failed\n", name.constData());
                break;
            }
            outcome = QString::fromLatin1(fields[0]);
            times.push_back(fields[1].toLongLong());
            cpus.push_back(fields[2].toLongLong());
            peaks.push_back(fields[3].toLongLong());
            offered = QString::fromLatin1(fields[4]);
            bytes = QString::fromLatin1(fields[5]);
        }
        if (times.size() != kRounds)
            continue;
        std::sort(times.begin(), times.end());
        std::sort(cpus.begin(), cpus.end());
        std::sort(peaks.begin(), peaks.end());
        std::printf("%-29s %8lld %8lld %9.1f %8s %10s %s\n", name.constData(), static_cast<long long>(times[1]),
                    static_cast<long long>(cpus[1]), peaks[1] / 1024.0, qPrintable(offered), qPrintable(bytes),
                    qPrintable(outcome));
    }
    return 0;
}
