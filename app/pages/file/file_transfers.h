#pragma once

#include "app/pages/file/file_prompts.h"
#include "app/transfers/transfer_queue.h"
#include "nas_sdk/api/fs/remote_file_probe.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileSdk;
class LocalFileChooser;
class SdkFileItem;

// A device entry to download, as the lists build it.
struct DownloadItem {
    QString path;                 // absolute device path
    bool isFile = true;
    qint64 size = 0;              // from the listing; 0 when unknown
    std::optional<QString> uname; // the owner, for another user's entry

    // From a listed entry: a live photo is fetched as its path plus ".livp.mov".
    static DownloadItem of(const SdkFileItem& entry, std::optional<QString> uname = std::nullopt);
};

// Turns the user's choice into rows of the transfer queue; the transfer services do the work.
// A file is looked up on the device first: an empty file downloads, a missing one (404 or no
// usable answer) is refused with "File does not exist"; names the transfer services would
// refuse are refused when queued. A batch is one write and one toast.
class FileTransfers final : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<QCoro::Task<RemoteFileProbe>(QString path, std::optional<QString> uname)>;
    struct Services {
        std::shared_ptr<FilePrompts> prompts;
        std::shared_ptr<LocalFileChooser> chooser;
        std::shared_ptr<TransferQueue> queue;
        QPointer<FileSdk> sdk; // the conflict question of uploads; null: asks it itself
        Probe probe;           // empty: NasFS::probeRemoteFile
    };

    explicit FileTransfers(Services services, QObject* parent = nullptr);

    // Without `target`, the system's folder chooser asks for the local folder.
    QCoro::Task<> download(DownloadItem item, std::optional<QString> target = std::nullopt);
    // Asks for the folder once and queues every item in one write.
    QCoro::Task<> downloadBatch(QList<DownloadItem> items);
    // Local files and folders (dropped onto the window) into a device folder, after one
    // conflict question; each is its own task and toast, in order.
    QCoro::Task<> upload(QStringList localPaths, QString target);

private:
    // The queue row of one item, or none (refused, with the reason toasted once per batch).
    QCoro::Task<std::optional<TransferRequest>> requestFor(DownloadItem item, QString target);
    QCoro::Task<std::optional<DuplicateOperation>> conflictRule();
    QCoro::Task<> queue(QList<TransferRequest> requests, QString createdText);

    Services services_;
    LifeGuard guard_;
};
