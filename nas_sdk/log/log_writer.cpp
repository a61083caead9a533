/*
 * Formats each message once and sends the same line to the console, then to the file output if
 * there is one.
 */
#include "nas_sdk/log/log_writer.h"

#include "nas_sdk/log/log_file_output.h"
#include "nas_sdk/log/log_line.h"

#include <QDebug>

#include <cstdio>
#include <exception>

namespace {

void printToConsole(const QString& line)
{
    // The line feed is joined on first so that a single fwrite() prints the whole line, and lines
    // of several threads do not mix.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

} // namespace

LogWriter::LogWriter(std::unique_ptr<LogFileOutput> fileOutput)
    : fileOutput_(std::move(fileOutput))
{
}

// Defined here because deleting the file output needs its full type, which the header only
// declares.
LogWriter::~LogWriter() = default;

void LogWriter::write(const LogMsg& message)
{
    // Relies on the order of the levels, with trace below debug.
    if (message.level < LogLevel::debug) {
        return;
    }
    try {
        const QString line = formatLogLine(message);
        printToConsole(line);
        if (fileOutput_) {
            fileOutput_->add(message.level, line);
        }
    } catch (const std::exception& error) {
        // One message that cannot be written must not stop the others.
        qWarning().noquote() << "Log: cannot write a message:" << error.what();
    }
}

void LogWriter::flush()
{
    if (fileOutput_) {
        fileOutput_->flush();
    }
}
