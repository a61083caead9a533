/*
 * Carries out what the user does with search results: a click, a row of a result's menu, or a
 * button of the bar over the selection. Clicks are sorted by the kind of result and go to an
 * opener service, menu rows act on one result, and the bar acts on the selection held by the
 * SearchSdk. Sharing, dual and showing in a folder are handed to FileEntryActions, built here from
 * the same services. Work that waits for an answer runs in coroutines, so whatever is needed after
 * a wait is copied or guarded beforehand.
 */
#include "app/pages/search/search_actions.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_prompts.h"
#include "app/pages/search/search_sdk.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"

#include <QPointer>

namespace {
// Either the recorded kind or a video extension in the path is enough, but a folder does not
// count, whatever its name.
bool isPictureOrVideo(const SdkFileItem& result)
{
    const QString kind = result.getString("file_type");
    return result.isFile()
        && (kind == QStringLiteral("PIC") || kind == QStringLiteral("VIDEO")
            || FileTypeUtils::isVideoByNameWithExt(result.absolutePath()));
}

// Does nothing when the SearchSdk is gone. Once locked, the shared pointer lives in the coroutine
// and keeps the SearchSdk alive until the reload ends.
QCoro::Task<> reloadResults(std::weak_ptr<SearchSdk> weakSdk)
{
    if (const auto sdk = weakSdk.lock()) {
        auto reloading = sdk->reloadAll();
        co_await std::move(reloading);
    }
}

// Passes on the services that FileEntryActions shares with this class. The folder opener, the
// preview and the toast are not among them, as they are called from here directly.
FileEntryActions::Services fileActionServices(const SearchActions::Services& services)
{
    FileEntryActions::Services made;
    made.prompts = services.prompts;
    made.operations = services.operations;
    made.edits = services.edits;
    made.transfers = services.transfers;
    made.showDetails = services.showDetails;
    made.openRoute = services.openRoute;
    made.openDocument = services.openDocument;
    made.showLocalFolder = services.showLocalFolder;
    made.downloadFolder = services.downloadFolder;
    made.isQ8 = services.isQ8;
    return made;
}
} // namespace

// The file actions are built from services_, not from the parameter, which has been moved from by
// then; services_ must therefore be initialised before fileActions_. Their entryChanged signal is
// passed on as this object's own, so listeners need just one connection.
SearchActions::SearchActions(std::shared_ptr<SearchSdk> sdk, Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , sdk_(std::move(sdk))
    , fileActions_(new FileEntryActions(fileActionServices(services_), this))
{
    connect(fileActions_, &FileEntryActions::entryChanged, this, &SearchActions::entryChanged);
}

// One result on a USB device is enough to change the text for the whole deletion. An empty list
// gives the other text.
QString SearchActions::deletionContent(const QList<SdkSearchFileItem>& results)
{
    const bool anyUsb = std::any_of(results.begin(), results.end(), [](const SdkSearchFileItem& result) {
        return result.isUSB();
    });
    const auto& common = nas_file_manager::t().common();
    return anyUsb ? common.fileDeletion() : common.carefullyDelete();
}

// An archive is extracted on a click and does not reach the openers below, even when no edits
// service is set. The menu's open row calls tapItem directly and so skips this step.
void SearchActions::click(const SdkSearchFileItem& result)
{
    const QString extension = result.getString("file_ext_name");
    if (extension == QStringLiteral("zip") || extension == QStringLiteral("rar")) {
        if (services_.edits != nullptr) {
            // The extraction is not waited for; this object is the context of the empty callback.
            QCoro::connect(services_.edits->fileUnzip(result.absolutePath(), true), this, [] {});
        }
        return;
    }
    tapItem(result);
}

// The order of the tests matters: the zuvevo folder is also "not a file" and has to be caught
// before plain folders, and the document opener takes whatever no earlier test claimed.
void SearchActions::tapItem(const SdkSearchFileItem& result)
{
    if (!result.isFile() && result.is_zuvevo()) {
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("/home/wxRobot"), QVariant());
        }
        return;
    }
    if (!result.isFile()) {
        // Copied before the reset, so that opening the folder does not depend on the result's
        // record surviving it.
        const QString path = result.absolutePath();
        sdk_->reset();
        if (services_.openFolder) {
            services_.openFolder(path);
        }
        return;
    }
    if (isPictureOrVideo(result)) {
        QList<SdkFileItem> shown;
        int index = 0;
        // The preview can page through the pictures and videos among the results, in result order.
        // The index counts within that shorter list: for a folder, a.jpg, b.txt and c.mp4, a click
        // on c.mp4 gives two items and index 1. It is taken before the append, while the size is
        // still the position of the item to come, and stays 0 if the clicked path is not in the
        // list.
        for (const SdkSearchFileItem& other : sdk_->searchList()) {
            if (isPictureOrVideo(other)) {
                if (other.absolutePath() == result.absolutePath()) {
                    index = static_cast<int>(shown.size());
                }
                shown.append(other);
            }
        }
        if (services_.openPreview) {
            services_.openPreview(std::move(shown), index);
        }
        return;
    }
    if (FileTypeUtils::isAudioByName(result.fileExtName())) {
        QVariantList list;
        int index = 0;
        // The same filtering for the player's list. Each result is converted to SdkFileItem first,
        // so the variants hold that type and not the search's own.
        for (const SdkSearchFileItem& other : sdk_->searchList()) {
            if (other.isFile() && FileTypeUtils::isAudioByName(other.absolutePath())) {
                if (other.absolutePath() == result.absolutePath()) {
                    index = static_cast<int>(list.size());
                }
                list.append(QVariant::fromValue(SdkFileItem(other)));
            }
        }
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("/home/musicPlayer"),
                QVariantMap {{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
        }
        return;
    }
    openDocument(result);
}

void SearchActions::openDocument(const SdkSearchFileItem& result)
{
    // The search's selection is a list, not the file page's set: the result is selected alone
    // while it is fetched, and the selection is emptied when the opener is done.
    const QPointer<SearchActions> self(this);
    const std::weak_ptr<SearchSdk> weakSdk = sdk_;
    SdkSearchFileItem record = result;
    const QString path = result.absolutePath();
    // The callback can run after this object or the search has gone, so it holds a guarded
    // pointer, a weak pointer and copies. The two are checked separately: the selection is still
    // updated when only this object has gone.
    const FileEntryActions::StatusCallback onStatus = [self, weakSdk, record, path](int status) mutable {
        record.setDownloadStatus(status);
        if (const auto sdk = weakSdk.lock()) {
            if (status == 2) {
                sdk->selectOnly(path);
            } else {
                sdk->clearSelection(); // opened (1), or failed (0)
            }
        }
        if (self) {
            Q_EMIT self->entryChanged(path);
        }
    };
    // The task is not awaited; progress arrives through onStatus.
    auto opening = fileActions_->services().openDocument(result.fileSize(), OpenableFile::of(result), onStatus, nullptr);
    Q_UNUSED(opening)
}

std::vector<FileMenuRules::Row> SearchActions::menuRows(const SdkSearchFileItem& result) const
{
    return searchMenuRows(result, fileActions_->services().isQ8());
}

// The result is taken by value because the coroutine may be suspended while the list it came from
// is replaced. Open, rename and details finish without waiting; share and unshare lead to the same
// toggle, as do dual and undual.
QCoro::Task<> SearchActions::runRow(FileMenuRules::Row row, SdkSearchFileItem result)
{
    using FileMenuRules::Row;
    switch (row) {
    case Row::open: tapItem(result); break;
    case Row::showInFolder: {
        auto showing = showInFolder(result);
        co_await std::move(showing);
        break;
    }
    case Row::remove: {
        auto removing = remove(result.absolutePath());
        co_await std::move(removing);
        break;
    }
    case Row::move: {
        auto moving = move(result.absolutePath());
        co_await std::move(moving);
        break;
    }
    case Row::copy: {
        auto copying = copy(result.absolutePath());
        co_await std::move(copying);
        break;
    }
    case Row::rename: rename(result); break;
    case Row::share:
    case Row::unshare: {
        auto sharing = toggleShare(result);
        co_await std::move(sharing);
        break;
    }
    case Row::dual:
    case Row::undual: {
        auto switching = toggleDual(result);
        co_await std::move(switching);
        break;
    }
    case Row::download: {
        auto downloading = download(result);
        co_await std::move(downloading);
        break;
    }
    case Row::decompression: {
        auto extracting = decompress(result);
        co_await std::move(extracting);
        break;
    }
    case Row::favorite: {
        auto adding = addFavorite(result);
        co_await std::move(adding);
        break;
    }
    case Row::details: details(result); break;
    }
}

QCoro::Task<> SearchActions::runBar(SearchAction action)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Results and paths are read before the first wait, so a selection changed during an operation
    // does not alter what is being worked on.
    const QList<SdkSearchFileItem> selected = sdk_->selectedResults();
    const QStringList paths = sdk_->selectedPaths.value();
    const auto& mine = nas_file_manager::t().mine();
    switch (action) {
    case SearchAction::download: {
        QList<DownloadItem> items;
        for (const SdkSearchFileItem& result : selected) {
            items.append(DownloadItem {result.absolutePath(), result.isFile(), result.fileSize(), std::nullopt});
        }
        if (!items.isEmpty() && services_.transfers != nullptr) {
            auto downloading = services_.transfers->downloadBatch(std::move(items));
            co_await std::move(downloading);
        }
        break;
    }
    case SearchAction::move:
    case SearchAction::copy: {
        if (paths.isEmpty() || services_.operations == nullptr) {
            break;
        }
        // Checked before anything is started: when names coincide, the user gets a reminder and
        // the selection stays, so it can be corrected.
        if (hasSameNames(paths)) {
            services_.prompts->notify(mine.reminder(), action == SearchAction::move ? mine.sameFileNameCantBeMovedSameFolder()
                                                                                    : mine.sameFileNameCantBeCopySameFolder());
            break;
        }
        if (action == SearchAction::move) {
            auto moving = services_.operations->fileMove(FileOperations::Request {paths});
            co_await std::move(moving);
        } else {
            auto copying = services_.operations->fileCopy(FileOperations::Request {paths});
            co_await std::move(copying);
        }
        // sdk_ is a member, so it may be touched only if this object outlived the operation.
        if (alive) {
            sdk_->clearSelection();
        }
        break;
    }
    case SearchAction::remove: {
        if (paths.isEmpty() || services_.operations == nullptr) {
            break;
        }
        FileOperations::RemoveRequest request;
        request.paths = paths;
        request.needConfirm = true;
        // The warning is chosen from the selected results, while the request itself carries the
        // selected paths.
        request.dialogContent = deletionContent(selected);
        auto removing = services_.operations->fileRemove(std::move(request));
        co_await std::move(removing);
        if (alive) {
            sdk_->clearSelection();
        }
        break;
    }
    case SearchAction::details:
        if (!selected.isEmpty() && services_.showDetails) {
            services_.showDetails(selected.front());
        }
        break;
    case SearchAction::more:
        break;
    }
}

// The results are searched for the path again, because the dialog text depends on the record and
// only the path was passed in. If it is no longer listed, the text for results outside USB is
// used. The result is deselected before the request goes out, so it leaves the selection even if
// the user declines.
QCoro::Task<> SearchActions::remove(QString path)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    FileOperations::RemoveRequest request;
    request.paths = {path};
    request.needConfirm = true;
    QList<SdkSearchFileItem> results;
    for (const SdkSearchFileItem& result : sdk_->searchList()) {
        if (result.absolutePath() == path) {
            results.append(result);
        }
    }
    request.dialogContent = deletionContent(results);
    sdk_->setSelected(path, false);
    auto removing = services_.operations->fileRemove(std::move(request));
    co_await std::move(removing);
}

QCoro::Task<> SearchActions::move(QString path)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto moving = services_.operations->fileMove(FileOperations::Request {{path}});
    co_await std::move(moving);
    // Unlike remove, the deselection waits for the end of the operation, and so needs the ticket.
    if (alive) {
        sdk_->setSelected(path, false);
    }
}

// Leaves the selection as it is, unlike move and the bar's copy.
QCoro::Task<> SearchActions::copy(QString path)
{
    auto copying = services_.operations->fileCopy(FileOperations::Request {{path}});
    co_await std::move(copying);
}

void SearchActions::rename(const SdkSearchFileItem& result)
{
    if (services_.edits != nullptr) {
        services_.edits->fileRename(result.absolutePath(), result.fileName(), result.isFile());
    }
    // Deselects at once, with or without an edits service, and does not depend on the outcome of
    // the rename.
    sdk_->setSelected(result.absolutePath(), false);
}

void SearchActions::details(const SdkSearchFileItem& result)
{
    if (services_.showDetails) {
        services_.showDetails(result);
    }
}

QCoro::Task<> SearchActions::download(SdkSearchFileItem result)
{
    if (services_.transfers != nullptr) {
        auto downloading = services_.transfers->download(DownloadItem::of(result));
        co_await std::move(downloading);
    }
}

QCoro::Task<> SearchActions::addFavorite(SdkSearchFileItem result)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto adding = NasMisc::addToShortcut(result.uname(), result.absolutePath());
    const auto answer = co_await std::move(adding);
    // Tested before the toast and the reload, since both go through members.
    if (!alive) {
        co_return;
    }
    // The toast is optional. The reload below follows a refusal as well as a success.
    if (services_.toast) {
        services_.toast(answer.status ? nas_file_manager::t().file().shortcutCreatedSuccess()
                                      : ErrorExtension::getErrorCode(answer.msg));
    }
    auto reloading = sdk_->reloadAll();
    co_await std::move(reloading);
}

QCoro::Task<> SearchActions::toggleShare(SdkSearchFileItem result)
{
    const std::weak_ptr<SearchSdk> weakSdk = sdk_;
    // The reload callback holds a weak pointer, so a pending share does not keep the SearchSdk
    // alive after its owners have let go.
    auto sharing = fileActions_->toggleShare(result, [weakSdk] { return reloadResults(weakSdk); });
    co_await std::move(sharing);
}

QCoro::Task<> SearchActions::toggleDual(SdkSearchFileItem result)
{
    const std::weak_ptr<SearchSdk> weakSdk = sdk_;
    // Refreshes the results in the same way as toggleShare.
    auto switching = fileActions_->toggleDual(result, [weakSdk] { return reloadResults(weakSdk); });
    co_await std::move(switching);
}

QCoro::Task<> SearchActions::showInFolder(SdkSearchFileItem result)
{
    auto showing = fileActions_->showInFolder(result);
    co_await std::move(showing);
}

QCoro::Task<> SearchActions::decompress(SdkSearchFileItem result)
{
    if (services_.edits != nullptr) {
        // Passes false where a click on an archive passes true, and waits for the extraction, so
        // runRow ends after it.
        auto extracting = services_.edits->fileUnzip(result.absolutePath(), false);
        co_await std::move(extracting);
    }
}
