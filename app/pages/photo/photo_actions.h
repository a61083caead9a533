#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_transfers.h"
#include "nas_core/file_action/file_action_type.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class RemoteRepository;

// What the timeline's selection buttons and its More menu do with the selected entries:
// download them (a live photo as its ".livp.mov"), delete them after a confirmation, copy them to
// another device folder, or show one's details. Delete and copy go through the file manager's
// device-side operations, then reload the index and leave select mode. UI thread only.
class PhotoActions final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::function<QCoro::Task<>(QList<DownloadItem> items)> downloadBatch;
        std::function<QCoro::Task<>(QStringList paths)> remove; // the device-side delete, no second question
        std::function<QCoro::Task<>(QStringList paths)> copy;   // asks for the destination itself
        // The "normalDialog" confirmation: true, false, or no answer.
        std::function<QCoro::Task<std::optional<bool>>(QString title, QString content)> confirm;
        std::function<void(const SdkPhotoRemote& photo)> details;
    };

    PhotoActions(std::shared_ptr<RemoteRepository> photos, Services services, QObject* parent = nullptr);

    // The download requests of entries.
    static QList<DownloadItem> downloadItemsOf(const QList<SdkPhotoRemote>& photos);
    // The More menu's rows for a selection of `count` entries.
    static std::vector<FileActionType> menuActions(qsizetype count);

    // Downloads the selection; select mode and the selection stay.
    QCoro::Task<> downloadSelection();
    // A More menu row chosen, on the entries captured when the menu opened.
    QCoro::Task<> run(FileActionType action, QList<SdkPhotoRemote> captured);

Q_SIGNALS:
    // An action ran to its end (for callers and tests).
    void finished(FileActionType action);

private:
    static QStringList pathsOf(const QList<SdkPhotoRemote>& photos);

    std::shared_ptr<RemoteRepository> photos_;
    Services services_;
    LifeGuard guard_;
};
