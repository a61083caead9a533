#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file_lists/header_actions.h"
#include "app/pages/recent/recent_sdk.h"
#include "app/pages/file_lists/list_file_manager.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/model/paged_list_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class FillButton;
class ImageLoader;
class ListEmptyState;
class ListRowsView;
class QStackedWidget;
class RecentRowDelegate;

// The recent page of the home window (side entry 0): the device's viewing history, newest
// first, each entry with its date, tick box, title and pictures or video; "Clear" and "Clear
// all browsing history" in the header. Refreshes when first shown, on F5 and after a preview or
// a player added to the history (LatePageRefreshEvent); loads the next page near the end.
class RecentPage final : public QWidget, public HeaderActions {
    Q_OBJECT

public:
    // Narrower, the page scrolls sideways. It has no minimum height: the list scrolls itself,
    // and a second, outer vertical bar would show beside the list's own.
    static constexpr int minWidth = 730;

    struct Services {
        RecentSdk::Services sdk;
        // The preview over a list of pictures or one video, at the index; empty: the full-window
        // preview.
        std::function<void(QList<SdkFileItem> list, int index)> openPreview;
    };

    RecentPage(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~RecentPage() override;

    RecentSdk& sdk() const { return *sdk_; }
    ListRowsView* list() const { return list_; }
    ListEmptyState* emptyState() const { return emptyState_; }
    FillButton* clearButton() const { return clear_; }
    FillButton* clearAllButton() const { return clearAll_; }

    // A press on a row: the tick box ticks, a tile opens the preview.
    void pressRow(int row, QPoint inRow, Qt::MouseButton button);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void followList();
    void refreshWanted();
    void start(QCoro::Task<> task);

    RouteContext context_;
    Services services_;
    ListFileManager files_; // what the preview's menu runs
    std::shared_ptr<RecentSdk> sdk_;
    std::shared_ptr<ImageLoader> images_;
    std::unique_ptr<PagedListModel<SdkRecentHistoryItem>> rows_;
    FillButton* clear_ = nullptr;
    FillButton* clearAll_ = nullptr;
    QStackedWidget* body_ = nullptr;
    ListRowsView* list_ = nullptr;
    RecentRowDelegate* delegate_ = nullptr;
    ListEmptyState* emptyState_ = nullptr;
};
