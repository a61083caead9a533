#pragma once

#include "app/util/app_center_flow.h"
#include "nas_core/dialog/office_app_progress.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/struct/sdk_device_setting_records.h"
#include "nas_sdk/util/activity_counter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppCenterView;
class ClockTimer;
class SdkDownloadProgress;

// The one agent of the device's office suite in the app centre: reads the suite's state, has the
// device download, install and start it for the administrator, follows the progress the push
// channel brings, waits until the suite answers, and opens a document's page in the browser.
// One instance for the run (instance()); everything runs on the UI thread and nothing throws to
// the callers. Timers come from the worker's clock. What it does itself follows the transitions
// of app_center_flow.h; what it shows goes to the view of the window that hosts it (setView).
class AppCenterUtil final : public QObject {
    Q_OBJECT

public:
    static inline const QString officeAppName = QStringLiteral("ovoffice");
    // The device's download refusal for a disk that cannot hold the suite.
    static inline const QString unsupportedDiskMessage = QStringLiteral("filesystem exfat does not support Docker");
    static constexpr std::chrono::seconds monitorPeriod {10};
    static constexpr std::chrono::seconds monitorLimit {30};
    static constexpr std::chrono::seconds readyPollPeriod {2};
    static constexpr std::chrono::seconds readyLimit {300};

    static AppCenterUtil& instance();

    AppCenterUtil();
    ~AppCenterUtil() override;

    // The view of the window that hosts the agent; a view given earlier is dropped. Null: none.
    void setView(std::shared_ptr<AppCenterView> view);
    // Drops `view` when it is the current one (its window closes).
    void clearView(const AppCenterView* view);
    const std::shared_ptr<AppCenterView>& view() const { return view_; }

    // Connects the push channel while somebody is signed in and follows the pushed progress.
    void init();
    // Reset at sign-out; the next init() follows the progress again.
    void dispose();

    // Refreshes the suite's state; false without a signed-in user or on a failed answer.
    QCoro::Task<bool> fetchApp();
    // The suite is present: a state other than "none", its image and its container.
    bool isInstall() const;
    QCoro::Task<> installApp();
    QCoro::Task<> downloadApp(std::function<void()> onUnsupportedDisk, QString filePath, QString owner);
    // Starts the suite, waits for it and opens the pending document.
    QCoro::Task<> startThirdApp();
    // Polls every 2 s until the suite is ready; false after 300 s.
    QCoro::Task<bool> waitForAppReady();
    // Opens the document's page in the browser.
    void launchInBrowser(const QString& filePath, const QString& owner);
    // Opens a document in the suite, installing or starting it first for the administrator; the
    // callbacks are the caller's way round it.
    QCoro::Task<> handleDocForOnlyOffice(QString filePath, QString owner, std::function<void()> onUnsupportedDisk,
        std::function<void()> onUnavailable);

    // The document page's address, or an empty one while nobody is signed in.
    QUrl documentUrl(const QString& filePath, const QString& owner) const;

    // ---- state ---------------------------------------------------------------------------------
    // appStatus, progress (percent) and ready, as the progress dialog reads them.
    OfficeAppProgress& progressState() { return progress_; }
    const QString& appStatus() const { return progress_.state.value(); }
    bool ready() const { return progress_.ready.value(); }
    ObservableValue<QString> action {QString(), this};
    const QList<SdkAppItem>& appList() const { return appList_; }
    const std::optional<SdkAppItem>& currentApp() const { return currentApp_; }
    const std::optional<QString>& monitoredAppName() const { return monitoredAppName_; }
    bool isMonitoring() const { return monitoring_; }
    bool isProgressSubscribed() const { return progressSubscribed_; }
    bool isInstallRequested() const { return flow_.installRequested; }
    const AppCenterFlowState& flow() const { return flow_; }
    const QString& pendingFilePath() const { return pendingFilePath_; }

    // No request of the agent runs.
    bool isIdle() const { return activity_.isIdle(); }
    // Everything back to the start (tests).
    void resetForTesting();

private:
    void updateAppListStatus(const SdkDownloadProgress& progress);
    // Runs `event` through the transitions (about the app `name`) and does what they say.
    void apply(AppCenterEvent event, const QString& name);
    void perform(AppCenterAction action, const QString& name);
    QCoro::Task<> handleCompletion(QString name);
    void startMonitoringInstallation(const QString& name);
    void stopMonitoring();
    QCoro::Task<> checkInstallation(QString name);
    // What the view shows; nothing without a view.
    void showLoading();
    void hideLoading();
    void openProgressDialog();
    void closeProgressDialog();
    // Opens the pending document, once.
    void launchPending();

    OfficeAppProgress progress_;
    QList<SdkAppItem> appList_;
    std::optional<SdkAppItem> currentApp_;
    std::optional<QString> monitoredAppName_;
    AppCenterFlowState flow_;
    std::shared_ptr<AppCenterView> view_;
    std::unique_ptr<ClockTimer> monitorTimer_;
    std::unique_ptr<ClockTimer> monitorStop_;
    bool monitoring_ = false;
    QString pendingFilePath_;
    QString pendingOwner_;
    bool progressSubscribed_ = false;
    std::optional<NasEventSubscription> progressSubscription_;
    ActivityCounter activity_;
};
