#include "PrivateUmask.h"

#include <sys/stat.h>

PrivateUmask::PrivateUmask()
    : m_old(::umask(077))
{
    // Bits the user had masked stay masked.
    ::umask(m_old | 077);
}

PrivateUmask::~PrivateUmask()
{
    ::umask(m_old);
}
