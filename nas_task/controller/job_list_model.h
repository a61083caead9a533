#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/controller/id_row_model.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class Clock;
class ClockTimer;
class TaskDao;

// The rows of a transfer list, one per job keyed by job id, and the loader that fills them from
// the database: one page at a time, one load at a time, each load followed by a rest of a second,
// so a list reloads at most about once a second however fast its rows change; a request meanwhile
// makes one more load after the rest. While active (its list is on screen) it follows a watched
// query whose every result asks for a load. Rows follow each load by key (IdRowModel), so hover,
// selection and scroll survive. UI thread only.
class JobListModel : public IdRowModel<JobDetail, qint64> {
    Q_OBJECT

public:
    static constexpr int defaultPageSize = 30;

    ~JobListModel() override;

    long long total() const { return total_; }
    int page() const { return page_; }
    int pageSize() const { return pageSize_; }
    // True until the first load of a task list finished.
    bool isLoading() const { return loading_; }
    // Loads run so far.
    int loadCount() const { return loads_; }
    bool isActive() const { return watch_.isActive(); }

    // Chooses a page (from 1) and loads it.
    void setPage(int page);
    // Asks the loader for a load (coalesced while one runs).
    void requestLoad();
    // Starts or stops following the watched rows; stopping also drops a rest under way, and a
    // load still under way then shows its rows but starts no rest.
    void setActive(bool active);

Q_SIGNALS:
    // A load showed its rows, or the loading flag changed: total, page and isLoading() may differ.
    void stateChanged();

protected:
    // `dao` and `clock` default to the UI worker's.
    JobListModel(TaskDao* dao, Clock* clock, QObject* parent);

    // Reads the current page and shows it (showRows); false when the read failed (the rows stay).
    virtual QCoro::Task<bool> loadPage() = 0;
    // The watched query whose every result asks for a load.
    virtual WatchSubscription subscribe() = 0;
    // After the rest that ends each load.
    virtual void afterRest() { }

    TaskDao& dao() const;
    void showRows(std::vector<JobDetail> rows, long long total);
    void setLoading(bool loading);

    QVariant roleData(const JobDetail& job, int role) const override;

private:
    QCoro::Task<> runLoad(quint64 generation);
    void rested(quint64 generation);

    TaskDao* dao_;
    Clock& clock_;
    WatchSubscription watch_;
    std::unique_ptr<ClockTimer> rest_;
    long long total_ = 0;
    int page_ = 1;
    int pageSize_ = defaultPageSize;
    bool loading_ = true;
    bool running_ = false;
    bool rerun_ = false;
    // Bumped when the model stops following, so a load that was under way does not start a rest.
    quint64 generation_ = 0;
    int loads_ = 0;
};

// The tasks of a transfer tab: the signed-in user's tasks of the tab's actions whose lowest
// status is one of the tab's statuses, one row per task (its root job), newest first. Each load
// reads the page, the count and the tabs' badge figures together, and hands the figures on
// after its rest (TaskSdk::applyBadges takes them).
class TaskListModel final : public JobListModel {
    Q_OBJECT

public:
    TaskListModel(std::vector<JobAction> actions, std::vector<TaskletStatus> statuses, TaskDao* dao = nullptr,
        Clock* clock = nullptr, QObject* parent = nullptr);

    const std::vector<TaskletStatus>& statuses() const { return statuses_; }

Q_SIGNALS:
    // The badge figures of the last load, at the end of its rest.
    void badgeFiguresRead(const std::vector<TaskTotalStatus>& figures);

protected:
    QCoro::Task<bool> loadPage() override;
    WatchSubscription subscribe() override;
    void afterRest() override;

private:
    std::vector<JobAction> actions_;
    std::vector<TaskletStatus> statuses_;
    std::vector<TaskTotalStatus> figures_;
    bool figuresRead_ = false;
};

// The entries of an opened folder task at every depth whose own status is one of `statuses`
// (all when empty). Follows the folder's own row, into which the transfer services add their
// files' progress. Never shows a loading state.
class SubTaskListModel final : public JobListModel {
    Q_OBJECT

public:
    SubTaskListModel(qint64 jobId, std::vector<TaskletStatus> statuses, TaskDao* dao = nullptr,
        Clock* clock = nullptr, QObject* parent = nullptr);

    qint64 jobId() const { return jobId_; }

protected:
    QCoro::Task<bool> loadPage() override;
    WatchSubscription subscribe() override;

private:
    qint64 jobId_;
    std::vector<TaskletStatus> statuses_;
};
