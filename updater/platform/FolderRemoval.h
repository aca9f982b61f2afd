#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

class MadeFolder;
class OpenFolder;

// Removal of what the updater made on disk: its unpack folders, their locks,
// and what earlier runs left. The removals below reach everything inside the folder they start from
// relative to folders they have opened (OpenFolder), never by a path: a folder
// renamed while it is walked, and a link put in its place, lead nothing
// outside. A removal that fails is said in the log, once per folder, when the
// walk has closed the folders it opened, and a walk says at most a bounded
// number of lines, the rest counted. A walk goes at most a bounded number of
// folders deep: what lies deeper stays, with the folders holding it, said once.
class FolderRemoval
{
public:
    // Where the lines go, and how a path in a line is quoted (a package's
    // names can be of any length): the program hands in its log. Unset, the
    // lines go to the debug output, paths whole.
    using LineSink = std::function<void(const QString &line)>;
    using Quoting = std::function<QString(const QString &path)>;
    static void setLog(LineSink sink, Quoting quote);

    // What a clearing keeps of an entry, as lstat tells it.
    enum class Kept {
        No,       // it goes
        OnTheWay, // a folder is walked into and stays, anything else stays whole
        Whole     // it stays with everything in it
    };
    using Keeping = std::function<Kept(const struct stat &entry)>;

    // Removes a folder and everything in it; symbolic links are removed, never
    // followed. True when it is gone, or was never there; false, the reason
    // logged, when anything stays or something other than a folder or a link
    // stands at its path (that stays too).
    static bool removeFolder(const QString &folder);
    // Removes a folder held open since it was made, with everything in it,
    // through its descriptor: what it holds goes wherever the folder was moved
    // meanwhile, and its name in the folder holding it only while the folder
    // standing there is still this one (a link put in its place stays, and so
    // does all it leads to). False when anything stays.
    static bool removeMadeFolder(const MadeFolder &folder);
    // Removes one entry: a folder with everything in it, anything else by its
    // name (a link, never what it leads to; a FIFO, socket or device, which the
    // log names). True when it is gone. No file's permissions are changed on the
    // way: a removal needs only its folder's.
    static bool removeEntry(const QString &path);
    // The same for the entry of that name in an opened folder; path is how the
    // log names it.
    static bool removeEntryAt(const OpenFolder &folder, const QByteArray &name, const QString &path);
    // Removes the entry of that name in an opened folder unless it is a folder:
    // a link goes itself, and a folder put in its place meanwhile stays.
    static bool removeNonFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path);
    // Removes the folder of that name in an opened folder when it is empty; one
    // that is not stays, without a word.
    static bool removeEmptyFolderAt(const OpenFolder &folder, const QByteArray &name, const QString &path);
    // Empties an opened folder (path, as the log names it) except what keeping
    // keeps. The folder itself stays.
    static bool emptyFolderKeeping(const OpenFolder &folder, const QString &path, const Keeping &keeping);

    // For tests only, unset in the product: called with a folder's path after
    // each entry a walk of it has dealt with, where another process may swap
    // the folder for a link at any time.
    static void setEntryHook(std::function<void(const QString &folder)> hook);
    // Calls the hook, if one is set.
    static void entryDone(const QString &folder);
};
