#pragma once

#include <sys/types.h>

// While it lives, what this process makes through code that takes its mode from
// the umask (Qt's saving of a settings file, a lock file) is this user's alone:
// folders 0700 and files 0600, whatever umask the updater was started with. It
// only narrows, so another thread making a file meanwhile loses nothing.
class PrivateUmask
{
public:
    PrivateUmask();
    ~PrivateUmask();
    PrivateUmask(const PrivateUmask &) = delete;
    PrivateUmask &operator=(const PrivateUmask &) = delete;

private:
    mode_t m_old;
};
