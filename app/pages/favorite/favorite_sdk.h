#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/list_prompts.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_total_list.h"
#include "nas_sdk/util/life_guard.h"

#include <QObject>

#include <functional>

// The favourites' controller: the whole list (no paging) and the removal of one. A removal
// toasts a removal text on success and the error text on failure. Only the newest load's answer
// is applied. UI thread only.
class FavoriteSdk final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::function<QCoro::Task<SdkResponse<SdkTotalList<SdkShortcutItem>>>()> getAll;  // empty: NasMisc's
        std::function<QCoro::Task<SdkDummyResponse>(QList<qint64>)> remove;             // empty: NasMisc's
        ListPrompts prompts;
    };

    explicit FavoriteSdk(Services services = {}, QObject* parent = nullptr);

    // Replaces the list with the device's; a failure keeps it (logged only).
    QCoro::Task<> getFavoriteList();
    // The first showing and the refresh: the list, then isLoaded.
    QCoro::Task<> refresh();
    // "Remove favorite" of one entry.
    QCoro::Task<> removeFavorite(qint64 shortcutId);

    ObservableList<SdkShortcutItem> favoriteList {this};
    ObservableValue<bool> isLoaded {false, this};

private:
    Services services_;
    quint64 loads_ = 0;
    LifeGuard guard_;
};
