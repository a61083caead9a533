/*
 * Loads the photo index, has it grouped by day on a worker thread and keeps the selection.
 * reloadData fetches, apply fills photoList, and regroup publishes groupList. Other calls can run
 * during a co_await, so the code checks afterwards that the object still lives, before touching
 * any member, and then that its number is still the latest: loads_ counts reloads, groupings_
 * counts groupings. The selection is a set of paths, so it outlasts a reload until the whole index
 * shows which paths are gone.
 */
#include "app/pages/photo/remote_repository.h"

#include "app/pages/photo/photo_grouping.h"
#include "nas_core/error/error_extension.h"
#include "nas_sdk/api/library/nas_dcim.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

RemoteRepository::RemoteRepository(Services services, QObject* parent)
    : PhotoRepository(parent)
    , services_(std::move(services))
{
    if (!services_.index) {
        services_.index = [](QString ftype, QString model, std::optional<int> size) {
            return NasDcim::getAlbumSlimAll(std::move(ftype), std::move(model), size);
        };
    }
    if (!services_.terminals) {
        services_.terminals = [] { return NasUser::getTerminalList(); };
    }
    // The cached counts depend on both the selection and the groups, so a change of either drops
    // them.
    connect(&selectedPaths, &Observable::changed, this, [this] { forgetCounts(); });
    connect(&groupList, &Observable::changed, this, [this] { forgetCounts(); });
}

std::shared_ptr<RemoteRepository> RemoteRepository::registeredIn(ControllerRegistry& registry, Services services)
{
    // The services passed in count only for the first call; a repository already registered keeps
    // its own.
    if (auto registered = registry.find<RemoteRepository>()) {
        return registered;
    }
    return registry.putPermanent(std::make_shared<RemoteRepository>(std::move(services)));
}

QString RemoteRepository::ftypeOf(int typeIndex)
{
    switch (typeIndex) {
    case 1: return QStringLiteral("PIC");
    case 2: return QStringLiteral("VIDEO");
    default: return QStringLiteral("ALL");
    }
}

QCoro::Task<bool> RemoteRepository::reloadData()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // A new number makes a reload that is still waiting give up at its next check.
    const quint64 load = ++loads_;
    // The short page comes first when the list is empty or the type or machine has changed;
    // otherwise the present list stays until the whole index arrives.
    if (photoList.isEmpty() || firstPageDue_) {
        auto asking = services_.index(ftypeOf(typeIndex.value()), selectedMachine.value(), firstPageSize);
        SdkResponse<QList<SdkPhotoRemote>> first = co_await std::move(asking);
        if (!alive) {
            co_return false;
        }
        if (load != loads_) {
            co_return true; // a newer reload owns the lists
        }
        // A first page is applied as partial, so that selected entries beyond it are not dropped.
        auto applying = apply(std::move(first), load, false);
        co_await std::move(applying);
        if (!alive) {
            co_return false;
        }
        if (load != loads_) {
            co_return true;
        }
    }
    auto asking = services_.index(ftypeOf(typeIndex.value()), selectedMachine.value(), std::nullopt);
    SdkResponse<QList<SdkPhotoRemote>> whole = co_await std::move(asking);
    if (!alive) {
        co_return false;
    }
    if (load != loads_) {
        co_return true;
    }
    // Taken now, because the answer is moved away on the next line.
    const QString failure = whole.status ? QString() : whole.msg;
    auto applying = apply(std::move(whole), load, true);
    const bool wholeApplied = co_await std::move(applying);
    if (!alive) {
        co_return false;
    }
    if (load == loads_ && !wholeApplied && services_.toast) {
        // One report per reload: the whole index did not come (a failed first page alone is
        // made good by it).
        services_.toast(ErrorExtension::getErrorCode(failure));
    }
    co_return true;
}

QCoro::Task<bool> RemoteRepository::apply(SdkResponse<QList<SdkPhotoRemote>> answer, quint64 load, bool whole)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // A failed answer leaves the present list and groups as they are.
    if (!answer.status) {
        Log::e(QStringLiteral("getAlbumSlimAll: ") + answer.msg);
        loadFailed.set(true);
        co_return false;
    }
    photoList.assign(std::move(answer.data));
    auto grouping = regroup(++groupings_);
    co_await std::move(grouping);
    // A load that has been overtaken is not a failure, and it leaves the flags to the newer one.
    if (!alive || load != loads_) {
        co_return true;
    }
    loadFailed.set(false);
    if (whole) {
        firstPageDue_ = false;
        dropUnlisted();
    }
    co_return true;
}

QCoro::Task<> RemoteRepository::updateGroupItems()
{
    auto grouping = regroup(++groupings_);
    co_await std::move(grouping);
}

QCoro::Task<> RemoteRepository::regroup(quint64 grouping)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    // The groups hold row numbers into this list, so the same snapshot is published with them, not
    // photoList as it may be after the wait.
    const QList<SdkPhotoRemote> photos = photoList.values();
    // The worker reads the shared columns (or copied texts), never the records themselves.
    PhotoGrouping::Times times = PhotoGrouping::Times::of(photos);
    // The times move into the lambda, so the worker does not depend on this object staying alive.
    QFuture<PhotoDays> running = QtConcurrent::run([times = std::move(times)] { return PhotoGrouping::group(times); });
    PhotoDays days = co_await std::move(running);
    if (!alive || grouping != groupings_) {
        co_return;
    }
    groupList.set(std::make_shared<const PhotoGroupList>(photos, std::move(days)));
}

QCoro::Task<> RemoteRepository::loadMachineList()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto asking = services_.terminals();
    const SdkResponse<SdkTotalList<SdkListDev>> answer = co_await std::move(asking);
    if (!alive) {
        co_return;
    }
    // The entry for all machines comes first, and stands alone when the request fails.
    QList<SdkListDev> machines {SdkListDev(SdkObject::Json {{"file_name", allMachines.toStdString()}})};
    if (answer.status) {
        machines.append(answer.data.list());
    } else {
        Log::e(QStringLiteral("getTerminalList: ") + answer.msg);
    }
    machineList.refresh(std::move(machines));
}

void RemoteRepository::showTab(int index)
{
    // Select mode is left through its toggle, which also clears the selection.
    if (isCreateAlbum()) {
        setCreateAlbum();
    }
    if (index != typeIndex.value()) {
        // photoList still holds the old type's entries, so it is this flag, not an empty list,
        // that makes the next reload begin with a first page.
        firstPageDue_ = true;
    }
    typeIndex.set(index);
    ++groupings_; // a grouping under way belongs to the old type
    groupList.set(std::make_shared<const PhotoGroupList>());
}

void RemoteRepository::chooseMachine(const QString& name)
{
    if (name != selectedMachine.value()) {
        firstPageDue_ = true;
    }
    selectedMachine.set(name);
}

void RemoteRepository::setCreateAlbum()
{
    createAlbum.set(!createAlbum.value());
    if (!createAlbum.value()) {
        // selectAll sets an empty selection, so leaving select mode leaves nothing selected.
        selectAll();
    }
}

void RemoteRepository::selectItems(const QStringList& paths)
{
    QSet<QString> selected = selectedPaths.value();
    // Toggles the paths as one: with a selected and b not, the first call selects both and the
    // second clears both. The work is done on a copy and set once.
    if (isSelect(paths)) {
        for (const QString& path : paths) {
            selected.remove(path);
        }
    } else {
        for (const QString& path : paths) {
            selected.insert(path);
        }
    }
    selectedPaths.set(std::move(selected));
}

void RemoteRepository::selectAll()
{
    selectedPaths.set(QSet<QString>());
}

bool RemoteRepository::isSelect(const QStringList& paths) const
{
    const QSet<QString>& selected = selectedPaths.value();
    for (const QString& path : paths) {
        if (!selected.contains(path)) {
            return false;
        }
    }
    // An empty list of paths counts as selected.
    return true;
}

QList<SdkPhotoRemote> RemoteRepository::getSelect() const
{
    QList<SdkPhotoRemote> chosen;
    const QSet<QString>& selected = selectedPaths.value();
    if (selected.isEmpty()) {
        return chosen;
    }
    // Walking the list gives the entries in list order, and leaves out selected paths that it does
    // not hold.
    for (const SdkPhotoRemote& photo : photoList) {
        if (selected.contains(photo.absolutePath())) {
            chosen.append(photo);
        }
    }
    return chosen;
}

int RemoteRepository::selectedCountOf(int group) const
{
    const PhotoGroupList& grouped = *groupList.value();
    if (group < 0 || static_cast<std::size_t>(group) >= grouped.groups().size()) {
        return 0;
    }
    // Counts are worked out on demand, with -1 for a group not yet counted. The sizes differ after
    // forgetCounts has cleared them, which starts them afresh.
    if (selectedCounts_.size() != grouped.groups().size()) {
        selectedCounts_.assign(grouped.groups().size(), -1);
    }
    int& count = selectedCounts_[static_cast<std::size_t>(group)];
    if (count < 0) {
        count = 0;
        const QSet<QString>& selected = selectedPaths.value();
        if (!selected.isEmpty()) {
            for (const std::uint32_t row : grouped.groups()[static_cast<std::size_t>(group)].rows) {
                count += selected.contains(grouped.photos().at(row).absolutePath()) ? 1 : 0;
            }
        }
    }
    return count;
}

void RemoteRepository::forgetCounts() const
{
    selectedCounts_.clear();
}

void RemoteRepository::dropUnlisted()
{
    const QSet<QString>& selected = selectedPaths.value();
    if (selected.isEmpty()) {
        return;
    }
    QSet<QString> listed;
    for (const SdkPhotoRemote& photo : photoList) {
        const QString path = photo.absolutePath();
        if (selected.contains(path)) {
            listed.insert(path);
        }
    }
    // listed holds only selected paths, so equal sizes mean that none is gone and the selection
    // need not be set again.
    if (listed.size() == selected.size()) {
        return;
    }
    // Read before the move below empties listed.
    const bool emptied = listed.isEmpty();
    selectedPaths.set(std::move(listed));
    // With nothing left selected, select mode ends too.
    if (emptied && isCreateAlbum()) {
        setCreateAlbum();
    }
}
