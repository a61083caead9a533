#pragma once

#include "tests/support/fake_device/upload_stream_script.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
class ServedFolder;
class TestCertificateAuthority;

// The fake device's upload stream on 127.0.0.1, on a raw socket server so that answers can
// go out while a body still arrives. It reads the request head, then each part's head and
// exactly FileSize - StartPos bytes (parsing by length, never by looking for the boundary),
// stores or extends the file at FullPath from StartPos inside the served folder, and answers
// each stored part with a JSON line. The end marker is answered with "end". The session in the
// request line must be the device's. Serves on a thread of its own.
class UploadStreamServer {
public:
    UploadStreamServer(const ServedFolder& folder, QString sessionId, QString serial,
        std::shared_ptr<const TestCertificateAuthority> tlsAuthority);
    ~UploadStreamServer();
    UploadStreamServer(const UploadStreamServer&) = delete;
    UploadStreamServer& operator=(const UploadStreamServer&) = delete;

    bool start();
    void stop();

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>", or https.
    QString url() const;

    // Applies to connections from now on.
    void setScript(UploadStreamScript script);
    // Keep at most this many bytes of the part heads and request heads (the bodies are never
    // kept in memory).
    std::vector<UploadStreamConnection> connections() const;
    std::size_t connectionCount() const;
    qint64 storedBodyBytes() const;

    class Core;

private:
    const ServedFolder& folder_;
    QString sessionId_;
    QString serial_;
    std::shared_ptr<const TestCertificateAuthority> authority_;
    std::unique_ptr<QThread> thread_;
    std::shared_ptr<Core> core_;
    quint16 port_ = 0;
};
