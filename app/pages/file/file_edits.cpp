/*
 * Runs rename, new-folder, extraction and restore requests against the device and turns the
 * answers into toasts and bus events. Dialogs call back into it, and the callback's result tells
 * the dialog whether to close. Extraction is a chain: work out the target folder, make it if
 * needed, ask the device to decompress, then follow the device's task to its end, with a detour
 * through the password dialog when the device refuses the password. Coroutines that use members
 * after a wait take a LifeGuard ticket first and test it when they resume.
 */
#include "app/pages/file/file_edits.h"

#include "app/pages/file/file_events.h"
#include "app/pages/file/file_name_rules.h"
#include "app/pages/file/file_path_rules.h"
#include "app/pages/file/file_state.h"
#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/api/library/nas_recycle.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QPointer>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

// Answers a password dialog that has outlived the FileEdits object; the dialog callbacks for
// rename and new folder have their own such task below.
QCoro::Task<FilePrompts::PasswordAnswer> stayTask()
{
    co_return FilePrompts::PasswordAnswer::stay;
}

QCoro::Task<bool> keepOpenTask()
{
    co_return false;
}

QCoro::Task<std::optional<QString>> noFolderTask()
{
    co_return std::nullopt;
}

// None means the device gave no usable answer, which is different from false, the device saying
// the path is absent. The path is taken by value because it is read again after the wait.
QCoro::Task<std::optional<bool>> existsOnDevice(QString path)
{
    auto asking = NasFS::fileListExist({path});
    const auto answer = co_await std::move(asking);
    if (!answer.status) {
        co_return std::nullopt;
    }
    co_return answer.data.exists(path);
}

} // namespace

FileEdits::FileEdits(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // After this the member can be called without a test, as fileUnzip does.
    if (!services_.exists) {
        services_.exists = [](QString path) { return existsOnDevice(path); };
    }
}

void FileEdits::fileRename(QString absolutePath, QString name, bool isFile)
{
    // The dialog may still be open when this object is destroyed, so the callback holds a guarded
    // pointer and otherwise answers "keep open".
    const QPointer<FileEdits> self(this);
    services_.prompts->showRename(isFile, name, [self, absolutePath, name, isFile](QString typed) {
        return self ? self->rename(absolutePath, name, isFile, typed) : keepOpenTask();
    });
}

// False keeps the dialog open: a name that fails the check, a dismissed extension question, or
// this object gone. Once the device has answered, the result is true even if it refused, so the
// dialog closes and the toast carries the reason. The strings are taken by value because they must
// survive the waits.
QCoro::Task<bool> FileEdits::rename(QString absolutePath, QString oldName, bool isFile, QString typed)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    switch (FileNameRules::check(typed)) {
    case FileNameRules::Verdict::empty:
        prompts.toast(texts().file().nameCannotBeEmpty());
        co_return false;
    case FileNameRules::Verdict::forbidden:
        prompts.toast(texts().file().cannotContainSpecialCharacters());
        co_return false;
    case FileNameRules::Verdict::ok:
        break;
    }
    QString newName = typed;
    const QString oldExtension = FilePathRules::extensionOf(oldName);
    const QString newExtension = FilePathRules::extensionOf(typed);
    // A folder's name has no extension to keep: "v1.2" renamed "v1.3" stays "v1.3".
    if (isFile && oldExtension != newExtension) {
        const QString content = newExtension.isEmpty()
            ? texts().file().removeFileExtension()
            : texts().file().changeFileExtensionFromTo({.before = oldExtension, .after = newExtension});
        auto asking = prompts.confirm(texts().file().changeFileExtension(), content, texts().file().keepFileExtension());
        const std::optional<bool> answer = co_await std::move(asking);
        // The question has three outcomes: none means it was dismissed and the user returns to the
        // rename dialog, true accepts the new extension, false keeps the old one.
        if (!alive || !answer.has_value()) {
            co_return false;
        }
        if (!*answer) {
            // The old extension is appended to the typed text, not exchanged for the new one: if
            // extensionOf gives ".txt", a typed "a.png" is sent as "a.png.txt".
            newName = typed + oldExtension;
        }
    }
    prompts.showLoading();
    auto sending = NasFS::rename(absolutePath, newName);
    const auto answer = co_await std::move(sending);
    // `prompts` refers to an object held through services_, so it must not be touched once this
    // object is gone.
    if (!alive) {
        co_return false;
    }
    if (answer.status) {
        prompts.toast(texts().file().renameSuccessfully());
        NasEventBus::fire(FileRenameEvent({absolutePath}, newName));
    } else if (answer.msg == QLatin1String("MSG_NOTFOUND")) {
        prompts.toast(texts().mine().fileDoesNotExist());
    } else {
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    }
    prompts.closeLoading();
    co_return true;
}

QCoro::Task<std::optional<QString>> FileEdits::folderNew(QString parentPath)
{
    const QPointer<FileEdits> self(this);
    // The dialog runs createNamedFolder for each OK and stays open while that gives none; the path
    // that ends the wait is the dialog's own result.
    auto asking = services_.prompts->askNewFolder([self, parentPath](QString typed) {
        return self ? self->createNamedFolder(parentPath, typed) : noFolderTask();
    });
    const std::optional<QString> made = co_await std::move(asking);
    co_return made;
}

// Only a folder the device has really made yields a path. A name already in use is an error here,
// unlike in createFolder, because the user asked for a new folder and can type another name.
QCoro::Task<std::optional<QString>> FileEdits::createNamedFolder(QString parentPath, QString typed)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    switch (FileNameRules::check(typed)) {
    case FileNameRules::Verdict::empty:
        prompts.toast(texts().mine().enterTheFolderName());
        co_return std::nullopt;
    case FileNameRules::Verdict::forbidden:
        prompts.toast(texts().file().cannotContainSpecialCharacters());
        co_return std::nullopt;
    case FileNameRules::Verdict::ok:
        break;
    }
    const QString path = FilePathRules::childPath(parentPath, typed);
    auto sending = NasFS::createDir(path);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return std::nullopt;
    }
    if (answer.status) {
        NasEventBus::fire(FolderCreateEvent());
        co_return path;
    }
    if (answer.msg == QLatin1String("MSG_ALREADY_EXIST")) {
        prompts.toast(texts().file().folderAlreadyExists());
    } else if (answer.msg == QLatin1String("MSG_NOTFOUND")) {
        prompts.toast(texts().mine().fileDoesNotExist());
    } else {
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    }
    co_return std::nullopt;
}

// Used for the extraction target, so it works while the busy display is up and takes that display
// down itself on a real failure.
QCoro::Task<> FileEdits::createFolder(QString path)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    auto sending = NasFS::createDir(path);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    if (answer.status) {
        NasEventBus::fire(FolderCreateEvent());
        co_return;
    }
    if (answer.msg == QLatin1String("MSG_ALREADY_EXIST")) {
        co_return; // the folder is there: what the extraction needs
    }
    if (answer.msg == QLatin1String("MSG_DISK_WRITE_DISABLE")) {
        prompts.closeUnzipBusy();
        prompts.notify(texts().common().warning(), texts().common().diskIsFullReplaceDisk());
        co_return;
    }
    prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    prompts.closeUnzipBusy();
}

// Without an error the busy display stays up from here until followExtraction ends. `state` is
// optional: with a listing the target is looked up there and the device is spared a question;
// without one the device is asked.
QCoro::Task<> FileEdits::fileUnzip(QString archivePath, bool needConfirm, FileState* state)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The listing can be destroyed while the question is open, so it is read through a guarded
    // pointer from here on.
    const QPointer<FileState> listing(state);
    FilePrompts& prompts = *services_.prompts;
    if (needConfirm) {
        auto asking = prompts.confirm(texts().file().whetherExtractCurrentDirectory(),
            texts().file().currentDirectoryCreateSameFile());
        const std::optional<bool> answer = co_await std::move(asking);
        // Only an explicit yes goes on; "no" and a dismissed question both stop before anything is
        // shown or sent.
        if (!alive || answer != std::optional<bool>(true)) {
            co_return;
        }
    }
    const std::optional<QString> target = FilePathRules::extractionTarget(archivePath);
    if (!target.has_value()) {
        prompts.toast(texts().file().archiveWithoutName());
        co_return;
    }
    prompts.showUnzipBusy();
    bool exists = false;
    // The raw pointer only tells whether the caller supplied a listing; the guarded one tells
    // whether it still lives. If it has gone, `exists` stays false and createFolder is tried,
    // which is harmless because it accepts MSG_ALREADY_EXIST.
    if (state != nullptr) {
        if (listing) {
            for (const SdkFileItem& entry : listing->items) {
                exists = exists || entry.absolutePath() == *target;
            }
        }
        Log::i(QStringLiteral("unzip: %1 %2 in the listing").arg(*target, exists ? "is" : "is not"));
    } else {
        auto asking = services_.exists(*target);
        const std::optional<bool> found = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        // An unknown answer counts as absent, for the same reason: trying to make a folder that is
        // there is no error.
        exists = found.value_or(false);
        Log::i(QStringLiteral("unzip: the device says %1 %2").arg(*target, exists ? "exists" : "does not exist"));
    }
    if (!exists) {
        auto creating = createFolder(*target);
        co_await std::move(creating);
        if (!alive) {
            co_return;
        }
    }
    auto sending = NasFS::decompress(archivePath, *target);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    if (!answer.status) {
        refuseExtraction(answer.msg, archivePath);
        co_return;
    }
    auto following = followExtraction(answer.data.taskId());
    co_await std::move(following);
}

// Each branch takes the busy display down, since no extraction is running after a refusal. For a
// refused password that happens before the dialog opens; unzipWithPassword puts the display up
// again once the device has accepted a try.
void FileEdits::refuseExtraction(const QString& code, const QString& archivePath)
{
    FilePrompts& prompts = *services_.prompts;
    if (code == QLatin1String("MSG_INVALID_PWD")) {
        prompts.closeUnzipBusy();
        const QPointer<FileEdits> self(this);
        prompts.askArchivePassword(archivePath, [self, archivePath](QString password) {
            return self ? self->unzipWithPassword(archivePath, password) : stayTask();
        });
    } else if (code == QLatin1String("MSG_DISK_WRITE_DISABLE")) {
        prompts.closeUnzipBusy();
        prompts.notify(texts().common().warning(), texts().common().diskIsFullReplaceDisk());
    } else if (code == QLatin1String("MSG_INVALID_PARAMETER") || code == QLatin1String("FILE_IS_BROKEN")) {
        prompts.closeUnzipBusy();
        prompts.toast(texts().file().fileCorruptedCannotExtract());
    } else if (code == QLatin1String("MSG_FILE_ENCODING_UNSUPPORTED")) {
        prompts.closeUnzipBusy();
        prompts.toast(texts().file().fileEncodingNotSupported());
    } else {
        prompts.toast(ErrorExtension::getErrorCode(code));
        prompts.closeUnzipBusy();
    }
}

// The result steers the dialog: `started` closes it, `wrongPassword` lets it report the password,
// `stay` leaves it open after a toast or notice. The target is worked out afresh from the archive
// path; the folder itself was dealt with by fileUnzip before the first refusal.
QCoro::Task<FilePrompts::PasswordAnswer> FileEdits::unzipWithPassword(QString archivePath, QString password)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FilePrompts& prompts = *services_.prompts;
    if (password.isEmpty()) {
        prompts.toast(texts().login().passwordCannotBeEmpty());
        co_return FilePrompts::PasswordAnswer::stay;
    }
    const std::optional<QString> target = FilePathRules::extractionTarget(archivePath);
    if (!target.has_value()) {
        prompts.toast(texts().file().archiveWithoutName());
        co_return FilePrompts::PasswordAnswer::stay;
    }
    auto sending = NasFS::decompress(archivePath, *target, password);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return FilePrompts::PasswordAnswer::stay;
    }
    if (answer.status) {
        prompts.showUnzipBusy();
        // Followed on its own: the password dialog closes now.
        auto following = followExtraction(answer.data.taskId());
        // A QCoro task starts at once and runs on after its handle is dropped, so the following
        // does not depend on this coroutine.
        Q_UNUSED(following)
        co_return FilePrompts::PasswordAnswer::started;
    }
    if (answer.msg == QLatin1String("MSG_INVALID_PWD")) {
        co_return FilePrompts::PasswordAnswer::wrongPassword;
    }
    if (answer.msg == QLatin1String("MSG_DISK_WRITE_DISABLE")) {
        prompts.closeUnzipBusy();
        prompts.notify(texts().common().warning(), texts().common().diskIsFullReplaceDisk());
        co_return FilePrompts::PasswordAnswer::stay;
    }
    prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    prompts.closeUnzipBusy();
    co_return FilePrompts::PasswordAnswer::stay;
}

// Shared end of both ways to start an extraction, with or without a password.
QCoro::Task<> FileEdits::followExtraction(QString taskId)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The coroutine holds the watcher across the wait, so it lives until the watching is over.
    auto watcher = std::make_shared<DeviceTaskWatcher>(taskId, DeviceTaskWatcher::Kind::unzip,
        DeviceTaskWatcher::Services {services_.clock, nullptr, services_.detail, {}});
    auto watching = watcher->watch();
    const DeviceTaskWatcher::Outcome outcome = co_await std::move(watching);
    if (!alive) {
        co_return;
    }
    FilePrompts& prompts = *services_.prompts;
    // An ending that is neither failed nor finished gets no toast, but the steps below run for
    // every ending: the busy display goes, and the event and the signal are sent.
    if (outcome.ending == DeviceTaskWatcher::Ending::failed) {
        prompts.toast(outcome.message);
    } else if (outcome.ending == DeviceTaskWatcher::Ending::finished) {
        prompts.toast(texts().mine().decompressionSuccess());
    }
    prompts.closeUnzipBusy();
    NasEventBus::fire(FileUnzipEvent());
    Q_EMIT unzipEnded(outcome.ending);
}

QCoro::Task<> FileEdits::fileRestore(QList<qint64> recycleIds)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Nothing to restore: leave before the user is asked for a folder.
    if (recycleIds.isEmpty()) {
        co_return;
    }
    FilePrompts& prompts = *services_.prompts;
    auto choosing = prompts.chooseFolder(QStringLiteral("mine.restoreFiles"));
    const std::optional<QString> folder = co_await std::move(choosing);
    if (!alive || !folder.has_value()) {
        co_return;
    }
    auto sending = NasRecycle::restore(*folder, recycleIds);
    const auto answer = co_await std::move(sending);
    if (!alive) {
        co_return;
    }
    if (answer.status) {
        prompts.toast(texts().mine().recoverySuccess());
        // The source list is empty because the entries come from the recycle bin; the event names
        // just the folder that gained them.
        NasEventBus::fire(FileMoveEvent({}, *folder));
    } else {
        prompts.toast(ErrorExtension::getErrorCode(answer.msg));
    }
}
