/*
 * Changes the scraping language by reading the device's switches, merging them, altering one
 * module and sending the whole set back. handleSettingLanguage() runs these steps in order, with
 * mergedOf() and requestBody() as its pure helpers, and reloads the shared switch holder last. The
 * writing_ flag spans the whole sequence, so a second call meanwhile returns busy.
 */
#include "app/pages/poster/language/poster_language_sdk.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/strategy/nas_strategy.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

PosterLanguageSdk::Services PosterLanguageSdk::defaultServices()
{
    Services services;
    services.users = UserRepository::instance();
    services.strategy = WorkerContext::current().instances().find<StrategyModel>();
    return services;
}

PosterLanguageSdk::PosterLanguageSdk(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    if (!services_.now) {
        services_.now = [] { return std::chrono::system_clock::now(); };
    }
}

QString PosterLanguageSdk::strategyUpdateTime(const QDateTime& local, int microseconds)
{
    QString text = local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // With 45 microseconds, ".123" becomes ".123045"; with zero it stays ".123".
    if (microseconds != 0) {
        text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
    }
    return text;
}

QString PosterLanguageSdk::strategyUpdateTime(std::chrono::system_clock::time_point at)
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    // Rounds down before 1970 as well: -1 microsecond gives ms = -1 and micros = 999, where plain
    // division would give 0 and a negative remainder.
    const qint64 ms = sinceEpoch >= 0 ? sinceEpoch / 1000 : (sinceEpoch - 999) / 1000;
    const int micros = static_cast<int>(sinceEpoch - ms * 1000);
    return strategyUpdateTime(QDateTime::fromMSecsSinceEpoch(ms), micros);
}

PosterLanguageSdk::Json PosterLanguageSdk::requestBody(Json merged, const QString& code, const QString& sn,
    const QString& time)
{
    // Without a "moviewall" object the switches go into the body unchanged; no entry is created.
    if (merged.is_object() && merged.contains("moviewall") && merged["moviewall"].is_object()) {
        Json movieWall = merged["moviewall"];
        movieWall["language"] = code.toStdString();
        movieWall["enabled"] = true;
        merged["moviewall"] = std::move(movieWall);
    }
    // The JSON type keeps insertion order, so the order of these assignments is the order sent.
    Json body = Json::object();
    body["desc"] = "修改刮削语言";
    body["sn"] = sn.toStdString();
    body["strategyUpdateTime"] = time.toStdString();
    body["channel"] = "";
    body["serverInfo"] = "";
    body["nasModuleStrategy"] = std::move(merged);
    body["application"] = "";
    body["strategyId"] = 1;
    return body;
}

std::optional<PosterLanguageSdk::Json> PosterLanguageSdk::mergedOf(const Json& strategyData)
{
    const SdkStrategyData strategy(strategyData);
    const Json module = strategy.strategyObjSvr().nasModuleStrategy();
    if (!module.is_object()) {
        return std::nullopt;
    }
    return StrategyModel::deepMerge(module, strategy.strategyCompose().json());
}

QCoro::Task<PosterLanguageSdk::Result> PosterLanguageSdk::handleSettingLanguage(QString code)
{
    if (writing_) {
        co_return Result {Outcome::busy, {}};
    }
    if (services_.users == nullptr || !services_.users->isAdminUser()) {
        co_return Result {Outcome::notAdministrator, {}};
    }
    const PageGuard alive {this};
    // No suspension lies between the test of the flag and this line, so two calls on the UI thread
    // cannot both pass. Each later return clears it, unless this object is gone.
    writing_ = true;
    auto reading = NasStrategy::getStrategy();
    const auto switches = co_await std::move(reading);
    if (!alive) {
        // After destruction no member may be touched, so the flag is left alone.
        co_return Result {Outcome::busy, {}};
    }
    const std::optional<Json> merged = switches.status ? mergedOf(switches.data.json()) : std::nullopt;
    if (!merged) {
        writing_ = false;
        // A failed read reports the device's message; a read without a usable module reports an
        // invalid parameter.
        Result failed {Outcome::reloadFailed, ErrorExtension::getErrorCode(switches.status ? QStringLiteral("MSG_INVALID_PARAMETER") : switches.msg)};
        co_return failed;
    }
    const Json body = requestBody(*merged, code, services_.users->sn(), strategyUpdateTime(services_.now()));
    Log::i(QStringLiteral("scraping language: set %1").arg(code));
    auto writing = NasStrategy::setNasStrategy(body);
    const auto answer = co_await std::move(writing);
    if (!alive) {
        co_return Result {Outcome::busy, {}};
    }
    if (!answer.status) {
        writing_ = false;
        Result refused {Outcome::refused, ErrorExtension::getErrorCode(answer.msg)};
        co_return refused;
    }
    if (services_.strategy != nullptr) {
        // Awaited while the flag is still set, so the next write waits for the reload. Its result
        // does not alter the outcome.
        auto reloading = services_.strategy->loadData();
        co_await std::move(reloading);
        if (!alive) {
            co_return Result {Outcome::set, {}};
        }
    }
    writing_ = false;
    co_return Result {Outcome::set, {}};
}
