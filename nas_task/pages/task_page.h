#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_router/page_context.h"
#include "nas_sdk/transfer/tasklet_status.h"
#include "nas_task/controller/task_bulk_actions.h"
#include "nas_task/controller/transfer_control.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class LocationLine;
class NetConnectionWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Router;
class TaskContainer;
class TaskFileOptSdk;
class TaskSdk;
class TaskTabBar;

// The task page, the last page of the home window: the tab bar with badges, the connection
// bar, the location line with the bulk buttons of the selected tab, and a navigator of its own
// that shows the tab bodies ("/") or the entries of one folder task ("/<job id>"). The lists
// report their presses here; the page's TransferControl carries them out.
//
// It uses the TaskSdk and TaskFileOptSdk registered in the context's registry (the program's
// when the context has none); the home window registers both (TaskSdk::registerIn, then
// TaskFileOptSdk::registerIn) before it builds this page. Locating an upload opens the file page
// on the context's router. `services` fills what TransferControl is not given here (tests put
// their own openers).
class TaskPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumPageWidth = 800;

    explicit TaskPage(const PageContext& context, QWidget* parent = nullptr, TransferControl::Services services = {});
    ~TaskPage() override;

    // Opens the entries of a folder task on the page's navigator, with the tab's statuses.
    void openFolder(qint64 jobId, const std::vector<TaskletStatus>& statuses);
    // Leaves any open folder and selects a tab.
    void selectTab(int index);
    // Leaves any open folder.
    void backToLists();
    // What a bulk button does, on the selected tab and the open folder.
    QCoro::Task<TransferControl::Outcome> runBulk(TaskBulkAction action);

    Router* navigator() const { return navigator_; }
    TaskTabBar* tabBar() const { return tabBar_; }
    NetConnectionWidget* connectionBar() const { return connection_; }
    LocationLine* locationLine() const { return location_; }
    const std::vector<QPushButton*>& bulkButtons() const { return bulkButtons_; }
    TransferControl& transferControl() const { return *control_; }

    const std::optional<qint64>& openedJobId() const { return openedJobId_; }
    const std::optional<QString>& openedJobPath() const { return openedJobPath_; }
    const std::optional<JobDetail>& openedJob() const { return openedJob_; }

Q_SIGNALS:
    // The open folder was looked up after a navigation.
    void openedJobChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onRouteChanged(const QString& name);
    QCoro::Task<> lookUp(std::optional<qint64> id, quint64 sequence);
    void refreshLocation();
    void refreshBulkButtons();
    void refreshBulkEnabled();
    void retranslateBulkButtons();
    QWidget* buildPage(const QString& name, const QVariant& arguments);

    std::shared_ptr<TaskSdk> controller_;
    std::shared_ptr<TaskFileOptSdk> fileOpt_;
    TransferControl* control_;
    TaskTabBar* tabBar_;
    NetConnectionWidget* connection_;
    LocationLine* location_;
    QHBoxLayout* bulkRow_;
    std::vector<QPushButton*> bulkButtons_;
    QPointer<TaskContainer> container_;
    Router* navigator_;
    std::optional<qint64> openedJobId_;
    std::optional<QString> openedJobPath_;
    std::optional<JobDetail> openedJob_;
    // Navigations are numbered; only the newest one's look-up sets the open folder.
    quint64 navigations_ = 0;
};
