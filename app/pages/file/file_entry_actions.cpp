/*
 * Carries out what the user does with folder entries: taps, menu rows, the selection bar and its
 * "more" menu. The run methods translate a choice into calls on the operations, edits and
 * transfers services, tidy the selection, and emit `finished` with the choice's name once the
 * awaited work is done. Selection lives in the shared FileState, either as a set of paths or as
 * "all but these names", and the request builders turn it into what the operations take. Since the
 * methods wait on the device, they hold the state by shared pointer and test a LifeGuard ticket
 * before using members again.
 */
#include "app/pages/file/file_entry_actions.h"

#include "app/pages/file/file_edits.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/file_transfers.h"
#include "app/util/file_open/doc_file_download.h"
#include "app/util/file_open/file_open_helper.h"
#include "app/util/system_open.h"
#include "nas_core/error/kit_error_extension.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_share.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace {

using FileMenuRules::BarButton;
using FileMenuRules::Row;

// How many pages "load all" asks for at most (a folder of a million entries at 30 a page).
constexpr int maxPagesLoaded = 40000;

// Either the device's own type or the file name is enough, so a video the device has not classed
// as one still opens in the preview.
bool opensInPreview(const SdkFileItem& entry)
{
    const QString kind = entry.getString("file_type");
    return kind == QLatin1String("PIC") || kind == QLatin1String("VIDEO")
        || FileTypeUtils::isVideoByNameWithExt(entry.absolutePath());
}

bool isSpecialArea(const QString& path)
{
    return path.startsWith(QLatin1String("/m3u8")) || path.startsWith(QStringLiteral("/摄像头收录"))
        || path.startsWith(QLatin1String("/Camera_Record"));
}

QString kitErrorText(const QString& code)
{
    return nas_core::ErrorExtension::getErrorCode(code);
}

} // namespace

// Only the services filled in here are optional in the sense of having a default. The openPreview,
// openRoute, openFolder and showDetails hooks and the prompts are tested at each use and may stay
// empty; edits, operations and transfers are used untested and must be supplied before an action
// that needs them.
FileEntryActions::FileEntryActions(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.openDocument) {
        services_.openDocument = [](qint64 size, OpenableFile file, StatusCallback onStatus,
                                     QPointer<ObservableValue<QSet<QString>>> selected) {
            return FileOpenHelper::handleFileOpen(size, std::move(file), std::move(onStatus), std::move(selected));
        };
    }
    if (!services_.showLocalFolder) {
        services_.showLocalFolder = [](QString folder) { return SystemOpen::openUrl(QUrl::fromLocalFile(folder)); };
    }
    if (!services_.downloadFolder) {
        services_.downloadFolder = [] { return DocFileDownload::downloadFolder(); };
    }
    if (!services_.isQ8) {
        services_.isQ8 = [] {
            const auto users = UserRepository::instance();
            // No user repository yet counts as "not Q8" instead of failing.
            return users != nullptr && users->isQ8Nas();
        };
    }
    if (!services_.isRaid) {
        services_.isRaid = [] { return false; };
    }
}

// Asks the services afresh on each call, so the answer fits the state and device of that moment.
FileMenuRules::Where FileEntryActions::whereOf(const FileState& state) const
{
    return FileMenuRules::Where {state.path, state.isUsb, state.hasZirUzuM3u8File, services_.isQ8(), services_.isRaid()};
}

// Walks the listing and not the selected set, so the result has the order on screen; a selected
// path that is not among the loaded entries is left out.
QList<SdkFileItem> FileEntryActions::selectedEntries(const FileState& state)
{
    QList<SdkFileItem> entries;
    const QSet<QString>& selected = state.selected.value();
    for (const SdkFileItem& entry : state.items.values()) {
        if (selected.contains(entry.absolutePath())) {
            entries.append(entry);
        }
    }
    return entries;
}

// "First" means first in listing order, not the one selected first, because a set keeps no order.
std::optional<SdkFileItem> FileEntryActions::firstSelected(const FileState& state)
{
    const QSet<QString>& selected = state.selected.value();
    for (const SdkFileItem& entry : state.items.values()) {
        if (selected.contains(entry.absolutePath())) {
            return entry;
        }
    }
    return std::nullopt;
}

void FileEntryActions::toast(const QString& text) const
{
    if (services_.prompts != nullptr) {
        services_.prompts->toast(text);
    }
}

// Both parts go together: allSelectRequest reads the excluded names as well, and names left over
// would leak into the next "select all".
void FileEntryActions::clearSelection(FileState& state)
{
    state.clearSelection();
    state.resetExclude();
}

// Tries the cases in order: preview, music, other document, the special chat entry, then a plain
// folder. Pictures, videos and music open together with their neighbours of the same kind among
// the loaded entries, so the viewer can step through them.
void FileEntryActions::tapItem(std::shared_ptr<FileState> state, SdkFileItem entry)
{
    if (entry.isFile()) {
        const QList<SdkFileItem>& loaded = state->items.values();
        if (opensInPreview(entry)) {
            QList<SdkFileItem> list;
            // The index counts within the filtered list, not the folder. With a folder, a.jpg,
            // b.txt and c.jpg loaded, a tap on c.jpg gives the list a.jpg, c.jpg and index 1. If
            // the entry is no longer in the listing the index stays 0.
            int index = 0;
            for (const SdkFileItem& item : loaded) {
                if (!item.isFile() || !opensInPreview(item)) {
                    continue;
                }
                if (item.absolutePath() == entry.absolutePath()) {
                    index = static_cast<int>(list.size());
                }
                list.append(item);
            }
            if (services_.openPreview) {
                services_.openPreview(std::move(list), index, true);
            }
            return;
        }
        if (FileTypeUtils::isAudioByName(entry.absolutePath())) {
            QVariantList list;
            int index = 0;
            for (const SdkFileItem& item : loaded) {
                if (!item.isFile() || !FileTypeUtils::isAudioByName(item.absolutePath())) {
                    continue;
                }
                if (item.absolutePath() == entry.absolutePath()) {
                    index = static_cast<int>(list.size());
                }
                list.append(QVariant::fromValue(item));
            }
            Log::i(QStringLiteral("FileItem: music list of %1, index %2").arg(list.size()).arg(index));
            if (services_.openRoute) {
                services_.openRoute(QStringLiteral("/home/musicPlayer"),
                    QVariantMap {{QStringLiteral("list"), list}, {QStringLiteral("index"), index}});
            }
            return;
        }
        const QPointer<FileEntryActions> self(this);
        const QString path = entry.absolutePath();
        // The callback may be called long after the tap, so it keeps its own entry and path and
        // reaches this object through a guarded pointer. Listeners get just the path.
        const StatusCallback onStatus = [self, entry, path](int status) mutable {
            entry.setDownloadStatus(status);
            if (self) {
                Q_EMIT self->entryChanged(path);
            }
        };
        // The selection is handed over as a guarded pointer that turns null if the state is
        // destroyed meanwhile. The task runs on by itself, so runRow emits `finished` for "open"
        // without waiting for the document.
        auto opening = services_.openDocument(entry.fileSize(), OpenableFile::of(entry), onStatus, &state->selected);
        Q_UNUSED(opening)
        return;
    }
    if (entry.is_zuvevo()) {
        if (services_.openRoute) {
            services_.openRoute(QStringLiteral("/home/wxRobot"), QVariant());
        }
        return;
    }
    const QString path = entry.absolutePath();
    // Set from the folder being entered before the hook runs, because the hook receives this
    // value.
    state->hasZirUzuM3u8File = isSpecialArea(path);
    if (services_.openFolder) {
        // USB is inherited: below a USB folder the entries count as USB even if they do not say so
        // themselves.
        services_.openFolder(path, state->isUsb || entry.isUSB(), state->hasZirUzuM3u8File);
    }
}

void FileEntryActions::doubleClick(std::shared_ptr<FileState> state, SdkFileItem entry)
{
    if (FileMenuRules::isArchive(entry)) {
        // Asks for confirmation first, since a double click is easily made by accident; the menu
        // row for extraction passes false and starts directly.
        auto extracting = services_.edits->fileUnzip(entry.absolutePath(), true, state.get());
        Q_UNUSED(extracting)
        return;
    }
    tapItem(std::move(state), std::move(entry));
}

// Describes the selection in one of two ways. Normally `paths` is the whole answer. With "select
// all" the request also names the folder and what to leave out, so entries not loaded yet need not
// be listed: for "/a" with b.txt unticked it carries dir "/a" and excludeList "b.txt".
FileOperations::Request FileEntryActions::allSelectRequest(const FileState& state) const
{
    FileOperations::Request request;
    request.paths = state.selected.value().values();
    request.isAllSelect = state.isAllSelect;
    if (state.isAllSelect) {
        request.excludeList = state.excludeFileName.value().values();
        // What nobody may select stays out of the whole-folder operation too.
        for (const SdkFileItem& entry : state.items.values()) {
            // The second test keeps a name from being listed twice when it was already excluded.
            if (FileMenuRules::canNotBeSelected(entry) && !request.excludeList.contains(entry.fileName())) {
                request.excludeList.append(entry.fileName());
            }
        }
        request.dir = state.path;
    }
    return request;
}

// With `allSelectAware` false the request covers just the selected paths, even while the state
// says "select all"; runBar asks for it that way, runSeveral and runMore pass true. The extra
// dialog text is given for USB folders and is otherwise empty.
FileOperations::RemoveRequest FileEntryActions::removeRequest(const FileState& state, bool allSelectAware) const
{
    FileOperations::RemoveRequest request;
    request.paths = state.selected.value().values();
    request.needConfirm = true;
    request.dialogContent = state.isUsb ? nas_file_manager::t().common().fileDeletion() : QString();
    if (allSelectAware && state.isAllSelect) {
        const FileOperations::Request whole = allSelectRequest(state);
        request.isAllSelect = true;
        request.excludeList = whole.excludeList;
        request.dir = whole.dir;
    }
    return request;
}

// Acts on the one entry the menu was opened for, whatever else is selected, and at most takes that
// entry out of the selection. State and entry are held by value, so they outlast the menu and the
// waits.
QCoro::Task<> FileEntryActions::runRow(std::shared_ptr<FileState> state, Row row, SdkFileItem entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QString path = entry.absolutePath();
    const auto& common = nas_file_manager::t().common();
    switch (row) {
    case Row::open:
        tapItem(state, entry);
        break;
    case Row::showInFolder: {
        auto showing = showInFolder(entry);
        co_await std::move(showing);
        break;
    }
    case Row::remove: {
        FileOperations::RemoveRequest request;
        request.paths = {path};
        request.needConfirm = true;
        request.dialogContent = state->isUsb ? common.fileDeletion() : QString();
        // Deselected before the removal starts, so the entry leaves the selection even if the user
        // then declines; a move deselects only after it has returned, and a copy leaves the
        // selection alone.
        state->select(path, false);
        auto removing = services_.operations->fileRemove(std::move(request));
        co_await std::move(removing);
        break;
    }
    case Row::move: {
        FileOperations::Request request;
        request.paths = {path};
        auto moving = services_.operations->fileMove(std::move(request));
        co_await std::move(moving);
        state->select(path, false);
        break;
    }
    case Row::copy: {
        FileOperations::Request request;
        request.paths = {path};
        auto copying = services_.operations->fileCopy(std::move(request));
        co_await std::move(copying);
        break;
    }
    case Row::rename:
        // There is nothing to await here: `finished` does not tell whether the rename succeeded,
        // FileEdits reports that itself.
        services_.edits->fileRename(path, entry.fileName(), entry.isFile());
        state->select(path, false);
        break;
    // Both rows share one path, because toggleShare picks the direction from the entry; the dual
    // rows below do the same.
    case Row::share:
    case Row::unshare: {
        auto sharing = toggleShare(state, entry);
        co_await std::move(sharing);
        break;
    }
    case Row::dual:
    case Row::undual: {
        auto switching = toggleDual(state, entry);
        co_await std::move(switching);
        break;
    }
    case Row::download: {
        auto downloading = services_.transfers->download(DownloadItem::of(entry));
        co_await std::move(downloading);
        break;
    }
    case Row::decompression: {
        auto extracting = services_.edits->fileUnzip(path, false, state.get());
        co_await std::move(extracting);
        break;
    }
    case Row::favorite: {
        auto adding = addFavorite(entry);
        co_await std::move(adding);
        break;
    }
    case Row::details:
        if (services_.showDetails) {
            services_.showDetails(entry);
        }
        break;
    }
    // The state outlives this object through the shared pointer, but the signal needs the object
    // itself, hence the test.
    if (alive) {
        Q_EMIT finished(FileMenuRules::toString(row));
    }
}

QCoro::Task<> FileEntryActions::runSeveral(std::shared_ptr<FileState> state, Row row)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    switch (row) {
    case Row::remove: {
        // The request must be built before the selection is cleared, since it is read from the
        // selection.
        auto removing = services_.operations->fileRemove(removeRequest(*state, true));
        clearSelection(*state);
        co_await std::move(removing);
        break;
    }
    case Row::move: {
        auto moving = services_.operations->fileMove(allSelectRequest(*state));
        co_await std::move(moving);
        // Cleared only after the move has returned, so the selection stays visible while the user
        // chooses a target.
        clearSelection(*state);
        break;
    }
    case Row::copy: {
        // A copy from this menu keeps the selection; the same action in runBar and runMore clears
        // it.
        auto copying = services_.operations->fileCopy(allSelectRequest(*state));
        co_await std::move(copying);
        break;
    }
    case Row::download: {
        auto downloading = downloadSelection(state);
        co_await std::move(downloading);
        break;
    }
    // Rows without a meaning for several entries do nothing, yet `finished` is still emitted for
    // them.
    default:
        break;
    }
    if (alive) {
        Q_EMIT finished(QStringLiteral("several.") + FileMenuRules::toString(row));
    }
}

QCoro::Task<> FileEntryActions::runBar(std::shared_ptr<FileState> state, BarButton button)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    switch (button) {
    case BarButton::remove: {
        // Built before clearing, as in runSeveral, but from the selected paths alone.
        auto removing = services_.operations->fileRemove(removeRequest(*state, false));
        clearSelection(*state);
        co_await std::move(removing);
        break;
    }
    case BarButton::details:
        if (const auto first = firstSelected(*state); first && services_.showDetails) {
            services_.showDetails(*first);
        }
        break;
    case BarButton::download: {
        auto downloading = downloadSelection(state);
        co_await std::move(downloading);
        break;
    }
    case BarButton::move: {
        auto moving = services_.operations->fileMove(allSelectRequest(*state));
        co_await std::move(moving);
        clearSelection(*state);
        break;
    }
    case BarButton::copy: {
        auto copying = services_.operations->fileCopy(allSelectRequest(*state));
        co_await std::move(copying);
        clearSelection(*state);
        break;
    }
    case BarButton::more:
        break;
    }
    if (alive) {
        Q_EMIT finished(QStringLiteral("bar.") + FileMenuRules::toString(button));
    }
}

QCoro::Task<> FileEntryActions::runMore(std::shared_ptr<FileState> state, FileActionType action)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Taken as a value before any wait, so the branches below work on the same entry even if the
    // listing changes. It can be empty while `hasSelection` is true, namely when no selected path
    // is among the loaded entries.
    const std::optional<SdkFileItem> first = firstSelected(*state);
    const bool hasSelection = !state->selected.value().isEmpty();
    switch (action) {
    case FileActionType::copy:
        if (hasSelection) {
            auto copying = services_.operations->fileCopy(allSelectRequest(*state));
            co_await std::move(copying);
        }
        // Runs even with nothing selected, so leftover exclusions and the "select all" state are
        // dropped too.
        clearSelection(*state);
        break;
    case FileActionType::blackDeletePhoto:
        if (hasSelection) {
            auto removing = services_.operations->fileRemove(removeRequest(*state, true));
            // Here the selection is cleared after the removal has returned, unlike in runSeveral
            // and runBar.
            co_await std::move(removing);
        }
        clearSelection(*state);
        break;
    case FileActionType::rename:
        if (first) {
            services_.edits->fileRename(first->absolutePath(), first->fileName(), first->isFile());
            clearSelection(*state);
        }
        break;
    case FileActionType::shortcut:
        if (first) {
            auto adding = addFavorite(*first);
            co_await std::move(adding);
            clearSelection(*state);
        }
        break;
    case FileActionType::share:
    case FileActionType::unShare:
        if (!first && action == FileActionType::unShare) {
            // Said before the entry is looked for, as when it is there (toggleShare says it then).
            toast(nas_file_manager::t().common().unshare() + QStringLiteral("..."));
        }
        if (first) {
            auto sharing = toggleShare(state, *first);
            co_await std::move(sharing);
            clearSelection(*state);
        }
        break;
    case FileActionType::dual:
    case FileActionType::unDual:
        if (first) {
            auto switching = toggleDual(state, *first);
            co_await std::move(switching);
            clearSelection(*state);
        }
        break;
    case FileActionType::blackDetailPhoto:
        if (first && services_.showDetails) {
            services_.showDetails(*first);
        }
        break;
    default:
        break;
    }
    if (alive) {
        Q_EMIT finished(QStringLiteral("more.") + ::toString(action));
    }
}

// Loads page after page until the state reports the end.
QCoro::Task<> FileEntryActions::loadAll(std::shared_ptr<FileState> state)
{
    // The cap only guards against a listing that never ends: a million entries at 30 a page need
    // 33334 rounds, below 40000.
    for (int page = 0; page < maxPagesLoaded && !state->noMore.value(); ++page) {
        const int before = state->pageCount();
        auto loading = state->loadMore();
        co_await std::move(loading);
        // A round that did not raise the count, for instance after a failed request, ends the
        // loop; otherwise it would ask for the same page again and again.
        if (state->pageCount() <= before) {
            break;
        }
    }
}

// Unlike the other operations, a download needs the entries themselves and not a folder with
// exclusions, so "select all" first loads the rest of the listing.
QCoro::Task<> FileEntryActions::downloadSelection(std::shared_ptr<FileState> state)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (state->isAllSelect) {
        auto loading = loadAll(state);
        co_await std::move(loading);
        if (!alive) {
            co_return;
        }
    }
    // Read after the loading, so the rules see the state as it is now. From here to the batch call
    // there is no wait, which keeps the references to the selection sets usable.
    const FileMenuRules::Where where = whereOf(*state);
    QList<DownloadItem> items;
    const QSet<QString>& selected = state->selected.value();
    const QSet<QString>& excluded = state->excludeFileName.value();
    for (const SdkFileItem& entry : state->items.values()) {
        // The two modes compare different things: exclusions hold file names, the selection holds
        // absolute paths.
        const bool chosen = state->isAllSelect ? !excluded.contains(entry.fileName()) : selected.contains(entry.absolutePath());
        if (!chosen || FileMenuRules::canNotBeSelected(entry)) {
            continue;
        }
        // Entries in a USB folder skip the download rules; elsewhere an entry the rules refuse is
        // dropped silently and the rest still goes.
        if (!state->isUsb && !FileMenuRules::allowsDownload(entry, where)) {
            continue;
        }
        items.append(DownloadItem::of(entry));
    }
    if (items.isEmpty()) {
        co_return;
    }
    auto downloading = services_.transfers->downloadBatch(std::move(items));
    co_await std::move(downloading);
}

// Finds documents that already have a copy in the download folder and announces each by
// entryChanged. Files with a status above 0, other file types and folders are passed over, and
// without any document the download folder is not even looked up.
QCoro::Task<> FileEntryActions::markLocalCopies(QList<SdkFileItem> entries)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    QList<SdkFileItem> documents;
    for (const SdkFileItem& entry : entries) {
        if (entry.isFile() && entry.downloadStatus() <= 0 && FileTypeUtils::isDocType(entry.fileExtName())) {
            documents.append(entry);
        }
    }
    if (documents.isEmpty()) {
        co_return;
    }
    auto finding = services_.downloadFolder();
    const std::optional<QString> folder = co_await std::move(finding);
    if (!alive || !folder) {
        co_return;
    }
    QStringList copies;
    for (const SdkFileItem& entry : documents) {
        // An entry without a local path gets an empty string instead of being skipped, so index n
        // means the same document in `documents`, `copies` and `found`.
        copies.append(DocFileDownload::localCopyPath(*folder, OpenableFile::of(entry)).value_or(QString()));
    }
    // The file system is asked off the UI thread.
    QFuture<QList<bool>> looking = QtConcurrent::run([copies] {
        // The worker uses its own copy of the paths and no member, so it may finish after this
        // object is gone.
        QList<bool> found;
        for (const QString& copy : copies) {
            const QFileInfo info(copy);
            // A symbolic link does not count as a copy, even if it leads to a regular file.
            found.append(!copy.isEmpty() && info.isFile() && !info.isSymLink());
        }
        return found;
    });
    const QList<bool> found = co_await looking;
    if (!alive) {
        co_return;
    }
    for (qsizetype index = 0; index < documents.size() && index < found.size(); ++index) {
        if (found.at(index) && documents.at(index).downloadStatus() <= 0) {
            SdkFileItem entry = documents.at(index);
            entry.setDownloadStatus(1);
            Q_EMIT entryChanged(entry.absolutePath());
        }
    }
}

// Opens the folder that holds the local copy, not the copy itself. With no download folder it ends
// quietly; with no copy the user gets a toast. A desktop that refuses to open the folder is only
// logged.
QCoro::Task<> FileEntryActions::showInFolder(SdkFileItem entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto finding = services_.downloadFolder();
    const std::optional<QString> folder = co_await std::move(finding);
    if (!alive || !folder) {
        co_return;
    }
    const auto copy = DocFileDownload::localCopyPath(*folder, OpenableFile::of(entry));
    if (!copy) {
        toast(nas_file_manager::t().mine().fileDoesNotExist());
        co_return;
    }
    const QString copyFolder = QFileInfo(*copy).absolutePath();
    if (!services_.showLocalFolder(copyFolder)) {
        Log::e(QStringLiteral("FileItem: the desktop did not open the folder of a local copy"));
    }
}

// Not a coroutine itself: it hands on the other overload's task. The reload callback owns a share
// of the state, which keeps the listing alive until the reload is done.
QCoro::Task<> FileEntryActions::toggleShare(std::shared_ptr<FileState> state, SdkFileItem entry)
{
    return toggleShare(std::move(entry), [state] { return state->reloadAll(); });
}

// The entry's present state picks the direction: shared becomes unshared and the reverse. `reload`
// may be empty when the caller has no listing to renew.
QCoro::Task<> FileEntryActions::toggleShare(SdkFileItem entry, Reload reload)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& t = nas_file_manager::t();
    const QString path = entry.absolutePath();
    if (!entry.isShared()) {
        // Said before the request goes out, so the user sees something while the device is still
        // working.
        toast(t.file().scanningSharedFiles());
        auto sharing = NasShare::addToShare(path);
        const auto answer = co_await std::move(sharing);
        if (!alive) {
            co_return;
        }
        toast(answer.status ? t.file().sharedSuccess() : kitErrorText(answer.msg));
    } else {
        toast(t.common().unshare() + QStringLiteral("..."));
        auto unsharing = NasShare::removeFromShare(path);
        const auto answer = co_await std::move(unsharing);
        if (!alive) {
            co_return;
        }
        toast(answer.status ? t.common().successfullyCancelSharing() : kitErrorText(answer.msg));
    }
    // Runs after a refusal too, so the listing shows what the device holds and not what was hoped
    // for.
    if (reload) {
        auto reloading = reload();
        co_await std::move(reloading);
    }
}

QCoro::Task<> FileEntryActions::toggleDual(std::shared_ptr<FileState> state, SdkFileItem entry)
{
    return toggleDual(std::move(entry), [state] { return state->reloadAll(); });
}

// Built like toggleShare, with the direction taken from isDual, but without a toast before the
// request.
QCoro::Task<> FileEntryActions::toggleDual(SdkFileItem entry, Reload reload)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& t = nas_file_manager::t();
    const QString path = entry.absolutePath();
    if (!entry.isDual()) {
        auto adding = NasMisc::addDualDir(path);
        const auto answer = co_await std::move(adding);
        if (!alive) {
            co_return;
        }
        toast(answer.status ? t.file().setupDoubleBackupSuccess() : kitErrorText(answer.msg));
    } else {
        auto removing = NasMisc::removeDualDir(path);
        const auto answer = co_await std::move(removing);
        if (!alive) {
            co_return;
        }
        toast(answer.status ? t.mine().cancelDoubleBackupSuccess() : kitErrorText(answer.msg));
    }
    if (reload) {
        auto reloading = reload();
        co_await std::move(reloading);
    }
}

// Sends the entry's owner name along with its path as the device call asks for both. The listing
// is not reloaded afterwards; a toast is the sole reply.
QCoro::Task<> FileEntryActions::addFavorite(SdkFileItem entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto adding = NasMisc::addToShortcut(entry.uname(), entry.absolutePath());
    const auto answer = co_await std::move(adding);
    if (!alive) {
        co_return;
    }
    toast(answer.status ? nas_file_manager::t().file().shortcutCreatedSuccess() : kitErrorText(answer.msg));
}
