#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/stat.h>

#include <functional>

// A folder held open by its descriptor. What lies in it is reached relative to
// the descriptor, by name, never by a path: once it is open, a rename of the
// folder, or a link put in its place or in the place of a folder above it,
// redirects nothing. A link is never opened as a folder below it (child()).
class OpenFolder
{
public:
    OpenFolder() = default;
    ~OpenFolder();
    OpenFolder(OpenFolder &&other) noexcept;
    OpenFolder &operator=(OpenFolder &&other) noexcept;
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    // The folder a path leads to, links on the way followed as the system
    // follows them.
    static OpenFolder atPath(const QString &path);
    // The folder holding the entry a path names, and the entry's name in it: the
    // steps before the last are followed, the last is left to the caller to
    // reach relative to the folder. Trailing separators name the same entry.
    static OpenFolder holding(const QString &path, QByteArray *name);

    // The folder of that name in this one; not open when a link (or anything
    // but a folder) stands there.
    OpenFolder child(const QByteArray &name) const;
    // Another descriptor of the same folder, for a holder of its own.
    OpenFolder duplicate() const;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Why the opening failed (errno).
    int error() const { return m_error; }

    // What stands at name, a link itself rather than where it leads (lstat);
    // false with errno set when nothing can be told.
    bool statAt(const QByteArray &name, struct stat *st) const;
    // The names of the entries, "." and ".." left out; false with errno set
    // when they cannot be read.
    bool names(QList<QByteArray> *names) const;

    // For tests only, unset in the product: called with an entry's name just
    // before a folder held open opens or makes it, after whatever check the
    // caller made: the moment another process may swap what stands there.
    static void setStepHook(std::function<void(const QByteArray &name)> hook);
    // Calls the hook, if one is set.
    static void beforeStep(const QByteArray &name);

private:
    explicit OpenFolder(int fd, int error);
    void close();

    int m_fd = -1;
    int m_error = 0;
};
