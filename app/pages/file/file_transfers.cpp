/*
 * Turns device entries or local paths into TransferRequests, hands them to the transfer queue and
 * toasts the outcome. Downloads settle the local folder first, then build their requests with
 * requestFor() and pass them to queue(); upload() settles the duplicate rule first and then queues
 * path by path. The steps are coroutines and the object may be destroyed while one waits, so those
 * that use members after a wait take a LifeGuard ticket first and check it before going on.
 */
#include "app/pages/file/file_transfers.h"

#include "app/pages/file/file_path_rules.h"
#include "app/pages/file/file_sdk.h"
#include "app/pages/file/local_file_chooser.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QDir>
#include <QFileInfo>

namespace {

const nas_file_manager::Translations& texts()
{
    return nas_file_manager::t();
}

} // namespace

DownloadItem DownloadItem::of(const SdkFileItem& entry, std::optional<QString> uname)
{
    // For a live photo "/p/IMG_1" the path becomes "/p/IMG_1.livp.mov", while the size is still
    // that of the listed entry; requestFor() later replaces it with the probed length.
    const QString path = entry.livp() ? entry.absolutePath() + QStringLiteral(".livp.mov") : entry.absolutePath();
    return DownloadItem {path, entry.isFile(), std::max<qint64>(0, entry.fileSize()), std::move(uname)};
}

FileTransfers::FileTransfers(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.probe) {
        services_.probe = [](QString path, std::optional<QString> uname) { return NasFS::probeRemoteFile(path, uname); };
    }
}

// Uses no member after its wait, so it needs no ticket of its own; callers check theirs. A folder
// returns at once, unprobed and with the listed size.
QCoro::Task<std::optional<TransferRequest>> FileTransfers::requestFor(DownloadItem item, QString target)
{
    TransferRequest request {JobAction::download, target, DuplicateOperation::none, item.isFile,
        FilePathRules::lastPart(item.path), std::max<qint64>(0, item.size), FilePathRules::parentPath(item.path),
        item.uname.value_or(QString())};
    if (!item.isFile) {
        co_return request;
    }
    auto probing = services_.probe(item.path, item.uname);
    const RemoteFileProbe probe = co_await std::move(probing);
    if (probe.kind != RemoteFileProbe::Kind::present) {
        Log::e(QStringLiteral("download: %1 is not on the device").arg(item.path));
        co_return std::nullopt;
    }
    // A present file without a known length counts as 0 and is still queued.
    request.size = std::max<qint64>(0, probe.length.value_or(0));
    co_return request;
}

QCoro::Task<> FileTransfers::queue(QList<TransferRequest> requests, QString createdText)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto writing = services_.queue->enqueue(std::move(requests));
    const TransferQueueOutcome outcome = co_await std::move(writing);
    // The ticket is tested first, because services_ may no longer exist. Without a user the method
    // ends with no toast at all.
    if (!alive || outcome.noUser) {
        co_return;
    }
    // Both toasts can follow one write: of three requests with one refused and two written, the
    // user sees the refusal and then createdText.
    if (!outcome.refused.isEmpty()) {
        services_.prompts->toast(texts().file().cannotContainSpecialCharacters());
    }
    if (outcome.written > 0) {
        services_.prompts->toast(createdText);
    }
}

QCoro::Task<> FileTransfers::download(DownloadItem item, std::optional<QString> target)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (!target.has_value()) {
        auto picking = services_.chooser->pickFolder();
        target = co_await std::move(picking);
        if (!alive || !target.has_value()) {
            co_return;
        }
    }
    auto building = requestFor(std::move(item), *target);
    const std::optional<TransferRequest> request = co_await std::move(building);
    if (!alive) {
        co_return;
    }
    if (!request.has_value()) {
        services_.prompts->toast(texts().mine().fileDoesNotExist());
        co_return;
    }
    auto queueing = queue({*request}, texts().common().downloadTaskCreatedSuccess());
    co_await std::move(queueing);
}

QCoro::Task<> FileTransfers::downloadBatch(QList<DownloadItem> items)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (items.isEmpty()) {
        co_return;
    }
    auto picking = services_.chooser->pickFolder();
    const std::optional<QString> target = co_await std::move(picking);
    if (!alive || !target.has_value()) {
        co_return;
    }
    QList<TransferRequest> requests;
    bool anyMissing = false;
    // Items are looked up one after another, and a missing one does not stop the rest. With three
    // items and one missing, there is one toast about it and the other two go to the queue in a
    // single call.
    for (DownloadItem& item : items) {
        auto building = requestFor(std::move(item), *target);
        const std::optional<TransferRequest> request = co_await std::move(building);
        if (!alive) {
            co_return;
        }
        if (request.has_value()) {
            requests.append(*request);
        } else {
            anyMissing = true;
        }
    }
    if (anyMissing) {
        services_.prompts->toast(texts().mine().fileDoesNotExist());
    }
    if (requests.isEmpty()) {
        co_return;
    }
    auto queueing = queue(std::move(requests), texts().common().downloadTaskCreatedSuccess());
    co_await std::move(queueing);
}

// Returns none when the question is dismissed, which makes upload() stop before anything is
// queued. In the fallback question, true stands for the second choice, overwrite, and false for
// skip.
QCoro::Task<std::optional<DuplicateOperation>> FileTransfers::conflictRule()
{
    if (FileSdk* sdk = services_.sdk.data()) {
        auto asking = sdk->duplicationCheckPass();
        const auto rule = co_await std::move(asking);
        co_return rule;
    }
    const auto& file = texts().file();
    auto asking = services_.prompts->confirm(file.handleDuplicateFiles(), file.duplicateFilesContent(), file.skip(),
        file.overwrite());
    const std::optional<bool> answer = co_await std::move(asking);
    if (!answer.has_value()) {
        co_return std::nullopt;
    }
    co_return *answer ? DuplicateOperation::override : DuplicateOperation::skip;
}

QCoro::Task<> FileTransfers::upload(QStringList localPaths, QString target)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto asking = conflictRule();
    const std::optional<DuplicateOperation> rule = co_await std::move(asking);
    if (!alive || !rule.has_value()) {
        co_return;
    }
    for (const QString& localPath : localPaths) {
        // cleanPath() drops a trailing slash, without which fileName() would be empty:
        // "/home/u/Photos/" must give "Photos".
        const QFileInfo entry(QDir::cleanPath(localPath));
        if (!entry.isDir() && !entry.isFile()) {
            services_.prompts->toast(texts().file().unsupportedFileType());
            continue;
        }
        // QFileInfo::absolutePath() is the parent directory, unlike SdkFileItem's method of that
        // name, so this field matches the parentPath() used for downloads. "/home/u/a.txt" gives
        // the name "a.txt" and the parent "/home/u".
        const TransferRequest request {JobAction::upload, target, *rule, entry.isFile(), entry.fileName(),
            entry.isFile() ? entry.size() : 0, entry.absolutePath(), QString()};
        auto queueing = queue({request}, texts().common().uploadTaskCreatedSuccess());
        co_await std::move(queueing);
        if (!alive) {
            co_return;
        }
    }
}
