#pragma once

#include <QString>
#include <QUrl>

// The maker's web site, where the component-pack dialog's add-ons link and the
// major-upgrade notice's "More Info" lead.
inline constexpr char kWebHost[] = "www.orbel-software.example";

// A value for the query of a link to the site.
inline QString percentEncoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
