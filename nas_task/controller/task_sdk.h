#pragma once

#include "nas_core/state/observable_value.h"
#include "nas_sdk/database/job_detail.h"
#include "nas_sdk/database/watch_subscription.h"
#include "nas_sdk/transfer/job_enumerations.h"
#include "nas_sdk/transfer/tasklet_status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class ControllerRegistry;

// The counts shown as badges on the transfer tabs.
struct TaskBadgeCounts {
    int upload = 0;   // unfinished upload tasks
    int download = 0; // unfinished download tasks
    int finished = 0; // cancelled or complete tasks of both directions

    bool operator==(const TaskBadgeCounts&) const = default;
};

// The badges from the per-direction figures of the signed-in user's tasks.
TaskBadgeCounts taskBadgeCountsOf(const std::vector<TaskTotalStatus>& groups);

// The controller of the task page: its four tabs, the selected one, the badge counts and
// whether any job of the signed-in user is still active. One instance serves the home window;
// the page, its lists and the side menu find it in the controller registry. UI thread only.
class TaskSdk : public QObject {
    Q_OBJECT

public:
    // One tab of the task page: what it lists and how it is labelled. Fixed once built.
    struct TaskPage {
        QString icon;     // asset of the 16 x 16 tab icon
        QString titleKey; // key path of the title in the main text table
        std::vector<TaskletStatus> statuses;
        std::vector<JobAction> actions;
    };

    static constexpr int uploadTab = 0;
    static constexpr int downloadTab = 1;
    static constexpr int finishedTab = 2;
    static constexpr int fileOptTab = 3;

    explicit TaskSdk(QObject* parent = nullptr);
    ~TaskSdk() override;

    // Registers one instance in `registry` (or keeps the one already there) and returns it. The
    // home window calls this when it is built, before TaskFileOptSdk::registerIn.
    static std::shared_ptr<TaskSdk> registerIn(ControllerRegistry& registry);

    // Called by the registry after registration: follows the number of active jobs.
    void onInit();

    const std::vector<TaskPage>& tabs() const { return tabs_; }
    // The tab at currentIndex.
    const TaskPage& currentTab() const;
    // The badge of each tab, indexed like tabs(); the file-handling tab never has one.
    std::array<int, 4> tasksTotal() const;

    // Sets the three badge counts from the figures.
    void applyBadges(const std::vector<TaskTotalStatus>& groups);
    // Reads the figures and sets the badges; a failed read keeps the last counts.
    QCoro::Task<> recountBadges();

    ObservableValue<int> currentIndex {0};
    ObservableValue<int> uploadCount {0};
    ObservableValue<int> downloadCount {0};
    ObservableValue<int> finishedCount {0};
    ObservableValue<bool> running {false};

private:
    std::vector<TaskPage> tabs_;
    WatchSubscription runningWatch_;
};
