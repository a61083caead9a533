#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

// The tunables of the upload stream.
struct UploadStreamSettings {
    // The Host header; empty: the address's host (and port when not the default one).
    QString hostName;
    // The session ends after this much time without data from the device.
    std::chrono::seconds silenceLimit {30};
    std::chrono::milliseconds connectTimeout {10000};
    // Bytes read from the file at a time.
    qint64 chunkSize = 1024 * 1024;
    // The sender waits while more than this many bytes wait in the socket.
    qint64 writeHighWater = 4 * 1024 * 1024;
};
