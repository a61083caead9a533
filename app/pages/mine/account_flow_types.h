#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <chrono>

// What the account tabs hand their controllers, as typed, and what comes back.

// A phone number as the field shows it when the request is made: its country and the dialling
// code followed by the national number.
struct PhoneEntry {
    QString regionCode; // "CN"
    QString number;     // the national number as typed
    QString fullNumber; // "+8613800138000"
};

struct NicknameRequest {
    QString typed; // as typed; blanks at either end are dropped
};

struct PasswordChangeRequest {
    QString current; // may be empty: the account has no password yet
    QString next;
    QString confirmation;
};

struct AvatarUploadRequest {
    QString path; // the local file chosen
};

struct AccountPhoneRequest {
    PhoneEntry phone;
    QString code;
};

struct AccountEmailRequest {
    QString email;
    QString code;
};

struct AccountUserNameRequest {
    QString userName;
};

// How one request of an account tab ended.
struct AccountOutcome {
    enum class Result {
        refusedInput, // a check failed; nothing was sent
        busy,         // the tab's earlier request still runs; nothing was sent
        failed,       // the device refused, or could not be reached
        done,
    };
    Result result = Result::refusedInput;
    QString message;  // shown in a toast when not empty
    QString newLogin; // done, after a change of phone or e-mail: the new sign-in name
    bool leavePage = false; // done: the page closes (the e-mail binding)
    QByteArray image; // done, after an avatar upload: the bytes sent
    std::chrono::milliseconds toastTime {1500};

    bool isDone() const { return result == Result::done; }
};
Q_DECLARE_METATYPE(AccountOutcome)
