#pragma once

#include "app/pages/file/file_prompts.h"
#include "app/pages/file/file_state.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DialogHost;
class SdkFileItem;
class TaskFileOptSdk;
class UsbModel;

// The file-operation dialogs on one window's overlay: the confirmation, the folder chooser, the
// name-clash question, the progress of a device task, the extraction busy card and its password
// card, the name dialogs, the loading spinner, toasts, and the details panel. The application's
// counterpart of the kit's DialogUtil for the file manager. Without an overlay nothing shows and
// every question completes with no answer.
class FileDialogs final : public QObject, public FilePrompts, public std::enable_shared_from_this<FileDialogs> {
    Q_OBJECT

public:
    static inline const QString normalDialogTag = QStringLiteral("normalDialog");
    static inline const QString progressTag = QStringLiteral("copy");
    static inline const QString duplicationTag = QStringLiteral("confirm");
    static inline const QString unzipTag = QStringLiteral("unzip");
    static inline const QString passwordTag = QStringLiteral("dialogInput");
    static inline const QString renameTag = QStringLiteral("rename");
    static inline const QString newFolderTag = QStringLiteral("newFolder");
    static inline const QString fileTreeTag = QStringLiteral("fileTree");
    static inline const QString fileDetailTag = QStringLiteral("fileDetail");

    struct Services {
        QPointer<DialogHost> host;
        std::shared_ptr<TaskFileOptSdk> figures; // read by the progress card
        std::shared_ptr<UsbModel> usbModel;      // the chooser's disk labels
        FileState::Services listing;             // how the chooser lists folders
        Toast toast;                             // empty: the host's queued toasts
    };

    static std::shared_ptr<FileDialogs> create(Services services);

    DialogHost* host() const;

    QCoro::Task<std::optional<bool>> confirm(QString title, QString content, std::optional<QString> cancel,
        std::optional<QString> commit) override;
    void notify(QString title, QString content) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString titleKey) override;
    QCoro::Task<std::optional<FileOperation>> askDuplication(int count, QString target, int duplicates) override;
    void showProgress(QString titleKey, QString taskId, ProgressActions actions) override;
    void closeProgress() override;
    void showUnzipBusy() override;
    void closeUnzipBusy() override;
    void askArchivePassword(QString archivePath, TryPassword tryPassword) override;
    void showLoading() override;
    void closeLoading() override;
    void showRename(bool isFile, QString name, SubmitName submit) override;
    QCoro::Task<std::optional<QString>> askNewFolder(SubmitFolder submit) override;
    void toast(const QString& text, std::chrono::milliseconds time) override;

    // The details panel of an entry under "fileDetail" (`isShare`: an entry of the shares page).
    void showFileDetail(const SdkFileItem& entry, bool isShare = false);

private:
    explicit FileDialogs(Services services);
    static QCoro::Task<std::optional<QString>> newFolderIn(std::weak_ptr<FileDialogs> self, QString parent);
    static QCoro::Task<bool> submitNewFolder(SubmitFolder submit, std::shared_ptr<std::optional<QString>> made,
        QString typed);
    void closeTag(const QString& tag);

    Services services_;
};
