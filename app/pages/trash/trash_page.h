#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/trash/trash_view_model.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/model/paged_list_model.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FileEdits;
class FillButton;
class ListEmptyState;
class ListRowsView;
class QCheckBox;
class QLabel;
class QStackedWidget;
class RefreshButtonWidget;

// The recycle bin page of the home window (side entry 10): the bin's entries with their tick
// boxes under a three-state select-all box, and above them Restore and Permanent delete (while
// something is ticked), Empty trash and Refresh. The buttons lead the page's own content, not
// the home window's header: beside the header's global entries there is no room for their
// full texts in a window of the smallest width. Refreshes when first shown, on the
// refresh button and on F5; loads the next page near the end of the list. What was deleted
// meanwhile shows without a refresh: the loaded pages load again whenever the page is shown
// again, and while it shows, when a deletion anywhere in the application has ended.
class TrashPage final : public QWidget {
    Q_OBJECT

public:
    // Narrower, the page scrolls sideways. The width its columns need (the fixed columns and a
    // 22-character name), so that the smallest window shows every column whole: the home window's
    // page area is about 1000 wide there. No minimum height: the list scrolls itself, and an
    // outer vertical bar would show beside the list's own.
    static constexpr int minWidth = 940;

    struct Services {
        TrashViewModel::Services model; // restore empty: the file manager's restore on the context's overlay
    };

    TrashPage(const RouteContext& context, QWidget* parent = nullptr, Services services = {});
    ~TrashPage() override;

    TrashViewModel& model() const { return *model_; }
    ListRowsView* list() const { return list_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    FillButton* restoreButton() const { return restore_; }
    FillButton* removeButton() const { return remove_; }
    FillButton* emptyButton() const { return empty_; }
    RefreshButtonWidget* refreshButton() const { return refresh_; }
    // The column titles: name, original path, size, delete date, days left.
    const QList<QLabel*>& columnTitles() const { return columns_; }
    ListEmptyState* emptyState() const { return emptyState_; }

    // A press on a row (the tick box, or the menu of a secondary click).
    void pressRow(int row, QPoint inRow, Qt::MouseButton button, QPoint global);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void followSelection();
    void followList();
    void start(QCoro::Task<> task);

    RouteContext context_;
    std::shared_ptr<FileEdits> edits_;
    std::shared_ptr<TrashViewModel> model_;
    std::unique_ptr<PagedListModel<SdkRecycleAllItem>> rows_;
    FillButton* restore_ = nullptr;
    FillButton* remove_ = nullptr;
    FillButton* empty_ = nullptr;
    RefreshButtonWidget* refresh_ = nullptr;
    QLabel* location_ = nullptr;
    QLabel* retention_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    QList<QLabel*> columns_;
    QStackedWidget* body_ = nullptr;
    ListRowsView* list_ = nullptr;
    ListEmptyState* emptyState_ = nullptr;
    bool shownBefore_ = false;
    NasEventSubscription events_;
};
