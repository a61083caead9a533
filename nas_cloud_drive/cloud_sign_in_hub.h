#pragma once

#include "nas_cloud_drive/cloud_platform.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class Clock;

// Where links of the application's scheme meet the one cloud sign-in that waits for them. A link
// counts only for a sign-in started (expect()) less than ten minutes ago, in the form its drive's
// setting names, with the `state` of the authorisation address when that had one, and only once.
// Baidu's access token is read from the fragment alone; a 139 link must carry the sign-in's own
// uuid when it carries one. What a link holds is never logged. UI thread.
class CloudSignInHub : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::minutes maxAge {10};
    static constexpr qsizetype maxLinkLength = 8192;
    static constexpr const char* defaultForm = "tarveloobrix:";

    enum class Verdict {
        accepted,
        nonePending, // no sign-in waits, or it was answered already
        expired,     // the sign-in is ten minutes old or more
        wrongForm,   // another scheme, host or path than the drive's form; too long
        otherState,  // the state differs from the authorisation address's
        noToken,     // Baidu: no access_token in the fragment
        otherUuid,   // 139: the link names another sign-in
    };
    Q_ENUM(Verdict)

    // `clock` null: the worker's.
    explicit CloudSignInHub(Clock* clock = nullptr, QObject* parent = nullptr);

    // The application's hub, fed by UrlScheme::linkReceived once the app wires it.
    static CloudSignInHub& instance();

    // A sign-in of `drive` started now with the authorisation address `loginUrl` (and, for the
    // 139 cloud, the device's `uuid`); replaces any earlier one.
    void expect(EnumCloudPlatform drive, const QUrl& loginUrl, QString uuid = {});
    void cancel();
    bool isPending() const { return pending_.has_value(); }

    // Judges a link; an accepted one ends the pending sign-in and is handed on as signInReturned.
    Verdict deliver(const QUrl& link);

    // The link form of a drive: the setting "cloud/baiduCallback" or "cloud/mobile139Callback",
    // else the scheme.
    static QString formOf(EnumCloudPlatform drive);
    // Whether an authorisation address may be opened: https, or plain http to a loopback host
    // while "cloud/allowLoopbackSignIn" is set.
    static bool mayOpen(const QUrl& loginUrl, bool allowLoopback);
    static bool loopbackSignInAllowed();

Q_SIGNALS:
    // Baidu: `secret` is the access token; 139: the sign-in's uuid. Hand it to the device and drop it.
    void signInReturned(EnumCloudPlatform drive, const QString& secret);

private:
    struct Pending {
        EnumCloudPlatform drive = EnumCloudPlatform::unknown;
        QString state;
        QString uuid;
        qint64 startedMs = 0;
    };

    Verdict judge(const QUrl& link, QString& secret) const;

    Clock* clock_;
    std::optional<Pending> pending_;
};
