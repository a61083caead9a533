/*
 * Builds the list of global start-up steps and runs it. init() takes the steps one after another:
 * it waits for the awaited ones and merely starts the others, whose outcome it does not see. A
 * step fails by answering a text or by throwing a std::exception, and both end the run with the
 * step's name in front of the reason. Services the program can do without, such as a missing wake
 * lock or an empty hook, are logged and count as success.
 */
#include "app/startup/global.h"

#include "app/startup/app_channels.h"
#include "app/startup/database_error_hook.h"
#include "app/startup/download_folder.h"
#include "app/startup/region_manager.h"
#include "app/startup/trusted_authority.h"
#include "nas_core/util/sp_util.h"
#include "nas_i18n/locale_change_forwarder.h"
#include "nas_sdk/database/database_file.h"
#include "nas_sdk/database/database_worker.h"
#include "nas_sdk/database/shared_database.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/nas_sdk.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/storage/local_storage_state.h"
#include "nas_sdk/storage/task_opt.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_library.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// After the start's window has shown and faded in.
constexpr std::chrono::milliseconds playerLibraryDelay {2000};

// The ready answer for steps whose work is finished, or merely started, by the time their function
// returns.
QCoro::Task<StepOutcome> done()
{
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> keepAwake()
{
    auto asking = AppChannels::invoke(QStringLiteral("wake_lock"), QStringLiteral("enable"));
    const MethodResult result = co_await std::move(asking);
    // Only an error answer fails the step; a host without the service is logged below and the
    // start goes on.
    if (result.kind() == MethodResult::Kind::error) {
        co_return QStringLiteral("the wake lock failed: ") + result.toString();
    }
    if (!result.isSuccess()) {
        Log::i(QStringLiteral("Global.init: no wake lock on this host"));
    }
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> openObjectStore()
{
    auto opening = TaskOpt::init();
    const auto opened = co_await std::move(opening);
    if (!opened) {
        co_return QStringLiteral("the object store did not open: ") + opened.error().toString();
    }
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> loadSettings()
{
    auto loading = SpUtil::getInstance();
    co_await std::move(loading);
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> startDeviceLibrary()
{
    // Before the first request: an authority the settings add for a trial against the fake cloud.
    const std::shared_ptr<LocalStorageState> storage = LocalStorageState::current();
    const auto opened = co_await storage->ensureInitialized();
    // A store that did not open just skips the added authority; whether the step fails is decided
    // by NasSdk::initialize() below.
    if (opened.ok() && storage->store() != nullptr) {
        TrustedAuthority::apply(*storage->store());
    }
    auto starting = NasSdk::initialize();
    const std::shared_ptr<UserRepository> users = co_await std::move(starting);
    if (!users) {
        co_return QStringLiteral("the device library did not start");
    }
    co_return std::nullopt;
}

// Nothing awaits this task, so an exception leaving it would reach no one; it is caught and logged
// here. The model is taken by value, which keeps it alive in the coroutine's frame until the load
// ends.
QCoro::Task<> loadSwitches(std::shared_ptr<StrategyModel> model)
{
    try {
        auto loading = model->loadData();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("StrategyModel.loadData failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<StepOutcome> registerSwitches()
{
    // Registered before its data is loaded: code that looks the model up finds it at once, but
    // possibly still without the loaded values.
    auto model = WorkerContext::current().instances().put(std::make_shared<StrategyModel>());
    loadSwitches(std::move(model));
    co_return std::nullopt;
}

// The hook is taken by value so that the callable lives in this frame while the coroutine it made
// is running. That matters for a step that is not awaited, which can outlast the list it came
// from.
QCoro::Task<StepOutcome> runHook(std::function<QCoro::Task<>()> hook, QString missing)
{
    if (!hook) {
        Log::i(missing);
        co_return std::nullopt;
    }
    try {
        auto running = hook();
        co_await std::move(running);
    } catch (const std::exception& error) {
        // The exception's text becomes the outcome, which ends the start if the step is awaited.
        co_return QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> loadPlayerLibrary()
{
    // Loading it maps and binds a few hundred libraries (its codecs, filters and audio outputs).
    // A pool thread does that once the first window is up: earlier, the window's own loads of
    // Qt's plugins would wait for the loader's lock. A player made before then loads it itself.
    // The players report themselves unavailable without it; a failure is logged on the UI
    // worker, and a program that ends before the load does not hear of it.
    QTimer::singleShot(playerLibraryDelay, QCoreApplication::instance(), [] {
        // The pool thread hands back a plain text: empty when the library loaded, else the
        // loader's error.
        QFuture<QString> loading = QtConcurrent::run([] {
            return MpvLibrary::get() != nullptr ? QString() : MpvLibrary::loadError();
        });
        loading.then(QCoreApplication::instance(), [](const QString& error) {
            if (!error.isEmpty()) {
                Log::e(QStringLiteral("Global.init: the video player library did not load: ") + error);
            }
        });
    });
    // The step is complete as soon as the timer is set, so a library that fails to load later
    // cannot fail the start.
    co_return std::nullopt;
}

QCoro::Task<StepOutcome> checkDatabase(NoticePresenter notice)
{
    // A read that fetches nothing: its use is to have the database opened now, so that a refusal
    // shows up during the start.
    auto reading = database().read([](DatabaseSession&) { return DbResult<int>(0); });
    const DbResult<int> opened = co_await std::move(reading);
    if (!opened && notice) {
        // When the worker has no path of its own, the notice names the default file.
        const QString path = DatabaseWorker::path().isEmpty() ? DatabaseFile::defaultPath() : DatabaseWorker::path();
        if (auto refused = refusedDatabaseNotice(opened.error(), path)) {
            notice(*refused);
        }
    }
    // Success even for a refused database: the user sees the notice, and the start still goes on
    // to the root view.
    co_return std::nullopt;
}

} // namespace

std::vector<StartupStep> Global::defaultSteps(StartupHooks hooks)
{
    // The lambdas copy the hooks they use, because `hooks` is gone when this function returns and
    // the steps run later.
    return {
        {QStringLiteral("wakeLock"), true, keepAwake},
        {QStringLiteral("region"), true, [] { RegionManager::instance().initialize(); return done(); }},
        {QStringLiteral("objectStore"), true, openObjectStore},
        {QStringLiteral("localeEvents"), true, [] {
             // Lives for the run, as a child of the application object.
             new nas_i18n::LocaleChangeForwarder(QCoreApplication::instance());
             return done();
         }},
        // No list with pull-to-refresh exists yet; its look is set where it is built.
        {QStringLiteral("refreshHeader"), false, done},
        {QStringLiteral("settings"), true, loadSettings},
        {QStringLiteral("downloadFolder"), false, [] {
             // The task is dropped and runs on by itself, so later steps may still find
             // downloadDirectory() unset.
             nas_app::LocalStorage::init();
             return done();
         }},
        {QStringLiteral("deviceLibrary"), true, startDeviceLibrary},
        {QStringLiteral("featureSwitches"), false, registerSwitches},
        {QStringLiteral("contentPartner"), false, [hook = hooks.startContentPartner] {
             return runHook(hook, QStringLiteral("Global.init: no content partner state yet"));
         }},
        {QStringLiteral("transfers"), true, [hook = hooks.startTransfers] {
             return runHook(hook, QStringLiteral("Global.init: no transfer services yet"));
         }},
        {QStringLiteral("playerLibrary"), true, loadPlayerLibrary},
        {QStringLiteral("databaseErrorHook"), true, [notice = hooks.notice] {
             // Set before "databaseCheck", so the hook is in place when that step reads. With an
             // empty presenter it does nothing.
             database().onSqliteError = DatabaseErrorHook(notice);
             return done();
         }},
        {QStringLiteral("databaseCheck"), true, [notice = hooks.notice] { return checkDatabase(notice); }},
    };
}

// The list is held by value, so the callables last until this coroutine ends, but no longer. A
// step that is not awaited must therefore not be a capturing lambda that is itself a coroutine,
// since its captures would be destroyed while it runs; pass the values to a function as
// parameters, as runHook() does.
QCoro::Task<StepOutcome> Global::init(std::vector<StartupStep> steps)
{
    for (const StartupStep& step : steps) {
        StepOutcome outcome;
        try {
            auto running = step.run();
            if (!step.awaited) {
                continue; // started; it runs on by itself
            }
            outcome = co_await std::move(running);
        } catch (const std::exception& error) {
            // Catches a throw from the step's plain function as well as one carried by its awaited
            // task.
            outcome = QString::fromUtf8(error.what());
        }
        if (outcome) {
            Log::e(QStringLiteral("Global.init: ") + step.name + QStringLiteral(" failed: ") + *outcome);
            // For example "wakeLock: the wake lock failed: ...", the text that main() then shows.
            co_return QStringLiteral("%1: %2").arg(step.name, *outcome);
        }
    }
    co_return std::nullopt;
}
