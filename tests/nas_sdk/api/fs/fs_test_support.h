#pragma once

// Helpers of the file endpoint tests: routes that record the facade's requests, and files in
// the fake device's served folder.

#include "tests/support/network_test_support.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <utility>

namespace fs_test {

using network_test::Json;

// Answers every method below `path` with the given envelope, without asking for a session.
inline void answerUnder(FakeDevice& device, const std::string& path, Json envelope)
{
    const RouteHandler handler = [envelope = std::move(envelope)](const DeviceRequest&) {
        DeviceAnswer answer;
        answer.body = DeviceEnvelope::text(envelope);
        return answer;
    };
    for (const HttpMethod method : {HttpMethod::get, HttpMethod::head, HttpMethod::post}) {
        device.addRoute(method, PathPattern::under(path), handler, RouteOptions {RouteAccess::open});
    }
}

// Bytes that differ from one offset to the next, so that a shifted or repeated piece shows.
inline QByteArray patternBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype index = 0; index < size; ++index) {
        bytes[index] = static_cast<char>((index * 7 + index / 251) % 256);
    }
    return bytes;
}

// Writes a file below the device's served folder; `relativePath` has no leading "/".
inline bool writeDeviceFile(const FakeDevice& device, const QString& relativePath, const QByteArray& bytes)
{
    QFile file(device.rootPath() + QLatin1Char('/') + relativePath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace fs_test
