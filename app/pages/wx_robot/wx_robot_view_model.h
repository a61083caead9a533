#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/model/base_list_view_model.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_sync_records.h"
#include "nas_sdk/struct/sdk_total_list.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

// The chat assistant's saved messages, 30 a page, and the selection by `itemid` in the order the
// messages were picked. Only the newest load's answer is applied; a failed first page empties the
// list and sets `loadFailed`. A reload event, or a device move or delete, reloads page 0. Deletes
// remove the messages once the device agreed and reload once. UI thread only.
class WxRobotViewModel final : public QObject, public BaseListViewModel<SdkWxMsgListItem> {
    Q_OBJECT

public:
    static constexpr int messagePageSize = 30;
    enum class SelectAll { none, partly, all };

    struct Services {
        std::function<QCoro::Task<SdkResponse<SdkTotalList<SdkWxMsgListItem>>>(int page, int size)> getList; // empty: NasWxRobot's
        std::function<QCoro::Task<SdkDummyResponse>(QList<qint64> ids)> removeMsg;                        // empty: NasWxRobot's
        // The file manager's move and copy: the user picks a folder; the move reports true once
        // the device moved the files.
        std::function<QCoro::Task<bool>(QStringList paths)> fileMove;
        std::function<QCoro::Task<>(QStringList paths)> fileCopy;
        std::function<void()> showLoading; // empty: none
        std::function<void()> hideLoading;
        ListPrompts prompts;
    };

    explicit WxRobotViewModel(Services services = {}, QObject* parent = nullptr);

    QCoro::Task<bool> loadData(int page);
    QCoro::Task<> loadMore();
    QCoro::Task<> refresh();

    // The selection.
    bool isSelected(qint64 id) const { return selectedL.value().contains(id); }
    void toggleSelected(qint64 id);
    SelectAll selectAllState() const;
    // Clear box: every loaded message; ticked or mixed: none.
    void tapSelectAll();
    // The selected messages in selection order.
    QList<SdkWxMsgListItem> selectedMessages() const;
    // Move and copy only for messages that carry a file.
    bool canMoveOrCopy() const;

    // The action bar's and a card's Delete: asks, removes, reloads once. True when removed.
    QCoro::Task<bool> deleteSelected();
    QCoro::Task<bool> deleteOne(qint64 id);
    // The action bar's Move (then the records go) and Copy (the records stay).
    QCoro::Task<> moveSelected();
    QCoro::Task<> copySelected();
    // A card's Move and Copy.
    QCoro::Task<> moveOne(qint64 id);
    QCoro::Task<> copyOne(qint64 id);

    ObservableValue<QList<qint64>> selectedL {{}, this};
    ObservableValue<bool> isLoaded {false, this};
    ObservableValue<bool> loadFailed {false, this};

private:
    QCoro::Task<bool> remove(QList<qint64> ids);
    QCoro::Task<bool> move(QList<SdkWxMsgListItem> messages);
    void dropMessages(const QList<qint64>& ids);
    void reloadFirstPage();

    Services services_;
    quint64 loads_ = 0;
    bool loadingMore_ = false;
    std::vector<NasEventSubscription> subscriptions_;
    LifeGuard guard_;
};

// Move and copy apply only when no message is a text, link, location or voice message.
bool wxCanMoveOrCopy(const QList<SdkWxMsgListItem>& messages);
