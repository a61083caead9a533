#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_value.h"
#include "nas_poster/ziruzu/hs_info.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class UserRepository;

// The signed-in account's membership at the content partner, asked once at start-up: whether it
// is a member and how many days remain. Nothing gates on it. UI thread only.
class ZirUzuManager final : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UserRepository> users;                   // null: the started device library's
        std::function<QCoro::Task<SdkResponse<HSInfo>>()> fetch; // empty: NasTaskUtils::gethsMemberInfo
        Clock* clock = nullptr;                                  // null: the worker's
    };

    explicit ZirUzuManager(Services services, QObject* parent = nullptr);

    // The program's one set of values.
    static ZirUzuManager& instance();
    // Asks the program's instance once; never fails.
    static QCoro::Task<> ensureInitialized();

    ObservableValue<bool> isVip {false};
    ObservableValue<int> remainingDay {0};
    const std::optional<HSMemberInfo>& hsMemberInfo() const { return hsMemberInfo_; }

    // Asks the device when someone is signed in and takes only a successful answer with an
    // "info" map; a failure is logged and changes nothing.
    QCoro::Task<> load();
    // Sets and returns `remainingDay` for an expiry text; "" or a text that is no date-time gives 0
    // and changes nothing.
    int getVipExpireDate(const QString& expiry);

private:
    Services services_;
    std::optional<HSMemberInfo> hsMemberInfo_;
};
