#pragma once

#include <QString>
#include <QStringList>

#include <set>
#include <utility>
#include <vector>

#include <sys/stat.h>

// Paths someone named that must stay reachable as named while the folders
// around them are emptied. Each is followed as the system follows it, through
// links and "..", and every entry on its way is known by its device and inode:
// what a path passes is recognised however either is written, and a folder or
// link before a ".." is on its way, as the system walks it. A path that leads
// nowhere, or that the system refuses (a file where it goes on), keeps nothing.
class KeptPaths
{
public:
    explicit KeptPaths(const QStringList &paths);

    // Whether a kept path passes the entry (as lstat tells it: a link itself,
    // not where it leads): a folder or link on its way, or where it ends.
    bool passes(const struct stat &entry) const;
    // Whether a kept path ends at the entry: it stays whole.
    bool endsAt(const struct stat &entry) const;
    // The kept paths, as given, that pass an entry of the folder (of the folder
    // it leads to, when it is a link): those that emptying it would break.
    QStringList inside(const QString &folder) const;
    // The kept paths, as given, that pass the entry itself: those that
    // removing it would break.
    QStringList passing(const struct stat &entry) const;

private:
    using Place = std::pair<unsigned long long, unsigned long long>; // device, inode
    struct Route
    {
        QString path;
        std::set<Place> passed;  // the entries it passes
        std::set<Place> folders; // the folders holding them
    };
    bool follow(const QString &path, Route &route);

    std::vector<Route> m_routes;
    std::set<Place> m_passed;
    std::set<Place> m_ends;
};
