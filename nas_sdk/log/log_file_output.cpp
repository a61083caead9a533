/*
 * Collects log lines as UTF-8 in memory and appends them in batches to one file, which is renamed
 * and begun anew once it has grown too large. add() fills the buffer; flush() empties it, called
 * by add(), a timer or the destructor. Nothing here locks, so calls and timer callbacks must not
 * overlap.
 */
#include "nas_sdk/log/log_file_output.h"

#include "nas_sdk/log/log_folder.h"
#include "nas_sdk/util/clock.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <utility>

LogFileOutput::LogFileOutput(QString folder, Clock& clock)
    : folder_(std::move(folder))
    , latestPath_(QDir(folder_).filePath(latestLogFileName()))
    , clock_(clock)
{
}

LogFileOutput::~LogFileOutput()
{
    // The timer callbacks use this object, so they end before the last flush.
    flushTimer_.reset();
    sizeCheckTimer_.reset();
    flush();
}

void LogFileOutput::start()
{
    open();
    flushTimer_ = clock_.periodic(flushInterval, [this] { flush(); });
    sizeCheckTimer_ = clock_.periodic(sizeCheckInterval, [this] { checkSize(); });
}

void LogFileOutput::openWithoutTimers()
{
    open();
}

void LogFileOutput::add(LogLevel level, const QString& line)
{
    buffer_ += line.toUtf8();
    buffer_ += '\n';
    ++bufferedMessages_;
    // The 2001st waiting message triggers the write, not the 2000th.
    if (level >= LogLevel::warning || bufferedMessages_ > maxBufferedMessages) {
        flush();
    }
}

void LogFileOutput::flush()
{
    if (buffer_.isEmpty()) {
        return;
    }
    // Emptied before the write is tried: lines that cannot be written are dropped, so the buffer
    // does not grow while the file is unavailable.
    const QByteArray lines = std::exchange(buffer_, {});
    bufferedMessages_ = 0;
    // Opened again when it failed before or the file was removed or renamed under us, so that
    // no line goes into a file nobody can see.
    if (!file_.isOpen() || !QFileInfo::exists(latestPath())) {
        open();
    }
    if (!file_.isOpen()) {
        return;
    }
    if (file_.write(lines) != lines.size() || !file_.flush()) {
        reportError(QStringLiteral("cannot write to"));
        // A closed file makes the next flush() call open() again.
        file_.close();
    }
}

void LogFileOutput::checkSize()
{
    const QFileInfo latest(latestPath());
    if (!latest.exists() || latest.size() <= maxFileSize) {
        return;
    }
    file_.close();
    const QString rotatedPath = QDir(folder_).filePath(rotatedLogFileName(clock_.now()));
    // An existing file is not overwritten. When the rename does not happen, open() below goes on
    // appending to the same file and the next size check tries again.
    if (QFileInfo::exists(rotatedPath) || !QFile::rename(latest.filePath(), rotatedPath)) {
        qWarning().noquote() << "Log file: cannot rotate" << latest.filePath() << "to" << rotatedPath;
    }
    open();
}

// On failure file_ stays closed, which is how flush() learns of it.
void LogFileOutput::open()
{
    file_.close();
    if (!makeOwnerOnlyFolders(folder_)) {
        qWarning().noquote() << "Log file: cannot create the folder" << folder_;
        return;
    }
    file_.setFileName(latestPath());
    if (!file_.open(QIODevice::Append)) {
        reportError(QStringLiteral("cannot open"));
        return;
    }
    // A file this worker has just opened is in use: its date must not make it look old.
    file_.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
}

void LogFileOutput::reportError(const QString& what) const
{
    qWarning().noquote() << "Log file:" << what << latestPath() << "-" << file_.errorString();
}
