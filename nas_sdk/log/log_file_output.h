#pragma once

#include "nas_sdk/log/log.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>

class Clock;
class ClockTimer;

// The file output of one worker: lines are collected in memory and appended to "latest.log" in
// batches (every 2 s, at once for warnings and worse, or when 2000 messages wait); every 60 s a
// "latest.log" larger than 1 MiB is renamed to its rotation date and time and a new one begun.
// Lines still collected when the output is destroyed are written then.
//
// Errors are printed to the console and never stop logging: a file that cannot be opened or
// has disappeared is opened again at the next write.
class LogFileOutput {
public:
    static constexpr qint64 maxFileSize = 1024 * 1024;
    static constexpr std::size_t maxBufferedMessages = 2000;
    static constexpr std::chrono::milliseconds flushInterval {2000};
    static constexpr std::chrono::milliseconds sizeCheckInterval {60000};

    LogFileOutput(QString folder, Clock& clock);
    LogFileOutput(const LogFileOutput&) = delete;
    LogFileOutput& operator=(const LogFileOutput&) = delete;
    ~LogFileOutput();

    // Creates the folder, opens "latest.log" for appending and starts the two periodic timers.
    void start();
    // Opens the file without the timers (the last writes of a worker that is ending).
    void openWithoutTimers();

    // Adds one message's line; writes at once for warnings and worse or a full buffer.
    void add(LogLevel level, const QString& line);
    // Appends every collected line to the file.
    void flush();
    // Rotates "latest.log" when it is larger than maxFileSize.
    void checkSize();

    QString folder() const { return folder_; }
    QString latestPath() const { return latestPath_; }
    std::size_t bufferedMessages() const { return bufferedMessages_; }

private:
    void open();
    void reportError(const QString& what) const;

    QString folder_;
    // Looked at before each write (warnings and worse write at once).
    QString latestPath_;
    Clock& clock_;
    QFile file_;
    QByteArray buffer_;
    std::size_t bufferedMessages_ = 0;
    std::unique_ptr<ClockTimer> flushTimer_;
    std::unique_ptr<ClockTimer> sizeCheckTimer_;
};
