#pragma once

#include "nas_sdk/struct/sdk_account_records.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The plain rules of the device list: its arguments, the order of the cards, the device
// pictures and the administrator decision of a password reset.
namespace NasListRules {

// Where the list was opened from.
inline const QString fromLogin = QStringLiteral("login");
inline const QString fromResetPwd = QStringLiteral("resetPwd");
inline const QString fromSwitch = QStringLiteral("switch");

struct Arguments {
    QString phoneNo;
    QString email;
    QString language;
    QString captcha;
    QString pwd;
    QString from = fromLogin;
    // Every argument was a text, so the list may be loaded.
    bool complete = false;
};
// Copies the texts of a route's argument map in the fixed order; a missing or non-text value
// stops the copying there (the keys before it keep their values).
Arguments readArguments(const QVariant& arguments);
// The route arguments of the list, every one a text ("pwd" always empty).
QVariantMap argumentMap(const QString& phoneNo, const QString& email, const QString& language, const QString& captcha,
    const QString& from);

// Marks each entry online exactly when "online" is 1 and puts the online ones first, keeping
// the order among entries of the same state.
QList<SdkNasListSvr> ordered(QList<SdkNasListSvr> entries);

// The asset of the device picture of a model; empty for none.
struct DevicePicture {
    QString asset;
    bool cover = false; // scaled to cover its box
};
DevicePicture getImgDevices(const QString& model);

// A "label: value" line of a card in one form per language: Chinese joins with the full-width
// colon ("标签：值"), any other language with a colon and a blank ("Label: value"). A colon the
// label brings along is dropped first; an empty label gives the value alone.
QString labelLine(const QString& label, const QString& value, const QString& languageCode);

// The account shown on a card: its name on the device, else its e-mail.
QString deviceName(const SdkNasListSvr& entry);

// The reset of the chosen device: whether the account is that device's administrator. `status`
// is the device's short status when it had to be asked (none when the request failed).
struct DeviceStatusFacts {
    QString email;
    QString adminPhone;
};
// True when the administrator field of the list entry decides on its own.
bool listNamesAdministrator(const SdkNasListSvr& entry);
bool isAdministrator(SdkNasListSvr& entry, const std::optional<DeviceStatusFacts>& status);

} // namespace NasListRules
