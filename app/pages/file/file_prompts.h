#pragma once

#include "nas_sdk/transfer/file_operation.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The dialogs the file operations show, as the operations see them; FileDialogs
// (app/pages/widgets) shows them on a window's dialog overlay. Every opener returns at once or
// completes with the user's answer; none runs an event loop of its own.
class FilePrompts {
public:
    using Toast = std::function<void(const QString& text, std::chrono::milliseconds time)>;

    // What the progress dialog's buttons ask of the operation it follows.
    struct ProgressActions {
        // Cancel: asks the device to cancel the task; true when the device agreed.
        std::function<QCoro::Task<bool>()> cancel;
    };

    // What the archive password dialog reports back after one try.
    enum class PasswordAnswer {
        started,        // the extraction runs: the dialog closes
        wrongPassword,  // it shows the wrong-password line and stays
        stay,           // a toast or a warning said why; it stays
    };
    using TryPassword = std::function<QCoro::Task<PasswordAnswer>(QString password)>;
    // What a name dialog's OK reports: close (true) or stay for a correction (false).
    using SubmitName = std::function<QCoro::Task<bool>(QString typed)>;

    virtual ~FilePrompts() = default;

    // The confirmation under "normalDialog": true, false, or no answer (closed).
    virtual QCoro::Task<std::optional<bool>> confirm(QString title, QString content,
        std::optional<QString> cancel = std::nullopt, std::optional<QString> commit = std::nullopt) = 0;
    // The same, not waited for (the disk-full warning).
    virtual void notify(QString title, QString content) = 0;
    // Titles are given as key paths of the main text table ("mine.copyTo"), so that the dialogs
    // can show them again in another language.

    // The device folder chooser: the chosen folder's absolute path, or none.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString titleKey) = 0;
    // The name-clash question under "confirm": the answer, or none.
    virtual QCoro::Task<std::optional<FileOperation>> askDuplication(int count, QString target, int duplicates) = 0;

    // The progress dialog of a device task under "copy" (one at a time).
    virtual void showProgress(QString titleKey, QString taskId, ProgressActions actions) = 0;
    virtual void closeProgress() = 0;
    // The extraction busy dialog under "unzip".
    virtual void showUnzipBusy() = 0;
    virtual void closeUnzipBusy() = 0;
    // The archive password dialog under "dialogInput"; `tryPassword` runs on confirm.
    virtual void askArchivePassword(QString archivePath, TryPassword tryPassword) = 0;
    // The plain loading indicator.
    virtual void showLoading() = 0;
    virtual void closeLoading() = 0;

    // The rename dialog of a file or a folder under "rename", filled with its name; `submit`
    // runs on OK.
    virtual void showRename(bool isFile, QString name, SubmitName submit) = 0;
    // The new-folder dialog; completes with the folder made (what `submit` returned), or none
    // when it was closed.
    using SubmitFolder = std::function<QCoro::Task<std::optional<QString>>(QString typed)>;
    virtual QCoro::Task<std::optional<QString>> askNewFolder(SubmitFolder submit) = 0;

    virtual void toast(const QString& text, std::chrono::milliseconds time = std::chrono::milliseconds(1500)) = 0;
};
