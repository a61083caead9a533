/*
 * Encodes a line as UTF-8 and writes it with its newline in one fwrite.
 */
#include "nas_sdk/model/console_line.h"

#include <QByteArray>

#include <cstdio>

void printConsoleLine(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}
