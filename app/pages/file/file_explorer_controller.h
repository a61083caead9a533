#pragma once

#include "app/pages/file/file_selection.h"
#include "app/pages/file/file_state.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileSdk;
class NasEvent;

// The rules of one folder view of the file page, without its widgets: the folder's listing state
// (registered in FileSdk under the path), its first page and its further pages, the selection,
// and its reactions to the events of the other parts of the program (reloads, a USB disk removed
// while the view of "/" lives). The page drops the pictures those events make stale
// (FileImageEvictions) before any view reloads.
class FileExplorerController final : public QObject {
    Q_OBJECT

public:
    static constexpr int pageSize = 30;

    // Counts the entries of a folder less some names; none when the device could not say.
    using Count = std::function<QCoro::Task<std::optional<qint64>>(QString dir, QStringList exclude)>;
    struct Services {
        QPointer<FileSdk> sdk;
        FileState::Services listing;         // its `sdk` is set from above
        Count count;                         // empty: NasFS::getFileListWithExclude
    };

    FileExplorerController(QString path, bool isUsb, Services services, QObject* parent = nullptr);
    ~FileExplorerController() override;

    const QString& path() const { return path_; }
    FileState& state() const { return *state_; }
    const std::shared_ptr<FileState>& sharedState() const { return state_; }
    FileSelection& selection() { return selection_; }

    ObservableValue<bool> isLoading {false, this};
    ObservableValue<bool> isLoadingMore {false, this};
    int usbRemovedCount() const { return usbRemovedCount_; }

    // Registers the state and loads the first page.
    QCoro::Task<> open();
    // The next page, when the list has not ended and none is loading.
    QCoro::Task<> loadMore();
    // Select-all from the header box, with the device's count of the folder logged.
    QCoro::Task<> headerClicked();

    // What an event of NasEventBus changes here.
    void react(const NasEvent& event);
    // Ends the subscriptions (the view is closing).
    void close();

Q_SIGNALS:
    // A USB disk was removed while this (the root's) view lives: the page returns to "/".
    void usbRemoved();
    // The device's count of the folder in select-all mode.
    void selectAllCounted(qint64 count);

private:
    void reloadAll();

    QString path_;
    Services services_;
    std::shared_ptr<FileState> state_;
    FileSelection selection_;
    NasEventSubscription subscription_;
    int usbRemovedCount_ = 0;
    LifeGuard guard_;
};
