#pragma once

#include "nas_sdk/download/service/nas_socket_exception.h"
#include "nas_sdk/download/service/upload_line_parser.h"
#include "nas_sdk/download/service/upload_message.h"
#include "nas_sdk/download/service/upload_stream_settings.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/life_guard.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class QSslSocket;
class QTcpSocket;

// One upload session: a TCP or TLS connection to the device that carries a single open-ended
// multipart POST. Uploads write their parts into it one after another; the device answers each
// stored part with a JSON line. Use it on its own worker only.
//
// Life: connecting (from construction: the signed-in user is read, the connection opened, the
// request head written, then `connected` completes) -> connected -> destroyed (by the device's
// "end", a failure answer, 30 s of silence, the device closing, a connection error, a failed
// upload, a host change or close()). A destroyed session is never used again.
class NasSocket : public QObject {
    Q_OBJECT

public:
    using MessageHandler = std::function<void(const UploadStreamMessage&)>;

    NasSocket(QUrl address, UploadStreamSettings settings, MessageHandler onMessage);
    ~NasSocket() override;

    const QUrl& address() const { return address_; }
    // Completes once the request head is written; fails with the connection's error.
    QFuture<void> connected() const { return connected_.future(); }
    // The attempt to connect has ended and the connection is gone.
    bool isDestroyed() const { return connected_.isCompleted() && !socket_; }
    bool isOpen() const { return connected_.isCompleted() && socket_; }

    // Writes when connected and not destroyed; false otherwise.
    bool write(const QByteArray& bytes);
    // Bytes handed to the connection that it has not sent yet.
    qint64 bytesToWrite() const;
    // Records that a part with this id was written: only such ids are taken as confirmed.
    void noteSent(qint64 id);
    // The upload with this id sends `parts` parts under it (a live photo: picture and clip); it
    // counts as confirmed only once the device has confirmed each of them. One by default.
    void expectParts(qint64 id, int parts);

    // Waits for the connection, then, unless destroyed, writes the end marker.
    QCoro::Task<> close();
    // Ends the session without telling anyone why: stops the watchdog, closes the connection
    // (or abandons the attempt to connect), and emits ended().
    void destroy();
    // destroy(), with `exception` published first.
    void destroyWith(const NasSocketException& exception);

signals:
    // Why the session ended, when it ended for a reason of its own.
    void exception(const NasSocketException& exception);
    // Once, when the session is gone.
    void ended();
    // Bytes went out, or the session ended: a waiting sender may go on.
    void writable();

private:
    QCoro::Task<> init();
    void open(const QByteArray& head);
    void onOpened();
    // Fails the connection attempt; `handshake`: it failed in the TLS handshake.
    void failConnect(const QString& reason, bool handshake = false);
    // The TCP connection of an https address is up and its handshake has not ended.
    bool inHandshake() const;
    void onData();
    void onClosedByDevice();
    void onSocketError();
    void checkSilence();
    bool teardown();

    QUrl address_;
    UploadStreamSettings settings_;
    MessageHandler onMessage_;
    Completer<void> connected_;
    // A plain TCP socket, or a QSslSocket for https (then also `tls_`).
    std::unique_ptr<QTcpSocket> socket_;
    QSslSocket* tls_ = nullptr;
    bool tcpConnected_ = false;
    std::unique_ptr<ClockTimer> watchdog_;
    std::unique_ptr<ClockTimer> connectTimer_;
    qint64 lastReceivedMs_ = 0;
    UploadLineParser parser_;
    QSet<qint64> sentIds_;
    // Confirmations still owed per id, before it counts as confirmed.
    QHash<qint64, int> partsOwed_;
    QByteArray head_;
    bool abandoned_ = false;
    bool ended_ = false;
    LifeGuard guard_;
};
