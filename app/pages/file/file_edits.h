#pragma once

#include "app/pages/file/device_task_watcher.h"
#include "app/pages/file/file_prompts.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;
class FileState;

// The single-step device operations of the file manager: rename, new folder, extraction of an
// archive (with its password dialog) and restore from the recycle bin. Each reports by toast
// and by an event on NasEventBus.
class FileEdits final : public QObject {
    Q_OBJECT

public:
    // Whether a path exists on the device (the extraction target without a folder listing).
    using Exists = std::function<QCoro::Task<std::optional<bool>>(QString path)>;
    struct Services {
        std::shared_ptr<FilePrompts> prompts;
        Clock* clock = nullptr;           // null: the worker's
        DeviceTaskWatcher::Detail detail; // empty: the device's
        Exists exists;                    // empty: NasFS::fileListExist
    };

    explicit FileEdits(Services services, QObject* parent = nullptr);

    // The rename dialog of an entry ("file_name", or "name" for the other kinds of entry).
    void fileRename(QString absolutePath, QString name, bool isFile);
    // What the rename dialog's OK does with the typed text: true when the dialog closes.
    QCoro::Task<bool> rename(QString absolutePath, QString oldName, bool isFile, QString typed);

    // The new-folder dialog for a folder; the new folder's path, or none when it was closed.
    QCoro::Task<std::optional<QString>> folderNew(QString parentPath);
    // What the new-folder dialog's OK does: the path made, or none (the dialog stays).
    QCoro::Task<std::optional<QString>> createNamedFolder(QString parentPath, QString typed);

    // Extracts an archive into the folder of its name. `state` is the listing of the folder that
    // holds it, when the caller has one.
    QCoro::Task<> fileUnzip(QString archivePath, bool needConfirm = false, FileState* state = nullptr);
    // Makes the extraction's target folder; a folder already there is no error.
    QCoro::Task<> createFolder(QString path);
    // One try of the archive password dialog.
    QCoro::Task<FilePrompts::PasswordAnswer> unzipWithPassword(QString archivePath, QString password);

    // Puts recycle-bin entries back into a folder the user chooses.
    QCoro::Task<> fileRestore(QList<qint64> recycleIds);

Q_SIGNALS:
    // An extraction's following ended (also after one started from the password dialog).
    void unzipEnded(DeviceTaskWatcher::Ending ending);

private:
    QCoro::Task<> followExtraction(QString taskId);
    void refuseExtraction(const QString& code, const QString& archivePath);

    Services services_;
    LifeGuard guard_;
};
