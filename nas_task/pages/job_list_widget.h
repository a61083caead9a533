#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_task/pages/task_row_layout.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <vector>

class ClockTimer;
class JobListModel;
class QLabel;
class QListView;
class TaskListFooter;
class TaskRowDelegate;

// The frame shared by the transfer lists: the column header, the rows (a list view over a
// job model that updates changed rows only), the pager, and the loader that reads one page at
// a time. The loader runs one load at a time and then rests a second, so a list reloads at most
// about once a second however fast the rows change; a request meanwhile makes one more load
// after the rest. The list follows its watched query only while it is visible.
class JobListWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int defaultPageSize = 30;

    ~JobListWidget() override;

    const JobListModel& model() const { return *model_; }
    QListView* view() const { return view_; }
    TaskListFooter* footer() const { return footer_; }
    long long total() const { return total_; }
    int page() const { return page_; }
    int pageSize() const { return pageSize_; }
    bool isLoading() const { return loading_; }
    // Loads run so far (for tests and figures).
    int loadCount() const { return loads_; }

    // Chooses a page (from 1) and loads it.
    void setPage(int page);
    // Asks the loader for a load (coalesced while one runs).
    void requestLoad();

protected:
    JobListWidget(bool subTask, QWidget* parent);

    // Reads the current page; false when the read failed (the rows stay).
    virtual QCoro::Task<bool> loadPage() = 0;
    // The watched query whose every result asks for a load.
    virtual WatchSubscription subscribe() = 0;
    virtual void onButton(const JobDetail& job, task_row_layout::RowButton button) = 0;
    virtual void onRowPressed(const JobDetail& job) = 0;
    // After the rest that ends each load.
    virtual void afterRest() { }

    // Shows a loaded page.
    void showRows(std::vector<JobDetail> rows, long long total);
    void setLoading(bool loading);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> runLoad(quint64 generation);
    void rested(quint64 generation);
    void refreshEmptyState();

    JobListModel* model_;
    TaskRowDelegate* delegate_;
    QListView* view_;
    TaskListFooter* footer_;
    QLabel* spinner_;
    WatchSubscription watch_;
    std::unique_ptr<ClockTimer> rest_;
    long long total_ = 0;
    int page_ = 1;
    int pageSize_ = defaultPageSize;
    bool loading_ = true;
    bool running_ = false;
    bool rerun_ = false;
    // Bumped when the list is hidden, so a load that was under way does not start a rest.
    quint64 generation_ = 0;
    int loads_ = 0;
};
