#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Lists one folder of one user's space, 100 entries a page: the opened shared folder and its
// sub-folders on the shares page, the user's own folders in the add dialog. The chat assistant's
// folders and USB entries never show. Only the newest load's answer is applied; a failed first
// page empties the list and sets `loadFailed`. The breadcrumb is the stack of folders opened,
// each with the path it was opened at, so a crumb leads back to exactly that folder. A device
// move or delete reloads the folder. UI thread only.
class ShareSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr int listPageSize = 100;

    struct Crumb {
        QString name;
        QString path;
        bool operator==(const Crumb&) const = default;
    };

    struct Services {
        // empty: NasFS::fileGet
        std::function<QCoro::Task<SdkResponse<QList<SdkFileItem>>>(QString path, qint64 size, qint64 page,
            std::optional<QString> uname)> fileGet;
    };

    explicit ShareSdk(Services services = {}, QObject* parent = nullptr);

    // Page `page` of currentPath; 0 replaces the list. True when its answer was applied.
    QCoro::Task<bool> loadFileList(int page);
    // The next page of the same folder, appended; nothing while another load runs or it ended.
    QCoro::Task<> loadMoreList();
    bool hasMore() const { return hasMore_; }
    int page() const { return page_; }

    // The add dialog lists folders only.
    void setFoldersOnly(bool foldersOnly) { foldersOnly_ = foldersOnly; }
    void changeIndex(int index) { selectedIndex.set(index); }
    // Writes a listed entry's `status` (1 a local copy is there, 2 it is being fetched), found by
    // its owner and path.
    void setDownloadStatus(const QString& owner, const QString& absolutePath, int status);

    // Moves to a folder; false (and nothing changes) for a path that is no plain absolute path.
    // Load the folder after a true.
    // Both take a copy: the entry may be one of the list that the move empties.
    bool openShare(SdkShareListItem item);
    bool openFolder(SdkFileItem entry);
    // Back to the folder of crumb `index`, dropping the crumbs after it; false when out of range.
    bool openCrumb(int index);
    // Back to the shared items: "/", the signed-in user, no crumbs, an empty list.
    void backToRoot();
    // The add dialog: into a folder of the user's own space, and one folder up (false at "/").
    bool enterOwnFolder(const QString& path);
    bool goUp();

    ObservableValue<QString> currentPath {QStringLiteral("/"), this};
    // The owner of the listed folder; empty for the signed-in user.
    QString uname;
    ObservableList<SdkFileItem> fileList {this};
    ObservableValue<QList<Crumb>> breadcrumbs {{}, this};
    ObservableValue<int> selectedIndex {-1, this};
    ObservableValue<bool> loadFailed {false, this};
    ObservableValue<QString> failureText {QString(), this};

private:
    QList<SdkFileItem> shown(const QList<SdkFileItem>& entries) const;
    void moveTo(const QString& path, const QString& owner);

    Services services_;
    bool foldersOnly_ = false;
    bool hasMore_ = true;
    bool loadingMore_ = false;
    int page_ = 0;
    quint64 loads_ = 0;
    NasEventSubscription moves_;
    NasEventSubscription removals_;
    LifeGuard guard_;
};
