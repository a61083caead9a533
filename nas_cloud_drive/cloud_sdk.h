#pragma once

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/api/cloud/nas_cloud.h"
#include "nas_sdk/struct/sdk_cloud_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class UserRepository;

// The controller of one cloud drive while its browse page is open: the bound account, the task
// counters and the task list of one status, and their two polls (the counters every 5 s after
// each answer; the tasks every 5 s while "Active" lists tasks, else every 60 s). One task poll
// per drive kind runs in the process. UI thread.
class CloudSdk : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds busyInterval {5};
    static constexpr std::chrono::seconds idleInterval {60};
    static constexpr std::chrono::seconds globalInterval {5};
    static constexpr int moreThreshold = 50; // a load-more page this long may have a successor

    // Removes the media library's sources on this drive; true when done. The app wires it.
    using RemoveLibrarySources = std::function<QCoro::Task<bool>(QString panType)>;

    struct Services {
        std::shared_ptr<UserRepository> users; // null: nobody is signed in
        Clock* clock = nullptr;                // null: the worker's
        RemoveLibrarySources removeLibrarySources; // empty: no library sources are touched
    };
    // The started device library's repository and the worker's clock.
    static Services defaultServices();

    ~CloudSdk() override;

    // "Baidu" or "Mobile139".
    const QString& panType() const { return panType_; }
    bool isBaidu() const;

    ObservableValue<bool> isBound {false};
    ObservableValue<bool> isTable {true};
    ObservableValue<bool> isLoading {false};
    ObservableValue<bool> isQueued {false};
    ObservableValue<int> tabIndex {0};
    ObservableValue<int> actionIndex {0};
    ObservableValue<qint64> activeNum {0};
    ObservableValue<qint64> stoppedNum {0};
    ObservableValue<qint64> failedNum {0};
    ObservableValue<qint64> finishedNum {0};
    // Tasks of `status`, newest update first.
    ObservableList<SdkPanTaskList> taskList;

    const SdkPanUserInfoData& userInfo() const { return userInfo_; }
    // activeNum, stoppedNum, failedNum, finishedNum: the counters of the four task tabs.
    QList<qint64> childTasksTotal() const;
    // "Active", "Stopped", "Failed" or "Finished".
    const QString& status() const { return status_; }
    static QString statusOfTab(int tab);
    int page() const { return page_; }
    std::chrono::seconds interval() const { return interval_; }
    bool isTaskPollArmed() const;
    bool isGlobalPollArmed() const;

    // Reads the account; when bound, starts both polls.
    QCoro::Task<> getUserInfo();
    // Interval 5 s, one task step, one counter step, and the counter poll armed.
    void startTask();
    void stopTimer();
    // Shows the tasks of another tab: empties the list, sets the status, back to page 0 and
    // startTask(). Answers still under way for the former status are dropped.
    void selectTab(int tab);
    // Reloads pages 0..page and replaces the list by them (pull-to-refresh gives page 0).
    QCoro::Task<> loadData(int page);
    // Appends the next page; true while a further page may follow.
    QCoro::Task<bool> loadMore();
    QCoro::Task<> getGlobalData();
    // Clears the chosen drive's stored consent flags.
    void resetSp();
    // Removes this drive's sources from the media library; true when done or none to remove.
    virtual QCoro::Task<bool> clearScrapePoster();
    void onClose();

    // Binding: hands the credential to the device, then reads the account; the credential is
    // not kept. True when the device took it (CloudBindingSuccessEvent has been fired).
    QCoro::Task<SdkDummyResponse> bind(PanInitCredentials credentials);
    enum class UnbindOutcome { unbound, refused };
    Q_ENUM(UnbindOutcome)
    // Unbinding: a refused sign-out stops here (tasks, sources and consent stay); otherwise the
    // tasks and the library sources are removed and the consent flags cleared.
    QCoro::Task<UnbindOutcome> unbind();

Q_SIGNALS:
    void userInfoChanged();

protected:
    CloudSdk(QString panType, Services services, QObject* parent);
    const Services& services() const { return services_; }

private:
    void schedule();
    void armTaskTimer();
    void armGlobalTimer();
    bool signedIn() const;
    void applyTasks(QList<SdkPanTaskList> tasks);

    QString panType_;
    Services services_;
    Clock& clock_;
    SdkPanUserInfoData userInfo_;
    QString status_ = QStringLiteral("Active");
    int page_ = 0;
    std::chrono::seconds interval_ = busyInterval;
    quint64 listGeneration_ = 0; // a new status or tab: older answers are dropped
    quint64 globalGeneration_ = 0; // stopTimer: a running counter step arms nothing
    std::unique_ptr<ClockTimer> taskTimer_;
    std::unique_ptr<ClockTimer> globalTimer_;
};

// Baidu Netdisk.
class BaiduSdk final : public CloudSdk {
    Q_OBJECT

public:
    explicit BaiduSdk(Services services = defaultServices(), QObject* parent = nullptr);
    // Baidu's sources are not removed from the media library (it holds none).
    QCoro::Task<bool> clearScrapePoster() override;
};

// China Mobile's 139 cloud; `uuid` is the pending sign-in's id, `folderIds` the chain of opened
// folders as (name, fs_id) pairs.
class MobileCloudSdk final : public CloudSdk {
    Q_OBJECT

public:
    struct FolderLink {
        QString name;
        QString fsId;
        friend bool operator==(const FolderLink&, const FolderLink&) = default;
    };
    explicit MobileCloudSdk(Services services = defaultServices(), QObject* parent = nullptr);

    ObservableList<FolderLink> folderIds;
};
