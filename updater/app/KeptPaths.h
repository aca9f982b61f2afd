#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <utility>
#include <vector>

// Paths someone named that must stay reachable as named while the folders
// around them are emptied. Each is followed as the system follows it, through
// links and "..", and every entry on its way is known by its device and inode:
// what a path passes is recognised however either is written, and a folder or
// link before a ".." is on its way, as the system walks it. A path that leads
// nowhere keeps nothing.
class KeptPaths
{
public:
    explicit KeptPaths(const QStringList &paths);

    // Whether a kept path passes the entry itself (a link is not followed): a
    // folder or link on its way, or where it ends.
    bool passes(const QString &entry) const;
    // Whether a kept path ends at the entry: it stays whole.
    bool endsAt(const QString &entry) const;
    // The kept paths, as given, that pass an entry of the folder (of the folder
    // it leads to, when it is a link): those that emptying it would break.
    QStringList inside(const QString &folder) const;

private:
    using Place = std::pair<unsigned long long, unsigned long long>; // device, inode
    struct Route
    {
        QString path;
        std::set<Place> folders; // the folders holding the entries it passes
    };
    bool follow(const QString &path, Route &route);

    std::vector<Route> m_routes;
    std::set<Place> m_passed;
    std::set<Place> m_ends;
};
