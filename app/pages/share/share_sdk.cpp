/*
 * Keeps a current folder, its owner and its entries, and fills the entries page by page through an
 * injectable fetch. Opening, crumb and up moves all go through moveTo, which only resets the
 * state, so the caller has to start loadFileList(0) afterwards. Each first-page load and each move
 * raises loads_; an answer is applied only if that number is still the one its request started
 * with. Results reach the page through the observable members.
 */
#include "app/pages/share/share_sdk.h"

#include "app/pages/file/file_events.h"
#include "app/pages/share/share_rules.h"
#include "nas_core/error/error_extension.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QStringList>

ShareSdk::ShareSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.fileGet) {
        services_.fileGet = [](QString path, qint64 size, qint64 page, std::optional<QString> owner) {
            return NasFS::fileGet(std::move(path), size, page, std::move(owner));
        };
    }
    // Reads currentPath and uname when the event arrives, so the folder open at that moment is
    // reloaded from page 0. Nobody awaits the task; its outcome shows only in the observables.
    const auto reload = [this] {
        auto reloading = loadFileList(0);
        Q_UNUSED(reloading)
    };
    moves_ = NasEventBus::on<FileMoveEvent>([reload](const FileMoveEvent&) { reload(); });
    removals_ = NasEventBus::on<FileRemoveEvent>([reload](const FileRemoveEvent&) { reload(); });
}

QList<SdkFileItem> ShareSdk::shown(const QList<SdkFileItem>& entries) const
{
    QList<SdkFileItem> kept;
    for (const SdkFileItem& entry : entries) {
        if (!ShareRules::isHiddenEntry(entry) && !(foldersOnly_ && entry.isFile())) {
            kept.append(entry);
        }
    }
    return kept;
}

QCoro::Task<bool> ShareSdk::loadFileList(int page)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // Say two loads start in a row and take numbers 1 and 2: when the answer to 1 arrives, loads_
    // is 2 and that answer is dropped, whichever order the device replies in.
    const quint64 load = ++loads_;
    // A loadMoreList still waiting is now outdated and will return without touching this flag, so
    // it has to be cleared here or later pages would stay blocked.
    loadingMore_ = false;
    const QString path = currentPath.value();
    const QString owner = uname;
    Log::d(QStringLiteral("currentPath : %1 %2").arg(path, owner));
    auto asking = services_.fileGet(path, listPageSize, page, owner.isEmpty() ? std::nullopt : std::optional<QString>(owner));
    const SdkResponse<QList<SdkFileItem>> answer = co_await std::move(asking);
    if (!alive || load != loads_) {
        co_return false; // a newer load, or a move to another folder, took over
    }
    loadFailed.set(!answer.status);
    failureText.set(answer.status ? QString() : ErrorExtension::getErrorCode(answer.msg));
    const QList<SdkFileItem> received = answer.status ? answer.data : QList<SdkFileItem>();
    QList<SdkFileItem> merged = page == 0 ? QList<SdkFileItem>() : fileList.values();
    merged.append(shown(received));
    page_ = page;
    // Counts what was received, not what shown() kept: 100 received with 3 hidden add 97 rows and
    // still mean that another page may follow. A failed answer counts as 0 and ends the paging.
    hasMore_ = received.size() >= listPageSize;
    fileList.assign(std::move(merged));
    co_return true;
}

QCoro::Task<> ShareSdk::loadMoreList()
{
    if (!hasMore_ || loadingMore_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    // Taken without raising it: appending a page must not outdate a first-page load, but any load
    // or move started meanwhile outdates this one.
    const quint64 load = loads_;
    const int next = page_ + 1;
    const QString owner = uname;
    loadingMore_ = true;
    auto asking = services_.fileGet(currentPath.value(), listPageSize, next,
        owner.isEmpty() ? std::nullopt : std::optional<QString>(owner));
    const SdkResponse<QList<SdkFileItem>> answer = co_await std::move(asking);
    if (!alive || load != loads_) {
        co_return;
    }
    loadingMore_ = false;
    const QList<SdkFileItem> received = answer.status ? answer.data : QList<SdkFileItem>();
    if (answer.status) {
        QList<SdkFileItem> merged = fileList.values();
        merged.append(shown(received));
        page_ = next;
        fileList.assign(std::move(merged));
    }
    // After a failure this turns false while the list and page_ stay as they were, so scrolling
    // does not ask again until a reload or a move.
    hasMore_ = received.size() >= listPageSize;
}

void ShareSdk::setDownloadStatus(const QString& owner, const QString& absolutePath, int status)
{
    QList<SdkFileItem> entries = fileList.values();
    bool changed = false;
    for (SdkFileItem& entry : entries) {
        // Entries that already have the status are skipped, so a repeated report does not reassign
        // the list and notify its observers for nothing.
        if (entry.uname() == owner && entry.absolutePath() == absolutePath && entry.downloadStatus() != status) {
            SdkFileItem updated(entry.json());
            updated.setDownloadStatus(status);
            entry = updated;
            changed = true;
        }
    }
    if (changed) {
        fileList.assign(std::move(entries));
    }
}

void ShareSdk::moveTo(const QString& path, const QString& owner)
{
    ++loads_; // answers for the folder left behind are dropped
    loadingMore_ = false;
    hasMore_ = true;
    page_ = 0;
    // Set before currentPath, because uname notifies nobody: whoever reacts to the new path must
    // already find the matching owner.
    uname = owner;
    currentPath.set(path);
    fileList.clear();
}

bool ShareSdk::openShare(SdkShareListItem item)
{
    const QString path = item.file_path();
    if (!ShareRules::isOpenablePath(path)) {
        return false;
    }
    moveTo(path, item.uname());
    breadcrumbs.set({Crumb {item.name(), path}});
    return true;
}

bool ShareSdk::openFolder(SdkFileItem entry)
{
    const QString path = entry.filePath();
    if (entry.isFile() || !ShareRules::isOpenablePath(path)) {
        return false;
    }
    moveTo(path, entry.uname());
    QList<Crumb> crumbs = breadcrumbs.value();
    crumbs.append(Crumb {entry.fileName(), path});
    breadcrumbs.set(std::move(crumbs));
    return true;
}

bool ShareSdk::openCrumb(int index)
{
    const QList<Crumb> crumbs = breadcrumbs.value();
    if (index < 0 || index >= crumbs.size()) {
        return false;
    }
    // With three crumbs, index 0 keeps one and index 2 keeps all three. A crumb stores no owner,
    // so the move below passes on the current uname.
    const QList<Crumb> kept = crumbs.mid(0, index + 1);
    Log::d(QStringLiteral("tempList : %1").arg(kept.constLast().path));
    moveTo(kept.constLast().path, uname);
    breadcrumbs.set(kept);
    return true;
}

void ShareSdk::backToRoot()
{
    moveTo(QStringLiteral("/"), QString());
    breadcrumbs.set({});
    selectedIndex.set(-1);
}

bool ShareSdk::enterOwnFolder(const QString& path)
{
    if (!ShareRules::isOpenablePath(path)) {
        return false;
    }
    moveTo(path, QString());
    selectedIndex.set(-1);
    return true;
}

bool ShareSdk::goUp()
{
    QStringList parts = currentPath.value().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return false;
    }
    parts.removeLast();
    // "/a/b" becomes "/a", and "/a" becomes "/", since joining no parts gives an empty string.
    moveTo(QLatin1Char('/') + parts.join(QLatin1Char('/')), QString());
    selectedIndex.set(-1);
    return true;
}
