/*
 * Escapes control characters, the line and paragraph separators and the backslash, and installs a
 * Qt message handler that writes each formatted message to standard error as one escaped line.
 */
#include "LogLines.h"

#include <QByteArray>
#include <QLatin1String>
#include <QMessageLogContext>
#include <QtGlobal>

#include <cstdio>

namespace {

bool isControl(char16_t c)
{
    // C0 below 0x20, DEL and C1 from 0x7F to 0x9F, and U+2028 and U+2029.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool needsEscape(char16_t c)
{
    return c == u'\\' || isControl(c);
}

void writeEscaped(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The newline is added after escaping, so it is the only line break the written line holds.
    const QByteArray line = LogLines::escaped(qFormatLogMessage(type, context, text)).toUtf8() + '\n';
    // One write for the line: the worker threads' lines stay whole beside it.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString LogLines::escaped(const QString &text)
{
    // Text with nothing to escape is returned unchanged; otherwise the clean prefix is kept and
    // the rest is rebuilt.
    int first = 0;
    while (first < text.size() && !needsEscape(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString line = text.left(first);
    line.reserve(text.size() + 16);
    for (int i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\\')
            line += QLatin1String("\\\\");
        else if (!isControl(c))
            line += QChar(c);
        else
            line += (c > 0xFF ? QLatin1String("\\u") : QLatin1String("\\x"))
                    + QString::number(uint(c), 16).toUpper().rightJustified(c > 0xFF ? 4 : 2, QLatin1Char('0'));
    }
    return line;
}

void LogLines::escapeStandardError()
{
    qInstallMessageHandler(writeEscaped);
}
