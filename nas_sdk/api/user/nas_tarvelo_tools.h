#pragma once

#include "nas_sdk/struct/sdk_account_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

// Signed tool calls to the maker's cloud, usable before sign-in: SMS codes for phone sign-in,
// and the devices bound to a given phone number or e-mail address. Each
// POSTs its parameter map as the JSON body to the cloud portal host with the query `sign`, the
// signature of the map with the configured signing key (NasUtils::getSignValue). `timestamp` is
// the worker clock's time in whole seconds.
//
// Without a configured signing key no request is sent: the call completes at once with a failed
// envelope whose msg is signingKeyMissingCode, so that no signature made with an empty key ever
// leaves the computer.
class NasTarveloTools {
public:
    NasTarveloTools() = delete;

    // The msg of a call refused because no signing key is configured.
    static inline const QString signingKeyMissingCode = QStringLiteral("Local_Msg_Signing_Key_Missing");

    // Checks an SMS code: {phone_no, captcha, timestamp} (empties dropped).
    static QCoro::Task<SdkResponse<SdkVerifyCaptcha>> phoneVerifyCaptchaSvr(QString phoneNo, QString captcha);
    // Asks for an SMS code: {phone_no, timestamp, company_name: "kqz"} (empties dropped).
    static QCoro::Task<SdkResponse<SdkCaptchaData>> getCaptchaSvr(QString phoneNo);
    // The devices of an e-mail address (blanks around it trimmed): {email, language, timestamp},
    // sent whole; empty values stay out of the signature only.
    static QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> getNasListByEmail(QString email, QString language);
    // The devices of a phone number, every blank removed: {phone_no, timestamp}.
    static QCoro::Task<SdkResponse<QList<SdkNasListSvr>>> getNasListByPhone(QString phoneNo);
};
