/*
 * Runs the actions of the recycle bin page over a paged list and a set of selected ids. Each
 * action is a coroutine that asks or sends, waits, checks that the view model still exists, and
 * then drops the selection and loads the list again. In the delete and empty flows a declined
 * question or a refused request ends before that, so the list stays as it was. Requests go through
 * the Services functions.
 */
#include "app/pages/trash/trash_view_model.h"

#include "nas_core/error/error_extension.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/library/nas_recycle.h"

#include <algorithm>

namespace {
constexpr qsizetype shownNameLength = 22;
} // namespace

QString trashShownName(const QString& name)
{
    if (name.size() <= shownNameLength) {
        return name;
    }
    // Lengths are in UTF-16 units. With 21 letters followed by an emoji, unit 22 is the first half
    // of the pair, so the cut moves to 21 and the emoji is left out whole.
    qsizetype cut = shownNameLength;
    if (name.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return name.left(cut) + QStringLiteral("...");
}

// services_ has to be initialised before list_, whose initialiser reads services_.getAll. restore
// gets no default; restoreSelected does nothing without it.
TrashViewModel::TrashViewModel(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
    , list_(pageSize, services_.getAll ? services_.getAll : Bin::Fetch([](int page, int size) {
        return NasRecycle::getAll(page, size);
    }))
{
    services_.prompts = services_.prompts.withDefaults();
    if (!services_.remove) {
        services_.remove = [](QList<qint64> ids) { return NasRecycle::remove(std::move(ids)); };
    }
    if (!services_.clearAll) {
        services_.clearAll = [] { return NasRecycle::clearAll(); };
    }
    if (!services_.showLoading) {
        services_.showLoading = [](const QString&) {};
    }
    if (!services_.hideLoading) {
        services_.hideLoading = [] {};
    }
}

void TrashViewModel::setSelected(qint64 id, bool selected)
{
    QSet<qint64> ids = selectedIds.value();
    if (selected) {
        ids.insert(id);
    } else {
        ids.remove(id);
    }
    selectedIds.set(std::move(ids));
}

void TrashViewModel::selectOnly(qint64 id) { selectedIds.set(QSet<qint64> {id}); }

TrashViewModel::SelectAll TrashViewModel::selectAllState() const
{
    // Compares numbers, not ids. Zero is tested first, so an empty list with nothing selected
    // gives none rather than all; 3 selected with a count of 5 gives partly.
    const auto selected = selectedIds.value().size();
    if (selected == 0) {
        return SelectAll::none;
    }
    return selected == list_.getCount() ? SelectAll::all : SelectAll::partly;
}

void TrashViewModel::tapSelectAll()
{
    if (selectAllState() != SelectAll::none) {
        selectedIds.set({});
        return;
    }
    QSet<qint64> ids;
    for (const SdkRecycleAllItem& entry : list_.data()) {
        ids.insert(entry.recycle_id());
    }
    selectedIds.set(std::move(ids));
}

// Adds the clicked entry to the selection itself, so it stays ticked if a delete then fails. QSet
// has no fixed order, so the ids are sorted to give the same request for the same selection.
QList<qint64> TrashViewModel::selectionWith(std::optional<qint64> clicked)
{
    if (clicked.has_value()) {
        setSelected(*clicked, true);
    }
    QList<qint64> ids = selectedIds.value().values();
    std::sort(ids.begin(), ids.end());
    return ids;
}

QCoro::Task<> TrashViewModel::restoreSelected(std::optional<qint64> clicked)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const QList<qint64> ids = selectionWith(clicked);
    if (ids.isEmpty() || !services_.restore) {
        co_return;
    }
    auto restoring = services_.restore(ids);
    co_await std::move(restoring);
    // The view model may have been destroyed during the wait, so no member may be touched before
    // this check.
    if (!alive) {
        co_return;
    }
    selectedIds.set({});
    auto reloading = list_.reloadLoaded();
    co_await std::move(reloading);
}

QCoro::Task<> TrashViewModel::removeSelected(std::optional<qint64> clicked, bool withOverlay)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& mine = nas_file_manager::t().mine();
    auto asking = services_.prompts.confirm(mine.deleteFile(), mine.operationWallDeleteFile());
    const bool confirmed = co_await std::move(asking);
    if (!alive || !confirmed) {
        co_return;
    }
    // Read after the question, so declining it does not tick the clicked entry.
    const QList<qint64> ids = selectionWith(clicked);
    if (ids.isEmpty()) {
        co_return;
    }
    if (withOverlay) {
        services_.showLoading(nas_file_manager::t().task().deleting());
    }
    auto removing = services_.remove(ids);
    const SdkDummyResponse answer = co_await std::move(removing);
    if (!alive) {
        co_return;
    }
    // Comes before the status check, so the overlay goes away on a refusal too.
    if (withOverlay) {
        services_.hideLoading();
    }
    if (!answer.status) {
        services_.prompts.toast(ErrorExtension::getErrorCode(answer.msg));
        co_return;
    }
    selectedIds.set({});
    if (withOverlay) {
        services_.prompts.toast(nas_file_manager::t().lately().successfullyDeleted());
    }
    auto reloading = list_.reloadLoaded();
    co_await std::move(reloading);
}

QCoro::Task<> TrashViewModel::emptyTrash()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const auto& mine = nas_file_manager::t().mine();
    // The list is emptied only once the device emptied the bin: a refusal keeps it.
    auto clearing = ListPrompts::confirmThen(services_.prompts, mine.emptyRecycleBin(), mine.emptyingFilesCannotBeUndone(),
        services_.clearAll);
    const bool cleared = co_await std::move(clearing);
    if (!alive || !cleared) {
        co_return;
    }
    list_.clear();
    selectedIds.set({});
    auto reloading = list_.loadData(0);
    co_await std::move(reloading);
}
