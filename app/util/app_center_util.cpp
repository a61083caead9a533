/*
 * Brings the office suite on the device to where it can open a document, then opens that document
 * in the browser. handleDocForOnlyOffice() keeps the path and owner as pending, reads the suite's
 * state and then opens, starts, installs or offers a download. Longer work goes on through pushed
 * progress and the installation watch, which both feed apply(); it asks the transition table and
 * runs the actions named there. init() has to run first for the pushes to arrive, as it opens the
 * channel and subscribes to the progress events.
 */
#include "app/util/app_center_util.h"

#include "app/startup/region_manager.h"
#include "app/util/app_center_view.h"
#include "app/util/clock_wait.h"
#include "app/util/office_document_url.h"
#include "app/util/system_open.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/app_center/nas_app_download.h"
#include "nas_sdk/api/app_center/nas_app_install.h"
#include "nas_sdk/api/app_center/nas_app_start.h"
#include "nas_sdk/api/app_center/nas_get_app_list.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/log/redaction.h"
#include "nas_sdk/notification/download_progress_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/web_socket_manager.h"
#include "nas_sdk/repository/device_origin.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

namespace {
std::shared_ptr<UserRepository> users() { return UserRepository::instance(); }

bool signedIn()
{
    const auto repository = users();
    return repository != nullptr && repository->isLogin();
}

// Without a repository the user counts as no administrator, which keeps the start and install
// branches closed.
bool isAdmin()
{
    const auto repository = users();
    return repository != nullptr && repository->isAdminUser();
}

Clock& workerClock() { return WorkerContext::current().clock(); }

// Either status ends an installation: the suite is on the device and still has to be started.
bool isFinished(const QString& status)
{
    return status == QLatin1String("stopped") || status == QLatin1String("installed");
}

void logError(const QString& step, const std::exception& error)
{
    Log::e(QStringLiteral("AppCenterUtil.") + step + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
}

// The refusal text of a download answer: its "message", else its data's, else its code.
QString downloadRefusal(const NasResponse<SdkAppDownloadResult>& answer)
{
    // Tries "message", then "data.message", then "msg", and skips a value that is not a string:
    // {"message": 5, "msg": "x"} gives "x". With nothing usable the text is empty.
    if (answer.rawData && answer.rawData->is_object()) {
        const auto& body = *answer.rawData;
        const auto message = body.find("message");
        if (message != body.end() && message->is_string()) {
            return QString::fromStdString(message->get<std::string>());
        }
        const auto data = body.find("data");
        if (data != body.end() && data->is_object()) {
            const auto inner = data->find("message");
            if (inner != data->end() && inner->is_string()) {
                return QString::fromStdString(inner->get<std::string>());
            }
        }
        const auto msg = body.find("msg");
        if (msg != body.end() && msg->is_string()) {
            return QString::fromStdString(msg->get<std::string>());
        }
    }
    return {};
}
} // namespace

AppCenterUtil& AppCenterUtil::instance()
{
    static AppCenterUtil agent;
    return agent;
}

AppCenterUtil::AppCenterUtil() = default;

// The subscription goes first, then the timers, because the callbacks of all three capture `this`.
AppCenterUtil::~AppCenterUtil()
{
    progressSubscription_.reset();
    monitorTimer_.reset();
    monitorStop_.reset();
}

void AppCenterUtil::setView(std::shared_ptr<AppCenterView> view) { view_ = std::move(view); }

// Clears the view only while it is still the current one, so a window that closes late does not
// remove the view another window has set since.
void AppCenterUtil::clearView(const AppCenterView* view)
{
    if (view_.get() == view) {
        view_.reset();
    }
}

void AppCenterUtil::init()
{
    if (const auto repository = users(); repository != nullptr && repository->isLogin()) {
        WebSocketManager::instance().connect(repository->sid(), repository->sn());
    } else {
        Log::i(QStringLiteral("AppCenterUtil.init: nobody is signed in, the push channel stays closed"));
    }
    // Repeated calls try the connection again but subscribe only once, until dispose() resets the
    // flag; a second subscription would handle each push twice.
    if (!progressSubscribed_) {
        progressSubscribed_ = true;
        progressSubscription_ = NasEventBus::on<push::DownloadProgressEvent>(
            [this](const push::DownloadProgressEvent& event) { updateAppListStatus(event.progress); });
    }
    stopMonitoring();
}

void AppCenterUtil::dispose()
{
    // The table does not look at the app's name for signedOut, so an empty one will do. This also
    // stops the watch and drops the pending document.
    apply(AppCenterEvent::signedOut, QString());
    progressSubscribed_ = false;
    progressSubscription_.reset();
}

void AppCenterUtil::resetForTesting()
{
    dispose();
    appList_.clear();
    currentApp_.reset();
    monitoredAppName_.reset();
    flow_ = AppCenterFlowState();
    action.set(QString());
    progress_.state.set(QString());
    progress_.progress.set(0.0);
    progress_.ready.set(false);
}

// True means that the device answered, not that the suite is listed: an empty list leaves the data
// of the previous read in place.
QCoro::Task<bool> AppCenterUtil::fetchApp()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    if (!signedIn()) {
        co_return false;
    }
    const PageGuard alive {this};
    try {
        const NasGetAppList request(officeAppName);
        auto asking = request.request();
        const auto answer = co_await std::move(asking);
        // Tested after the await and before members are touched, as the object may have gone in
        // the meantime. Keep this order when adding another await.
        if (!alive) {
            co_return false;
        }
        if (!answer.status) {
            Log::e(QStringLiteral("AppCenterUtil.fetchApp: ") + answer.error->toString());
            co_return false;
        }
        if (!answer.data.isEmpty()) {
            appList_ = answer.data;
            currentApp_ = appList_.first();
            progress_.state.set(currentApp_->appStatus());
            progress_.ready.set(currentApp_->ready());
            // Makes this app the one apply() compares names with, so a later "installed" push is
            // accepted even when no watch was started.
            monitoredAppName_ = currentApp_->appName();
        }
        co_return true;
    } catch (const std::exception& error) {
        logError(QStringLiteral("fetchApp"), error);
    }
    co_return false;
}

// Tells whether the suite is present, not whether it runs: image and container must both be in
// order and the status other than "none".
bool AppCenterUtil::isInstall() const
{
    return appStatus() != QLatin1String("none") && currentApp_.has_value() && currentApp_->imgOk()
        && currentApp_->containerOk();
}

// The answer is only logged, so callers go on alike whether the device accepted or refused. The
// outcome shows later in the suite's status.
QCoro::Task<> AppCenterUtil::installApp()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    try {
        const NasAppInstall request(officeAppName);
        auto asking = request.request();
        const auto answer = co_await std::move(asking);
        Log::i(QStringLiteral("AppCenterUtil.installApp: ") + (answer.status ? QStringLiteral("accepted") : answer.error->toString()));
    } catch (const std::exception& error) {
        logError(QStringLiteral("installApp"), error);
    }
}

QCoro::Task<> AppCenterUtil::downloadApp(std::function<void()> onUnsupportedDisk, QString filePath, QString owner)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    // Stored before the request, so that the start after the installation finds the document to
    // open, however much later it comes.
    pendingFilePath_ = filePath;
    pendingOwner_ = owner;
    const PageGuard alive {this};
    try {
        const NasAppDownload request(officeAppName);
        auto asking = request.request();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status) {
            // Acceptance only opens the dialog. The download then reports through pushes, and
            // "downloaded" leads to the install by way of apply().
            openProgressDialog();
            co_return;
        }
        // The refusal is recognised by its text, so a change of wording on the device would turn
        // this case into the general download notice.
        if (downloadRefusal(answer) == unsupportedDiskMessage) {
            if (onUnsupportedDisk) {
                onUnsupportedDisk();
            }
        } else {
            if (view_ != nullptr) {
                view_->notify(AppCenterView::Notice::downloadFailed);
            }
        }
    } catch (const std::exception& error) {
        logError(QStringLiteral("downloadApp"), error);
    }
}

// Starts the suite and waits until it is ready, then deals with the pending document. A refused
// start is logged without waiting; an accepted one is followed by polling whether or not it
// reports "running" at once. Exceptions from the request or the wait are caught here and do not
// reach handleCompletion().
QCoro::Task<> AppCenterUtil::startThirdApp()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    bool readyToOpen = false;
    try {
        const NasAppStart request(officeAppName);
        auto asking = request.request();
        const auto answer = co_await std::move(asking);
        if (!alive) {
            co_return;
        }
        if (answer.status && answer.data.appStatus() == QLatin1String("running")) {
            auto waiting = waitForAppReady();
            readyToOpen = co_await std::move(waiting);
            if (!alive) {
                co_return;
            }
            if (!readyToOpen && view_ != nullptr) {
                view_->notify(AppCenterView::Notice::installFailed);
            }
        } else if (!answer.status) {
            Log::e(QStringLiteral("AppCenterUtil.startThirdApp: ") + answer.error->toString());
        } else {
            // Started but not running yet: the readiness decides.
            auto waiting = waitForAppReady();
            readyToOpen = co_await std::move(waiting);
            if (!alive) {
                co_return;
            }
        }
    } catch (const std::exception& error) {
        logError(QStringLiteral("startThirdApp"), error);
    }
    if (pendingFilePath_.isEmpty()) {
        if (view_ != nullptr) {
            view_->notify(AppCenterView::Notice::officeInstalled);
        }
    } else if (readyToOpen) {
        // Reached only when the suite is ready; otherwise the document stays pending.
        launchPending();
    }
}

// Polls fetchApp() until the suite is ready or readyLimit is used up. The limit is tested before
// each read, so the whole wait can run over by one read and one pause. A failed read does not end
// the loop; it counts as not ready yet.
QCoro::Task<bool> AppCenterUtil::waitForAppReady()
{
    const PageGuard alive {this};
    const qint64 startMs = workerClock().nowMs();
    while (true) {
        // Whole seconds, rounded down: 1999 ms count as 1.
        const qint64 waitedSeconds = (workerClock().nowMs() - startMs) / 1000;
        if (waitedSeconds >= readyLimit.count()) {
            co_return false;
        }
        auto fetching = fetchApp();
        const bool fetched = co_await std::move(fetching);
        if (!alive) {
            co_return false;
        }
        // A failed read leaves the earlier data in place, so ready() counts only together with
        // `fetched`.
        if (fetched && ready()) {
            co_return true;
        }
        auto waiting = clockWait(workerClock(), readyPollPeriod);
        co_await std::move(waiting);
        if (!alive) {
            co_return false;
        }
        Log::i(QStringLiteral("AppCenterUtil.waitForAppReady: waited %1 s").arg((workerClock().nowMs() - startMs) / 1000));
    }
}

// Returns an empty URL when nobody is signed in, which launchInBrowser() takes as nothing to open.
QUrl AppCenterUtil::documentUrl(const QString& filePath, const QString& owner) const
{
    const auto repository = users();
    if (repository == nullptr || !repository->isLogin()) {
        return {};
    }
    OfficeDocumentParts parts;
    parts.base = QUrl(DeviceOrigin::current());
    parts.webRemoteAddr = repository->userInfo()->webRemoteAddr;
    parts.filePath = filePath;
    parts.sid = repository->sid();
    parts.nas = repository->sn();
    parts.domestic = RegionManager::instance().region() == AppRegion::domestic;
    parts.owner = owner;
    parts.currentUname = repository->uname();
    return officeDocumentUrl(parts);
}

void AppCenterUtil::launchInBrowser(const QString& filePath, const QString& owner)
{
    const QUrl url = documentUrl(filePath, owner);
    if (url.isEmpty()) {
        return;
    }
    if (!SystemOpen::openLink(url)) {
        // The URL is built from parts that include the session's sid, so it is redacted before it
        // reaches the log.
        Log::e(QStringLiteral("AppCenterUtil.launchInBrowser: the browser refused ")
            + Redaction::redactText(url.toString(QUrl::FullyEncoded)));
    }
}

void AppCenterUtil::launchPending()
{
    // Copies are needed: launchInBrowser() takes references, and the fields are cleared before it
    // runs.
    const QString path = pendingFilePath_;
    const QString owner = pendingOwner_;
    // Opened once: a later notice of the suite does not bring the page back.
    pendingFilePath_.clear();
    pendingOwner_.clear();
    launchInBrowser(path, owner);
}

// Handles one request to open a document, choosing by the suite's status. Where the suite can be
// waited for, the document opens from here; after a download or an install it stays pending and is
// opened by startThirdApp() once the suite has been started. onUnavailable is called only when the
// state cannot be read, the status is "failed", or a user who is no administrator finds the suite
// not installed.
QCoro::Task<> AppCenterUtil::handleDocForOnlyOffice(QString filePath, QString owner,
    std::function<void()> onUnsupportedDisk, std::function<void()> onUnavailable)
{
    const PageGuard alive {this};
    pendingFilePath_ = filePath;
    pendingOwner_ = owner;
    // Capturing by reference works across the awaits because a coroutine's by-value parameters
    // live in its frame until it ends.
    const auto fallback = [&onUnavailable] {
        if (onUnavailable) {
            onUnavailable();
        }
    };
    try {
        showLoading();
        auto fetching = fetchApp();
        const bool fetched = co_await std::move(fetching);
        if (!alive) {
            co_return;
        }
        if (!fetched || appStatus() == QLatin1String("failed")) {
            hideLoading();
            fallback();
            co_return;
        }
        // Other users get no start, install or download: the document opens if the suite is
        // installed, else the fallback runs.
        if (!isAdmin()) {
            hideLoading();
            if (isInstall()) {
                launchPending();
            } else {
                fallback();
            }
            co_return;
        }
        const QString status = appStatus();
        if (status == QLatin1String("stopped") || status == QLatin1String("installed")) {
            hideLoading();
            const NasAppStart request(officeAppName);
            auto asking = request.request();
            const auto answer = co_await std::move(asking);
            if (!alive) {
                co_return;
            }
            if (!answer.status) {
                Log::e(QStringLiteral("AppCenterUtil.handleDocForOnlyOffice: start refused: ") + answer.error->toString());
                co_return;
            }
            // Opened only once the start was accepted, so a refusal leaves no progress dialog
            // behind.
            openProgressDialog();
            auto waiting = waitForAppReady();
            const bool isReady = co_await std::move(waiting);
            if (!alive) {
                co_return;
            }
            if (isReady) {
                closeProgressDialog();
                launchPending();
            }
        } else if (status == QLatin1String("downloaded")) {
            // This install bypasses the transition table: it neither sets installRequested nor
            // starts the watch. The pushed "installed" still matches, because fetchApp() has set
            // the app's name, and its start then opens the document.
            auto installing = installApp();
            co_await std::move(installing);
            if (!alive) {
                co_return;
            }
            hideLoading();
            openProgressDialog();
        } else if (status == QLatin1String("downloading")) {
            // Nothing is waited for here. The download already runs, and its pushes move the
            // dialog and later trigger install and start.
            hideLoading();
            openProgressDialog();
        } else if (status == QLatin1String("running") && !ready()) {
            hideLoading();
            openProgressDialog();
            auto waiting = waitForAppReady();
            const bool isReady = co_await std::move(waiting);
            if (!alive) {
                co_return;
            }
            if (isReady) {
                launchPending();
                closeProgressDialog();
            }
        } else {
            // Takes "none", a suite that runs and is ready, and any status not named above. An
            // installed suite opens the document at once; otherwise the user is asked about a
            // download.
            hideLoading();
            if (isInstall()) {
                launchPending();
                co_return;
            }
            // Asked of the view that shows it, kept for the whole question.
            const std::shared_ptr<AppCenterView> view = view_;
            if (view == nullptr) {
                co_return;
            }
            auto asking = view->confirmInstall();
            const bool confirmed = co_await std::move(asking);
            if (!alive || !confirmed) {
                co_return;
            }
            showLoading();
            auto downloading = downloadApp(std::move(onUnsupportedDisk), filePath, owner);
            co_await std::move(downloading);
            if (!alive) {
                co_return;
            }
            hideLoading();
        }
    } catch (const std::exception& error) {
        logError(QStringLiteral("handleDocForOnlyOffice"), error);
        hideLoading();
    }
}

// Copies a pushed report into the observable fields and passes on only the statuses that matter to
// the flow. "downloading", for example, moves the progress value but raises no event. If reading a
// field throws, no event is raised either, though fields set before it keep their new values.
void AppCenterUtil::updateAppListStatus(const SdkDownloadProgress& pushed)
{
    QString status;
    QString name;
    try {
        action.set(pushed.action());
        status = pushed.status();
        progress_.state.set(status);
        progress_.progress.set(pushed.progress());
        name = pushed.appName();
    } catch (const std::exception& error) {
        logError(QStringLiteral("progress"), error);
        return;
    }
    if (status == QLatin1String("downloaded")) {
        apply(AppCenterEvent::downloaded, name);
    } else if (isFinished(status)) {
        apply(AppCenterEvent::finished, name);
    }
}

void AppCenterUtil::apply(AppCenterEvent event, const QString& name)
{
    // An empty monitoredAppName_ equals no name, so once the app is forgotten `finished` is
    // refused until fetchApp() or a new watch sets it again.
    const AppCenterTransition step = appCenterTransition(flow_, event, monitoredAppName_ == name);
    if (!step.taken()) {
        Log::i(QStringLiteral("AppCenterUtil: ") + toString(event) + QStringLiteral(" while ") + toString(flow_.phase)
            + QStringLiteral(" changes nothing: ") + step.refusal);
        return;
    }
    // Stored before the actions run, since an action can come back here at once. With another
    // app's name, handleCompletion() has nothing to await and applies completionEnded from inside
    // perform(); the phase must already be completing then, or that end would be refused and the
    // phase would stay there.
    flow_ = step.next;
    for (const AppCenterAction next : step.actions) {
        perform(next, name);
    }
}

void AppCenterUtil::perform(AppCenterAction next, const QString& name)
{
    switch (next) {
    case AppCenterAction::requestInstall:
        // Runs detached: the next action, the start of the watch, does not wait for the device's
        // answer.
        QCoro::connect(installApp(), this, [] { });
        break;
    case AppCenterAction::startWatch:
        startMonitoringInstallation(name);
        break;
    case AppCenterAction::checkInstallation:
        QCoro::connect(checkInstallation(name), this, [] { });
        break;
    case AppCenterAction::startCompletion:
        QCoro::connect(handleCompletion(name), this, [] { });
        break;
    case AppCenterAction::stopWatch:
        stopMonitoring();
        break;
    case AppCenterAction::forgetApp:
        monitoredAppName_.reset();
        break;
    case AppCenterAction::closeProgress:
        closeProgressDialog();
        break;
    case AppCenterAction::forgetDocument:
        pendingFilePath_.clear();
        pendingOwner_.clear();
        break;
    }
}

// Reports every end of the start back to the table, unless the object is gone, because only such
// an event or a sign-out leaves the completing phase. The name is taken by value, as the caller's
// reference may not last through the await.
QCoro::Task<> AppCenterUtil::handleCompletion(QString name)
{
    const PageGuard alive {this};
    bool normalEnd = true;
    try {
        if (name == officeAppName) {
            auto starting = startThirdApp();
            co_await std::move(starting);
            if (!alive) {
                co_return;
            }
        }
    } catch (const std::exception& error) {
        logError(QStringLiteral("completion"), error);
        normalEnd = false;
    }
    apply(normalEnd ? AppCenterEvent::completionEnded : AppCenterEvent::completionFailed, name);
}

void AppCenterUtil::startMonitoringInstallation(const QString& name)
{
    // A watch already running for this app goes on with its old timers, so asking again does not
    // extend monitorLimit.
    if (monitoring_ && monitoredAppName_ == name) {
        return;
    }
    stopMonitoring();
    // Has to equal the name captured below, or apply() would refuse the ticks and the expiry as
    // belonging to another app.
    monitoredAppName_ = name;
    monitoring_ = true;
    // Both timers hold their own copy of the name, since the parameter is a reference that may end
    // with this call.
    monitorTimer_ = workerClock().periodic(monitorPeriod, [this, name] { apply(AppCenterEvent::watchTick, name); });
    monitorStop_ = workerClock().singleShot(monitorLimit, [this, name] { apply(AppCenterEvent::watchExpired, name); });
}

QCoro::Task<> AppCenterUtil::checkInstallation(QString name)
{
    const PageGuard alive {this};
    auto fetching = fetchApp();
    co_await std::move(fetching);
    if (!alive) {
        co_return;
    }
    if (isFinished(appStatus())) {
        // A push may report the same end. Whichever comes second is refused while the start runs,
        // so the suite is not started twice at once.
        apply(AppCenterEvent::finished, name);
    }
}

// Can be called with no watch running. It keeps monitoredAppName_, so a `finished` arriving after
// the watch has expired still matches; forgetting the app is an action of its own.
void AppCenterUtil::stopMonitoring()
{
    // A timer may be stopped from its own callback: stop it now, release it later.
    if (monitorTimer_) {
        monitorTimer_->stop();
        monitorTimer_->setCallback({});
    }
    if (monitorStop_) {
        monitorStop_->stop();
    }
    monitoring_ = false;
}

// Without a view this call and the three below do nothing, while the flow itself goes on.
void AppCenterUtil::showLoading()
{
    if (view_ != nullptr) {
        view_->showLoading();
    }
}

void AppCenterUtil::hideLoading()
{
    if (view_ != nullptr) {
        view_->hideLoading();
    }
}

void AppCenterUtil::openProgressDialog()
{
    if (view_ != nullptr) {
        // The view gets the address of the member, so an open dialog can follow later pushes
        // without another call; progress_ must stay in place while it is shown.
        view_->openProgress(&progress_);
    }
}

void AppCenterUtil::closeProgressDialog()
{
    if (view_ != nullptr) {
        view_->closeProgress();
    }
}
