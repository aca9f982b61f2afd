#pragma once

// While one lives, what this process makes through code that takes its mode
// from the umask (Qt's saving of a settings file) is this user's alone: folders
// 0700 and files 0600, whatever umask the updater was started with. The umask
// is the process's, not the thread's: while any PrivateUmask lives, files other
// threads make are narrowed the same way (never loosened: bits the user's umask
// masked stay masked), and the umask goes back to what it was only when the
// last one, of any thread, ends.
class PrivateUmask
{
public:
    PrivateUmask();
    ~PrivateUmask();
    PrivateUmask(const PrivateUmask &) = delete;
    PrivateUmask &operator=(const PrivateUmask &) = delete;
};
