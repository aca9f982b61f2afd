#pragma once

#include <QByteArray>

// Distinct attribute names for replies that carry very many attributes (the
// reply tests and the reply bench): four letters naming the n-th of 52^4.
inline QByteArray attributeName(int n)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray name(4, 'a');
    for (int i = 3; i >= 0; --i, n /= 52)
        name[i] = letters[n % 52];
    return name;
}
