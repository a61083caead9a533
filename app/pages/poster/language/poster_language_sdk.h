#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class StrategyModel;
class UserRepository;

// Writes the media library's scraping language into the device's switches. Only the device's
// administrator may; the switches are read afresh from the device just before the body is made
// (no stale copy undoes a change made elsewhere), only the "moviewall" module changes, and after
// a write the switch holder reloads. UI thread.
class PosterLanguageSdk final : public QObject {
    Q_OBJECT

public:
    using Json = nlohmann::ordered_json;
    using Now = std::function<std::chrono::system_clock::time_point()>;

    struct Services {
        std::shared_ptr<UserRepository> users;   // null: the started device library's
        std::shared_ptr<StrategyModel> strategy; // null: the worker's registered one
        Now now;                                 // empty: the system clock
    };
    static Services defaultServices();
    explicit PosterLanguageSdk(Services services, QObject* parent = nullptr);

    const std::shared_ptr<StrategyModel>& strategy() const { return services_.strategy; }

    enum class Outcome {
        busy,             // a write runs: nothing sent
        notAdministrator, // nothing sent
        reloadFailed,     // the switches could not be read: nothing sent; `message` holds why
        set,              // written; the switches reloaded
        refused,          // `message` holds the device's error text
    };
    Q_ENUM(Outcome)
    struct Result {
        Outcome outcome = Outcome::busy;
        QString message;
    };
    QCoro::Task<Result> handleSettingLanguage(QString code);

    // The request body, fields in the device's order; the "moviewall" entry of `merged` (when
    // there is one) takes `language` = code and `enabled` = true.
    static Json requestBody(Json merged, const QString& code, const QString& sn, const QString& time);
    // "yyyy-MM-dd HH:mm:ss.zzz", then three digits of microseconds unless they are zero.
    static QString strategyUpdateTime(const QDateTime& local, int microseconds);
    static QString strategyUpdateTime(std::chrono::system_clock::time_point at);
    // The device's switches merged as the switch holder merges them; none when not read.
    static std::optional<Json> mergedOf(const Json& strategyData);

private:
    Services services_;
    bool writing_ = false;
};
