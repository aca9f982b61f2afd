// Every widget or window the toolkit deletes goes through WidgetDeletion,
// which keeps the toolkit's one deletion rule (EventGate.h). This reads the
// toolkit's sources for a deletion made anywhere else.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The deletions made outside WidgetDeletion, each of an object that is no
// widget or window: the file, the code as written, and why it may.
struct Allowed
{
    const char *file;
    const char *code;
    const char *why;
};

constexpr Allowed kAllowed[] = {
    {"EventHelper.cpp", "delete bridge;", "the event bridge: an event filter, no widget"},
    {"EventHelper.cpp", "delete bridge.data();", "the event bridge, once its last delivery returned"},
    {"EventHelper.cpp", "delete this;", "the event bridge, once its last delivery returned"},
    {"LabelImpl.cpp", "delete movie;", "a QMovie that could not be read"},
    {"LabelImpl.cpp", "delete m_movie.data();", "the QMovie a new picture replaces"},
    {"DialogImplQt.cpp", "delete replaced;", "the layout item of a placeholder, not the widget"},
    {"ContextMenuImpl.cpp", "action->deleteLater();", "a menu entry (QAction)"},
    {"ComboBoxFSImpl.cpp", "delete record;", "a folder row's record"},
    {"ComboBoxFSQt.cpp", "delete Record(row);", "a folder row's record"},
    {"TreeViewImpl.cpp", "delete m_model.data();", "the tree's item model"},
    {"TreeViewImpl.cpp", "delete m_treeModel.data();", "the tree's own model"},
    {"TreeModel.cpp", "delete m_root;", "the model's root node"},
    {"any.h", "delete m_content;", "a value holder"},
    {"BaseImplQt.h", "delete impl;", "a control's implementation, not its widget"},
};

// The one place, whose own files do what it is there for.
const std::set<QString> kOnePlace = {QStringLiteral("WidgetDeletion.h"), QStringLiteral("WidgetDeletion.cpp")};

// A line's code, without what follows a line comment's start.
QString codeOf(const QString &line)
{
    bool quoted = false;
    for (int at = 0; at + 1 < line.size(); ++at) {
        if (line[at] == QLatin1Char('"') && (at == 0 || line[at - 1] != QLatin1Char('\\')))
            quoted = !quoted;
        if (!quoted && line[at] == QLatin1Char('/') && line[at + 1] == QLatin1Char('/'))
            return line.left(at);
    }
    return line;
}

struct Found
{
    QString file;
    int line;
    QString code;
};

// Every deletion in the files under `root`: `delete` of an expression, a
// posted one, a window made to go on close.
std::vector<Found> deletionsUnder(const QString &root)
{
    static const QRegularExpression deletion(
        QStringLiteral(R"(\bdelete\b\s*(\[\s*\])?\s*[\w(*:]|deleteLater|WA_DeleteOnClose)"));
    std::vector<Found> found;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (kOnePlace.count(files.fileName()) > 0)
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        int number = 0;
        while (!in.atEnd()) {
            const QString code = codeOf(in.readLine());
            ++number;
            if (deletion.match(code).hasMatch())
                found.push_back({files.fileName(), number, code.trimmed()});
        }
    }
    return found;
}

bool allowed(const Found &found)
{
    for (const Allowed &entry : kAllowed) {
        if (found.file == QLatin1String(entry.file) && found.code.contains(QLatin1String(entry.code)))
            return true;
    }
    return false;
}

} // namespace

TEST(DeletionPlaces, EveryWidgetTheToolkitDeletesGoesThroughTheOnePlace)
{
    const QString root = QStringLiteral(ORBEL_AUILIB_SOURCE_DIR);
    std::vector<Found> found;
    for (const QString &dir : {QStringLiteral("/src"), QStringLiteral("/include")}) {
        ASSERT_TRUE(QDir(root + dir).exists()) << (root + dir).toStdString();
        const std::vector<Found> more = deletionsUnder(root + dir);
        found.insert(found.end(), more.begin(), more.end());
    }
    for (const Found &each : found) {
        if (allowed(each))
            continue;
        ADD_FAILURE() << each.file.toStdString() << ":" << each.line << ": " << each.code.toStdString()
                      << "\n  a deletion outside WidgetDeletion (Now, Later, GoOnClose)";
    }
    // An entry whose code is gone is taken off the list, so it allows nothing new.
    for (const Allowed &entry : kAllowed) {
        bool there = false;
        for (const Found &each : found)
            there = there || (each.file == QLatin1String(entry.file) && each.code.contains(QLatin1String(entry.code)));
        EXPECT_TRUE(there) << "no longer found: " << entry.file << ": " << entry.code;
    }
}
