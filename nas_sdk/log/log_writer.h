#pragma once

#include "nas_sdk/log/log.h"

#include <memory>

class LogFileOutput;

// The writer of one worker: drops trace messages, prints each message as a log line on the
// console and hands it to the worker's file output (when there is one).
class LogWriter {
public:
    explicit LogWriter(std::unique_ptr<LogFileOutput> fileOutput);
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;
    ~LogWriter();

    void write(const LogMsg& message);
    void flush();

    LogFileOutput* fileOutput() const { return fileOutput_.get(); }

private:
    std::unique_ptr<LogFileOutput> fileOutput_;
};
