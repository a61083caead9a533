#pragma once

#include "nas_sdk/download/service/nas_socket.h"
#include "nas_sdk/download/service/upload.h"
#include "nas_sdk/download/service/upload_message.h"
#include "nas_sdk/download/service/upload_stream_settings.h"
#include "nas_sdk/util/cancelable.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

// The upload connection of one service (upload, photo backup): at most one session to the
// device's current address, opened by the first upload and kept across files. A change of the
// device's host ends the session (the upload in flight fails); the next upload opens a new one.
// Use it on its own worker only.
class UploadManager : public QObject {
    Q_OBJECT

public:
    // Follows the worker's server manager when it has one; otherwise the address given to
    // onServerAddress(), or the default origin.
    explicit UploadManager(NasSocket::MessageHandler onMessage, UploadStreamSettings settings = {},
        Upload::AssetResolver resolveAsset = {});
    ~UploadManager() override;

    // Starts one upload on the current session (opening one when needed). Await the result to
    // learn the outcome; cancel() fails the upload with CanceledError and ends the session.
    Cancelable<void> upload(UploadRequest message, Upload::ProgressHandler onProgress);

    // The open session, or a new one to the current address.
    std::shared_ptr<NasSocket> getCurrentOrCreateSocket();
    const std::shared_ptr<NasSocket>& socket() const { return socket_; }

    // Ends the session: writes the end marker and gives the ids that the device confirmed in its
    // final answer; nothing at once when there is no open session.
    QCoro::Task<std::vector<qint64>> close();

    // The server manager's current address: a different host ends the session.
    void onServerAddress(const QUrl& address);

private:
    QUrl currentAddress() const;

    NasSocket::MessageHandler onMessage_;
    UploadStreamSettings settings_;
    Upload::AssetResolver resolveAsset_;
    std::shared_ptr<NasSocket> socket_;
    std::optional<QUrl> address_;
    LifeGuard guard_;
};
