#pragma once

#include "app/pages/mine/account_flow_types.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class StrategyModel;
class UserRepository;

// The kinds of sub-account the creation dialog offers.
enum class NewAccountKind { userName, phone, email };

// What one form of the creation dialog sends.
struct NewAccountRequest {
    NewAccountKind kind = NewAccountKind::userName;
    QString userName;  // user-name form, as typed
    PhoneEntry phone;  // phone form: read from the field when OK is pressed
    QString email;     // e-mail form, as typed
    QString memo;      // optional
    QString password;  // memory only
    QString confirmation;
};

// The account just made, as the success dialog shows and copies it.
struct CreatedAccount {
    NewAccountKind kind = NewAccountKind::userName;
    QString account;  // the user name, the phone number as typed (no dialling code), the e-mail
    QString password; // memory only; never logged

    // The box of the success dialog, lines joined by line breaks; the password masked unless
    // `revealPassword`.
    QString summary(bool revealPassword) const;
    // The copy button's label.
    QString copyLabel() const;
    // The invitation copied to the clipboard: the activation line with the account, the
    // password, and the download page of the edition the device's country names ("ZH": the
    // domestic one), not the language's.
    QString invitationText(const QString& country) const;
};

struct NewAccountOutcome {
    enum class Result { refusedInput, busy, failed, done };
    Result result = Result::refusedInput;
    QString message; // a toast when not empty
    CreatedAccount account; // done

    bool isDone() const { return result == Result::done; }
};

// Creates a regular account on the device for its administrator: the form's checks (the
// user-name form takes 6 to 16 letters or digits; the phone and e-mail forms want a digit and a
// letter), the request with the password's MD5 (applied once, as the device wants it), and the
// reload of the holder's member lists. A second OK while a creation runs sends nothing. UI
// thread only.
class CreateAccountController : public QObject {
    Q_OBJECT

public:
    struct Services {
        std::shared_ptr<UserRepository> users;
    };

    explicit CreateAccountController(Services services, QObject* parent = nullptr);

    // The first rule the request breaks, or empty.
    static QString refusal(const NewAccountRequest& request);

    QCoro::Task<NewAccountOutcome> create(NewAccountRequest request);
    bool isRunning() const { return running_; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    void setRunning(bool running);

    Services services_;
    bool running_ = false;
};
