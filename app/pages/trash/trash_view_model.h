#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/device_page_list.h"
#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"

#include <QList>
#include <QObject>
#include <QSet>

// The recycle bin's controller: the bin, 200 entries a page, the selection by `recycle_id`
// (it survives reloads) and the flows of its buttons and row menu. A reload after an action
// reloads pages 0..page and replaces the list. "Empty trash" empties the list only once the
// device confirmed. UI thread only.
class TrashViewModel final : public QObject {
    Q_OBJECT

public:
    static constexpr int pageSize = 200;
    using Bin = DevicePageList<SdkRecycleAllItem>;
    enum class SelectAll { none, partly, all };

    struct Services {
        Bin::Fetch getAll;                                                    // empty: NasRecycle::getAll
        std::function<QCoro::Task<SdkDummyResponse>(QList<qint64>)> remove;  // empty: NasRecycle::remove
        std::function<QCoro::Task<SdkDummyResponse>()> clearAll;             // empty: NasRecycle::clearAll
        // Asks for the target folder and restores; completes when cancelled or answered.
        std::function<QCoro::Task<>(QList<qint64>)> restore;
        std::function<void(const QString& message)> showLoading;             // empty: none
        std::function<void()> hideLoading;
        ListPrompts prompts;
    };

    explicit TrashViewModel(Services services, QObject* parent = nullptr);

    Bin& list() { return list_; }
    const Bin& list() const { return list_; }


    bool isSelected(qint64 id) const { return selectedIds.value().contains(id); }
    void setSelected(qint64 id, bool selected);
    // A secondary click: the clicked entry alone.
    void selectOnly(qint64 id);
    SelectAll selectAllState() const;
    // Empty box: every loaded entry; ticked or mixed: none.
    void tapSelectAll();

    // The header's Restore and the menu's (with the clicked entry added).
    QCoro::Task<> restoreSelected(std::optional<qint64> clicked = std::nullopt);
    // Permanent delete; `withOverlay`: the header's (loading overlay and success toast).
    QCoro::Task<> removeSelected(std::optional<qint64> clicked = std::nullopt, bool withOverlay = true);
    QCoro::Task<> emptyTrash();

    ObservableValue<QSet<qint64>> selectedIds {{}, this};

private:
    QList<qint64> selectionWith(std::optional<qint64> clicked);

    Services services_;
    Bin list_;
    LifeGuard guard_;
};

// A name as the bin's rows show it: up to 22 characters whole, a longer one as its first 22
// characters and "..."; a surrogate pair is never cut in half.
QString trashShownName(const QString& name);
