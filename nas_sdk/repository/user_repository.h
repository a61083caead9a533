#pragma once

#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/repository/qr_confirmation.h"
#include "nas_sdk/repository/web_socket_slot.h"
#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/struct/sdk_user_info.h"
#include "nas_sdk/struct/sdk_user_info_model.h"
#include "nas_sdk/util/life_guard.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class ClockTimer;
class QWebSocket;

// The client's signed-in state for the whole run, held by the UI worker. Its observable user
// tracks the local database's current user row: sign-in stores the user via UserDao::login,
// sign-out clears the row, and the watch carries either change back here, so every screen and
// worker sees the same state. It also handles QR-code sign-in, holds the device's accounts for
// the administrator's pages, fetches the portal's base domain ahead of a sign-in, and keeps a
// socket to the cloud portal for USB change notices.
//
// NasSdk::initialize makes the one instance and registers it in the UI worker's registry
// (instance()); nobody makes another. Its operations run on the UI worker and raise nothing;
// login()'s envelope reports the device's and the transport's failures.
class UserRepository final : public QObject {
    Q_OBJECT

public:
    // The QR code's ticker and its expiry on the 60th tick.
    static constexpr std::chrono::milliseconds qrCodeTickInterval {1000};
    static constexpr int qrCodeExpiryTicks = 60;
    // The portal socket's path on the portal host.
    static inline const QString portalSocketPath = QStringLiteral("/orvanas/websocket");

    UserRepository();
    UserRepository(const UserRepository&) = delete;
    UserRepository& operator=(const UserRepository&) = delete;
    ~UserRepository() override;

    // The instance registered in the calling worker, or null.
    static std::shared_ptr<UserRepository> instance();

    // Fills userInfo from the current user row, then follows the row for the repository's life.
    QCoro::Task<> init();

    // ---- observable state ------------------------------------------------------------------
    // The signed-in user and device; none while nobody is signed in.
    std::optional<SdkUserInfo> userInfo() const { return userInfo_.value(); }
    QBindable<std::optional<SdkUserInfo>> bindableUserInfo() { return &userInfo_; }
    // For the account pages: a fresh record fetched after an account change. The next row the
    // database emits replaces it.
    void setUserInfo(std::optional<SdkUserInfo> info) { userInfo_ = std::move(info); }

    // Shown by the side bar instead of the nick name when not empty; sign-out empties it.
    QString displayName() const { return displayName_.value(); }
    QBindable<QString> bindableDisplayName() { return &displayName_; }
    void setDisplayName(QString name) { displayName_ = std::move(name); }

    // The address of the current sign-in QR-code image.
    QString qrCodePath() const { return qrCodePath_.value(); }
    QBindable<QString> bindableQrCodePath() { return &qrCodePath_; }
    // True once the current QR code has expired.
    bool qrCodeExpired() const { return qrCodeExpired_.value(); }
    QBindable<bool> bindableQrCodeExpired() { return &qrCodeExpired_; }
    // Ticks counted since the current QR code was shown, and whether its ticker runs.
    int qrCodeTicks() const { return qrCodeTicks_; }
    bool isQrCodeTimerActive() const;
    // The confirmation socket of the current QR code, or null.
    const QWebSocket* qrCodeSocket() const { return qrCodeSocket_.socket(); }

    // The portal's base domain learnt by getOptimalDomain().
    const std::optional<QString>& domain() const { return domain_; }

    // The device's accounts that are not administrators, and all of them.
    QList<SdkUserMemberInfo> subUserList() const { return subUserList_.value(); }
    QBindable<QList<SdkUserMemberInfo>> bindableSubUserList() { return &subUserList_; }
    QList<SdkUserMemberInfo> userList() const { return userList_.value(); }
    QBindable<QList<SdkUserMemberInfo>> bindableUserList() { return &userList_; }

    // The socket to the cloud portal, or null.
    const QWebSocket* portalSocket() const { return portalSocket_.socket(); }

    // ---- values of the signed-in user ("", -1 or false while nobody is signed in) ------------
    bool isLogin() const { return userInfo_.value().has_value(); }
    QString sid() const;         // sessionid
    QString sn() const;          // nas_sn
    QString uname() const;       // the device user id
    QString userAccount() const; // user_name
    QString nickName() const;
    QString phone() const;
    qint64 status() const;
    QString nasModel() const;
    bool isQ8Nas() const;        // the model contains "Q8"
    QString syncStatus() const;  // verysync_status ("stop": out of space, for the sync pages)
    bool isDiskFull() const;     // the device refuses writes
    bool isAdminUser() const;    // uname is "U1000"

    // ---- sign-in and sign-out ----------------------------------------------------------------
    // Signs in through NasUser::login; when the device accepts and sends a user, stores it as the
    // current row (userInfo follows through the watch) and sets that row's captcha-login flag
    // exactly when `options.svrmode_captcha` is given. Gives the envelope unchanged.
    QCoro::Task<SdkResponse<SdkUserInfoModel>> login(QString name, QString pwdMd5, NasUser::LoginOptions options = {});
    // Closes the portal socket (going away), signs out on the device and locally, and empties
    // displayName. Completes also when the device cannot be reached.
    QCoro::Task<> logout();
    // Whether the current row was signed in with a code (config bit 4); false without one.
    QCoro::Task<bool> isCaptchaLogin();
    // The change to another device of the same account that the device accepted: signs out of
    // the current device (as logout()) and stores `next` as the current row. False when the new
    // row could not be stored (logged); the user is then signed out.
    QCoro::Task<bool> switchDevice(SdkUserInfo next);
    // Empties the stored session cookies, so that the next requests carry no earlier device's
    // session. False when the store could not be written (logged).
    QCoro::Task<bool> resetCookies();
    // The account pages' writes of a record read afresh from the device. updateStoredUser
    // replaces the stored record of the same account (device serial, uname, creation time) and
    // never changes which row is current; storeCurrentUser makes `info` the current user at once
    // and stores it as the current row. False when the database refused (logged).
    QCoro::Task<bool> updateStoredUser(SdkUserInfo info);
    QCoro::Task<bool> storeCurrentUser(SdkUserInfo info);

    // ---- QR-code sign-in ---------------------------------------------------------------------
    // Asks a new code; on success shows it (qrCodePath), restarts the ticker and opens the
    // code's confirmation socket, closing the earlier one; the socket must be wss on the
    // configured portal host. Clears qrCodeExpired in any case.
    QCoro::Task<> handleScan();
    // Stops the ticker (its count back to 0) and closes the confirmation socket; the sign-in page
    // calls it when it closes.
    void resetTimer();

    // ---- other operations --------------------------------------------------------------------
    // Refreshes userList and subUserList; a failure keeps both (and is logged).
    QCoro::Task<> getUserList();
    // Learns the portal's base domain and makes https on it this worker's default origin; a
    // failure changes nothing.
    QCoro::Task<> getOptimalDomain();
    // Opens the portal socket while somebody is signed in, closing the earlier one.
    void initWebSocketFunction();
    // The avatar's address; "" while nobody is signed in and when the record's `profile_photo`
    // is no path on the device (isDevicePath), so that no session goes anywhere else.
    QString getUserLogoUri() const;
    // A path from the device's root: a leading "/" and no second one after it, no "@", no
    // backslash, no scheme and no query or fragment.
    static bool isDevicePath(const QString& path);

    // ---- disk figures (MB from userInfo; negative figures and nobody signed in count 0) ------
    static QString getHumanBytes(qint64 mb);
    QString currentUsedBytes() const;
    QString totalBytes() const;
    QString totalUsedBytes() const;
    bool isDiskHalf() const;
    bool isDiskNearFull() const;
    double getTotalPercent() const;

private:
    struct DiskFigures {
        qint64 used = 0;
        qint64 total = 0;
        qint64 free = 0;
    };
    DiskFigures diskFigures() const;

    void takeCurrentRow(const std::optional<SdkUserInfo>& info);

    void startTimer();
    void onQrCodeTick();
    void initWebSocket(const QString& wsUrl, const QString& portalHost, quint64 code);
    QCoro::Task<> onQrCodeMessage(quint64 code, QString message);
    QCoro::Task<> signInByQrCode(QrConfirmation confirmation);
    bool isCurrentQrCode(quint64 code) const;

    QCoro::Task<> openPortalSocket(QString sid);
    void onPortalMessage(const QString& message);

    QProperty<std::optional<SdkUserInfo>> userInfo_;
    QProperty<QString> displayName_;
    QProperty<QString> qrCodePath_;
    std::unique_ptr<ClockTimer> qrCodeTimer_;
    // A ticker stopped from inside its own tick, kept until the next reset so that it is not
    // destroyed while it runs.
    std::unique_ptr<ClockTimer> stoppedQrCodeTimer_;
    int qrCodeTicks_ = 0;
    QProperty<bool> qrCodeExpired_ {false};
    WebSocketSlot qrCodeSocket_;
    // Numbers the codes shown; the confirmation socket answers for the code it was opened for.
    quint64 qrCode_ = 0;
    std::optional<QString> loginSid_;
    std::optional<QString> domain_;
    QProperty<QList<SdkUserMemberInfo>> subUserList_;
    QProperty<QList<SdkUserMemberInfo>> userList_;
    WebSocketSlot portalSocket_;
    // Coroutines of this object check it after each suspension: the object may be gone.
    LifeGuard guard_;
};
