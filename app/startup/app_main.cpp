/*
 * Runs the start as a chain of coroutines that hand on a StepOutcome: empty means go on, a text
 * skips the stages after it. main() first fills in the options left empty, then goes through the
 * URL scheme, the updater, the crash reporter, the window and the global steps. A view that still
 * exists afterwards gets either the root view or the error notice, and in both cases the splash is
 * hidden last.
 */
#include "app/startup/app_main.h"

#include "app/platform/auto_updater.h"
#include "app/platform/crash_reporter.h"
#include "app/root_widget.h"
#include "app/startup/app_channels.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_poster/ziruzu/ziruzu_manager.h"
#include "nas_sdk/download/download_manager.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/completer.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace {

// An error answer fails the step; a host without the service ("not implemented") does not.
QCoro::Task<StepOutcome> ask(QString channel, QString method, QVariant arguments = {})
{
    auto asking = AppChannels::invoke(channel, method, std::move(arguments));
    const MethodResult result = co_await std::move(asking);
    // The text names the call, such as "window_control.show: ...", and main() puts it unchanged
    // into the start-up error's reason.
    if (result.kind() == MethodResult::Kind::error) {
        co_return QStringLiteral("%1.%2: %3").arg(channel, method, result.toString());
    }
    if (!result.isSuccess()) {
        Log::i(QStringLiteral("start-up: the host has no %1.%2").arg(channel, method));
    }
    co_return std::nullopt;
}

QCoro::Task<> waitFor(std::chrono::milliseconds delay)
{
    auto done = std::make_shared<Completer<void>>();
    // The handle stays in this coroutine's frame until the wait is over.
    std::shared_ptr<ClockTimer> timer = WorkerContext::current().clock().singleShot(delay, [done] { done->complete(); });
    const QFuture<void> future = done->future();
    co_await future;
}

QWidget* defaultRootView(QWidget* view)
{
    auto* root = new RootWidget(view);
    // A widget takes one layout only, so a layout the host has already set is reused rather than
    // replaced.
    QLayout* layout = view->layout();
    if (layout == nullptr) {
        layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(root);
    return root;
}

QCoro::Task<StepOutcome> startCrashReporter()
{
    CrashReporter::instance().start(CrashReporter::configuredEndpoint());
    co_return std::nullopt;
}

void showStartupError(const NoticePresenter& presenter, const QString& error)
{
    const auto& table = nas_file_manager::t();
    // Not dismissible and with a quit button: the root view is not built after a failure, so
    // nothing usable lies behind the notice.
    presenter(StartupNotice {table.startup().startFailed(), table.startup().startFailedReason({.error = error}),
        QStringLiteral("startupFailed"), false, true});
}

} // namespace

QCoro::Task<StepOutcome> AppMain::initialWindowManager()
{
    // An error ends the sequence here, so the window is not shown before its minimum size has been
    // passed on. A host without "window_control" passes all four calls, because ask() counts "not
    // implemented" as success.
    auto ensuring = ask(QStringLiteral("window_control"), QStringLiteral("ensureInitialized"));
    if (auto failed = co_await std::move(ensuring)) {
        co_return failed;
    }
    const QVariantMap options {{QStringLiteral("minimumWidth"), minimumWidth}, {QStringLiteral("minimumHeight"), minimumHeight}};
    auto preparing = ask(QStringLiteral("window_control"), QStringLiteral("waitUntilReadyToShow"), options);
    if (auto failed = co_await std::move(preparing)) {
        co_return failed;
    }
    auto showing = ask(QStringLiteral("window_control"), QStringLiteral("show"));
    if (auto failed = co_await std::move(showing)) {
        co_return failed;
    }
    auto focusing = ask(QStringLiteral("window_control"), QStringLiteral("focus"));
    co_return co_await std::move(focusing);
}

QCoro::Task<> AppMain::hideSplashScreen()
{
    auto waiting = waitFor(handOverDelay);
    co_await std::move(waiting);
    auto asking = AppChannels::invoke(QStringLiteral("splash"), QStringLiteral("hideSplash"));
    const MethodResult result = co_await std::move(asking);
    // Unlike in ask(), a missing service is printed here too; neither case changes how the start
    // ends.
    if (!result.isSuccess()) {
        qWarning().noquote() << "Failed to hide splash: " + result.toString();
    }
}

QCoro::Task<> AppMain::main(QPointer<QWidget> view, Options options)
{
    if (!options.rootView) {
        options.rootView = defaultRootView;
    }
    if (!options.scheduleUpdate) {
        options.scheduleUpdate = [notice = NoticeOverlay::presenterFor(view)] {
            AutoUpdater& updater = AutoUpdater::instance();
            // Connected before the check is queued below, so its result cannot come before there
            // is a receiver. The notice holds the view weakly and does nothing once the view is
            // gone.
            QObject::connect(&updater, &AutoUpdater::updateAvailable, &updater, [notice](const AppcastItem& item) {
                const auto& table = nas_file_manager::t();
                notice(StartupNotice {table.startup().updateAvailable(),
                    table.startup().updateDownload({.version = item.version, .url = item.downloadUrl.toString()}),
                    QStringLiteral("updateAvailable"), true, false});
            });
            // The check waits for the event loop's next turn, which lets the start go on to its
            // next stage first.
            QTimer::singleShot(0, &updater, [&updater] { updater.update(); });
        };
    }
    if (!options.startCrashReporter) {
        options.startCrashReporter = startCrashReporter;
    }
    if (!options.errorNotice) {
        options.errorNotice = NoticeOverlay::presenterFor(view);
    }
    if (!options.hooks.startTransfers) {
        options.hooks.startTransfers = [] { return DownloadManager::ensureInitialized(); };
    }
    if (!options.hooks.startContentPartner) {
        options.hooks.startContentPartner = [] { return ZirUzuManager::ensureInitialized(); };
    }
    if (!options.hooks.notice) {
        options.hooks.notice = NoticeOverlay::presenterFor(view);
    }
    if (options.steps.empty()) {
        // Must follow the hook defaults above: the steps copy the hooks they need, so a hook set
        // later would not reach them.
        options.steps = Global::defaultSteps(options.hooks);
    }

    StepOutcome failure;
    auto registering = ask(QStringLiteral("url_scheme"), QStringLiteral("register"));
    failure = co_await std::move(registering);
    if (!failure) {
        options.scheduleUpdate();
        auto crashReporting = options.startCrashReporter();
        failure = co_await std::move(crashReporting);
    }
    if (!failure) {
        auto windowing = initialWindowManager();
        failure = co_await std::move(windowing);
    }
    if (!failure) {
        auto initialising = Global::init(std::move(options.steps));
        failure = co_await std::move(initialising);
    }
    // The view may have been deleted during the waits above; the QPointer is null then, and the
    // start ends without a notice or a hand-over.
    if (view == nullptr) {
        co_return;
    }
    if (failure) {
        showStartupError(options.errorNotice, *failure);
    } else {
        // The route table is built with the root view, after the user holder is registered.
        options.rootView(view);
    }
    // While the hand-over waits, the view is drawn once off screen: the window's first frame then
    // finds its icons rendered, its fonts' glyphs and its layouts made.
    QTimer::singleShot(0, view.data(), [view] {
        // The view can be deleted before this turn comes, so it is checked again.
        if (view != nullptr) {
            Q_UNUSED(view->grab());
        }
    });
    // The 100 ms wait inside gives the queued drawing its turn before the splash goes.
    auto handingOver = hideSplashScreen();
    co_await std::move(handingOver);
}
