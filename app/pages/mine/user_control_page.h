#pragma once

#include "app/pages/login/login_sdk.h"
#include "nas_router/page_context.h"
#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_account_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <memory>

class Clock;
struct CreatedAccount;
class CreateAccountController;
class MyButton;
class PasswordResetController;
class QLabel;
class QVBoxLayout;
class TextController;
class UserControlController;
class UserMemberRow;

// The administrator's page of the device's other accounts ("/home/userControl", and a page of
// the settings window): the "New user" button, the title and one row per member that is no
// administrator. It checks who is signed in itself: anyone but the administrator gets an empty
// page and is sent back. Every request goes through its controllers; it shows their outcomes.
class UserControlPage : public QWidget {
    Q_OBJECT

public:
    static inline const QString statusMenuTag = QStringLiteral("memberStatusMenu");

    struct Services {
        LoginSdk::Services account; // the user holder and the feature switches
        Clock* clock = nullptr;     // null: the worker's clock
        // Copies the invitation; empty: the system clipboard.
        std::function<QCoro::Task<bool>(QString text)> copy;
    };
    static Services defaultServices();

    // `asRoute`: the page has its way back.
    UserControlPage(const PageContext& context, Services services, bool asRoute, QWidget* parent = nullptr);
    ~UserControlPage() override;

    static PageFactory factory();

    const std::shared_ptr<UserControlController>& controller() const { return controller_; }
    const std::shared_ptr<CreateAccountController>& creation() const { return creation_; }
    QList<UserMemberRow*> rows() const;
    UserMemberRow* rowOf(const QString& name) const;
    MyButton* newUserButton() const { return newUser_; }

    // What the row's controls do.
    void openCreation();
    void openRemark(const QString& name);
    QCoro::Task<> openStatus(QString name);
    void openRemoval(const QString& name);
    void openReset(const QString& name);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMembers();
    void refreshRow(const QString& name);
    void retranslate();
    void goBack();
    // Anyone but the administrator: nothing shown, and back. True when so.
    bool turnAway();
    SdkUserMemberInfo memberOf(const QString& name) const;

    QCoro::Task<> submitRemark(QString name, QString remark);
    void askStatusChange(const QString& name, bool passwordNeeded);
    QCoro::Task<> handleStatus(QString name, QString password, bool passwordAsked);
    QCoro::Task<> confirmRemoval(QString name);
    QCoro::Task<> removeMember(QString name, QString password, bool passwordAsked);
    void showCreated(const CreatedAccount& account);
    void toast(const QString& message) const;
    void showSpinner() const;
    void closeSpinner() const;

    PageContext context_;
    Services services_;
    std::shared_ptr<UserControlController> controller_;
    std::shared_ptr<CreateAccountController> creation_;
    std::shared_ptr<PasswordResetController> resets_;
    TextController* remark_;
    TextController* adminPassword_;
    QWidget* header_ = nullptr;
    MyButton* newUser_;
    QLabel* title_;
    QWidget* list_;
    QVBoxLayout* rowsColumn_;
    QHash<QString, UserMemberRow*> rows_;
    bool turnedAway_ = false;
    bool loaded_ = false;
    QPropertyNotifier userNotifier_;
};
