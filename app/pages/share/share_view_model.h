#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/model/base_list_view_model.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>

#include <functional>

// The shared items of the device, 30 a page. Only the newest load's answer is applied; a failed
// first page empties the list and sets `loadFailed` (the page offers a retry). Cancelling a share
// removes the item at once once the device agreed, and tells the file views. UI thread only.
class ShareViewModel final : public QObject, public BaseListViewModel<SdkShareListItem> {
    Q_OBJECT

public:
    static constexpr int sharePageSize = 30;

    struct Services {
        std::function<QCoro::Task<SdkResponse<QList<SdkShareListItem>>>(int page, int size)> getList; // empty: NasShare's
        std::function<QCoro::Task<SdkDummyResponse>(QString path)> removeFromShare;               // empty: NasShare's
        ListPrompts prompts;
    };

    explicit ShareViewModel(Services services = {}, QObject* parent = nullptr);

    // Page `page`; 0 replaces the list. True when its answer was applied.
    QCoro::Task<bool> loadData(int page);
    // The next page, appended; nothing while another load runs or the list ended.
    QCoro::Task<> loadMore();
    // The first showing and a pull-down: page 0, then isLoaded.
    QCoro::Task<> refresh();
    // "Cancel sharing" of one of the user's own items.
    QCoro::Task<bool> cancelShare(SdkShareListItem item);

    ObservableValue<bool> isLoaded {false, this};
    ObservableValue<bool> loadFailed {false, this};
    ObservableValue<QString> failureText {QString(), this};

private:
    Services services_;
    quint64 loads_ = 0;
    bool loadingMore_ = false;
    LifeGuard guard_;
};
