#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/header_actions.h"
#include "app/pages/photo/photo_actions.h"
#include "app/pages/photo/remote_repository.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class FileDialogs;
class FileOperations;
class FileTransfers;
class GroupedGridView;
class ImageLoader;
class ListEmptyState;
class LoadAssetImage;
class MachineWidget;
class PhotoEmptyWidget;
class PhotoGridModel;
class PhotoMoreButton;
class PhotoSolidButton;
class PhotoTabBar;
class QStackedWidget;
class RefreshButtonWidget;

// The photo page of the home window (side entry 3): the phones' photos and videos as one grid of
// days in three tabs (all, videos, photos), narrowed to one phone by the filter at the right. A
// tile opens the preview over the tab's whole list; in select mode tiles and day headers select,
// and the header shows Download, More and Cancel. It refreshes whenever it is shown, on its
// refresh button and on F5, and after a delete or move anywhere. The index holder is the
// registered RemoteRepository (registered here when there is none), so the list, the tab and the
// phone survive the page's visits.
class Photo final : public QWidget, public HeaderActions {
    Q_OBJECT

public:
    static constexpr int minWidth = 720;
    // Under the home window's header the page has about 655 px at the window's least height:
    // it fits there without a scroll bar and scrolls only in a lower frame.
    static constexpr int minHeight = 600;
    // The grid: five square tiles a row, 10 apart, headers 35 high.
    static constexpr int columns = 5;

    struct Services {
        RemoteRepository::Services repository; // used when no holder is registered yet
        PhotoActions::Services actions;        // empty parts: the file manager's, on the context's overlay
        // Opens the preview over the list at `index`; empty: PreviewPage.
        std::function<void(QList<SdkPhotoRemote> list, int index)> openPreview;
        std::shared_ptr<ImageLoader> images; // null: the worker's
        std::function<QString()> country;    // the device's country; empty: StrategyModel's
    };

    Photo(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~Photo() override;

    // The select-mode icon, for the common header's trailing place (taken once).
    QWidget* takeHeaderTrailing();

    RemoteRepository& photos() const { return *photos_; }
    PhotoActions& actions() const { return *actions_; }
    PhotoTabBar* tabBar() const { return tabs_; }
    MachineWidget* machineFilter() const { return machine_; }
    GroupedGridView* grid() const { return grid_; }
    PhotoEmptyWidget* emptyView() const { return empty_; }
    ListEmptyState* failedView() const { return failed_; }
    QWidget* shownBody() const;
    PhotoSolidButton* downloadButton() const { return download_; }
    PhotoMoreButton* moreButton() const { return more_; }
    PhotoSolidButton* cancelButton() const { return cancel_; }
    QWidget* selectModeIcon() const;
    bool isLoading() const { return loading_ > 0; }

    // The tab refresh: leaves select mode, reloads; the grid or the empty view once it ends.
    void refresh();
    void chooseTab(int tab);
    // A click on a row of the grid at `inRow`.
    void clickRow(int row, QPoint inRow);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> refreshTab(bool leaveSelectMode);
    void start(QCoro::Task<> task);
    void followSelection();
    void followBody();
    void refreshWanted();
    void retranslate();
    void openPreview(const QList<SdkPhotoRemote>& list, int index);

    RouteContext context_;
    Services services_;
    std::shared_ptr<RemoteRepository> photos_;
    std::shared_ptr<FileDialogs> dialogs_;
    std::shared_ptr<FileOperations> operations_;
    std::shared_ptr<FileTransfers> transfers_;
    std::shared_ptr<PhotoActions> actions_;
    std::shared_ptr<ImageLoader> images_;
    PhotoTabBar* tabs_ = nullptr;
    MachineWidget* machine_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* blank_ = nullptr;
    GroupedGridView* grid_ = nullptr;
    PhotoGridModel* model_ = nullptr;
    PhotoEmptyWidget* empty_ = nullptr;
    ListEmptyState* failed_ = nullptr;
    PhotoSolidButton* download_ = nullptr;
    PhotoMoreButton* more_ = nullptr;
    PhotoSolidButton* cancel_ = nullptr;
    RefreshButtonWidget* refresh_ = nullptr;
    QPointer<LoadAssetImage> selectIcon_;
    bool trailingTaken_ = false;
    int loading_ = 0;
    NasEventSubscription events_;
};
