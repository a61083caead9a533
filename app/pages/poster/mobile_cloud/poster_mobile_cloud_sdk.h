#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/struct/sdk_cloud_records.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class CloudSignInHub;
class ControllerRegistry;
class PosterWallSdk;

// The 139 cloud as a kind of media-library source: the account bound to the device, its sign-in
// in the system browser, the binding and the folder chosen in the 139 browser. The sign-in page
// opens only where CloudSignInHub::mayOpen allows it; neither its address, the sign-in's uuid nor
// the account's number is logged. After a binding only the 139 sources of another account are
// removed. UI thread.
class PosterMobileCloudSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* panType = "Mobile139";

    struct Services {
        std::shared_ptr<PosterWallSdk> wall;
        CloudSignInHub* hub = nullptr;          // null: the application's
        std::function<bool(const QUrl&)> openUrl; // empty: the system's browser
    };
    explicit PosterMobileCloudSdk(Services services, QObject* parent = nullptr);

    // The registered controller, else a new one registered there (with the library controller,
    // itself found or registered first).
    static std::shared_ptr<PosterMobileCloudSdk> findOrRegister(ControllerRegistry& registry);

    const std::shared_ptr<PosterWallSdk>& wall() const { return services_.wall; }
    CloudSignInHub& hub() const;

    ObservableValue<bool> isBound {false};
    // The device answered that the account's authorisation expired (kept until a good answer).
    ObservableValue<bool> isExpired {false};
    const SdkPanUserInfoData& userInfo() const { return userInfo_; }
    // Name to id of the folder opened last in the browser.
    ObservableValue<QMap<QString, QString>> pathMaps;
    ObservableValue<QString> selectedFolderId;
    QString selectedFolderName;
    ObservableList<SdkPosterPanList> panList;

    enum class UserState { bound, unbound, expired, failed };
    Q_ENUM(UserState)
    QCoro::Task<UserState> getUserInfo();
    QCoro::Task<> getPanList();

    enum class SignInOutcome {
        opened,         // the browser shows the sign-in page; its link is awaited
        notOpened,      // the system opened nothing; the sign-in still waits for a link
        refusedAddress, // not https (nor allowed loopback http): nothing opened, nothing waits
        failed,         // the device gave no sign-in page; `message` holds its error text
        busy,
    };
    Q_ENUM(SignInOutcome)
    struct SignIn {
        SignInOutcome outcome = SignInOutcome::busy;
        QString message;
    };
    QCoro::Task<SignIn> authorLogin();
    QCoro::Task<SignIn> reauthorizeLogin() { return authorLogin(); }

    // Hands the returned sign-in to the device; on success reads the account and removes the
    // 139 sources of any other account. True when bound.
    QCoro::Task<bool> panInit(QString uuid);
    // Removes the library's 139 sources whose account is not `keptAccount` (none when it is
    // empty: the account is unknown), then asks the device to check its sources.
    QCoro::Task<> cleanPanAndRefreshData(QString keptAccount);
    // Reloads the library home's rows, then asks the device to check its sources.
    QCoro::Task<> refreshPoster();

    enum class ConfirmOutcome {
        busy,
        noSelection,  // no folder chosen: nothing sent
        expiredLogin, // no bound account: nothing sent
        added,
        refused, // `message` holds the device's error text
    };
    Q_ENUM(ConfirmOutcome)
    struct Confirm {
        ConfirmOutcome outcome = ConfirmOutcome::busy;
        QString message;
    };
    // Adds the chosen folder as a source of the bound account.
    QCoro::Task<Confirm> confirm();

    // The browser's choice of a folder.
    void choose(const QString& fsId, const QString& name);

private:
    Services services_;
    SdkPanUserInfoData userInfo_;
    bool signingIn_ = false;
    bool confirming_ = false;
};
