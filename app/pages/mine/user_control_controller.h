#pragma once

#include "app/pages/mine/account_flow_gate.h"
#include "nas_sdk/struct/sdk_account_records.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>

#include <memory>

class Clock;
class UserRepository;

// How one of the administrator's requests on a member ended.
struct MemberOutcome {
    enum class Result {
        refusedInput, // a check failed; nothing was sent
        busy,         // the same kind of request still runs; nothing was sent
        failed,       // the device refused, or could not be reached
        done,
    };
    Result result = Result::refusedInput;
    QString message;      // a toast when not empty
    int status = -1;      // done, after a change of status: the member's new code
    QString dialogTitle;  // done, after disabling: the confirmation to show
    QString dialogText;

    bool isDone() const { return result == Result::done; }
};

// The administrator's management of the device's other accounts: the list without
// administrators (the user holder's, which it follows), remarks, disabling, enabling and removal.
// The administrator's password travels as its MD5 (applied once, as the device's protocol wants)
// and only when one was asked for; after a code sign-in none is. Nothing is sent unless the
// signed-in user is the administrator. UI thread only.
class UserControlController : public QObject {
    Q_OBJECT

public:
    enum Flow { remarkFlow, statusFlow, removalFlow };

    struct Services {
        std::shared_ptr<UserRepository> users;
        Clock* clock = nullptr; // null: the worker's clock
    };

    explicit UserControlController(Services services, QObject* parent = nullptr);

    // The members shown: the holder's list without administrators, in its order.
    QList<SdkUserMemberInfo> members() const { return members_; }
    bool isAdmin() const;
    QDateTime now() const;

    // Asks the device for the list; a failure keeps the one shown (and is logged).
    QCoro::Task<> loadData();
    // True unless the administrator signed in with a code.
    QCoro::Task<bool> needsPassword();
    // Sends the remark (the phone alone names a member that has one, else its `name`); the
    // record shown takes it without a reload.
    QCoro::Task<MemberOutcome> modifyRemark(SdkUserMemberInfo member, QString memo);
    // Disables a normal member or enables a disabled one, then reloads the list. `passwordAsked`:
    // the administrator was asked, and an empty answer sends nothing.
    QCoro::Task<MemberOutcome> changeStatus(SdkUserMemberInfo member, QString password, bool passwordAsked);
    // Removes the member; its row goes without a reload.
    QCoro::Task<MemberOutcome> removeMember(SdkUserMemberInfo member, QString password, bool passwordAsked);

    const AccountFlowGate& gate() const { return gate_; }

Q_SIGNALS:
    // The list changed (a new answer, a removal).
    void membersChanged();
    // One member's record changed in place (`name`).
    void memberChanged(const QString& name);

private:
    void takeList();
    // Null: proceed; else the refusal.
    std::optional<MemberOutcome> passwordRefusal(const QString& password, bool passwordAsked) const;

    Services services_;
    QList<SdkUserMemberInfo> members_;
    QPropertyNotifier listNotifier_;
    AccountFlowGate gate_;
};
