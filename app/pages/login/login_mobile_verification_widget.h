#pragma once

#include "app/pages/login/login_tab_view.h"
#include "nas_core/state/observable_value.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

class AccountSignInController;
class LoginSdk;
class MyTextField;
class QLabel;
class QStackedWidget;
class TextController;

// The steps of a new-device verification.
enum class WidgetType { FIRST, SECOND, THIRD };

// The three steps that prove the account with a code before a new computer may sign in: an
// explanation, the code sent to the account's phone or e-mail, and the success that leads home.
// The sign-in page shows it instead of its form while the controller asks for it; it reports its
// messages and the way home as outcomes.
class LoginMobileVerificationWidget : public LoginTabView {
    Q_OBJECT

public:
    static constexpr int panelWidth = 349;

    LoginMobileVerificationWidget(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<AccountSignInController> flows,
        QWidget* parent = nullptr);

    WidgetType step() const { return step_.value(); }
    bool stepTwoReached() const { return stepTwoReached_.value(); }
    bool stepThreeReached() const { return stepThreeReached_.value(); }
    const QString& account() const { return account_; }
    TextController* code() const { return code_; }
    MyTextField* codeField() const { return codeField_; }

    void startToVerify();
    void cancel();
    // "OK" (also Enter in the code): the code checked by the sign-in it completes.
    QCoro::Task<> confirm();
    QCoro::Task<> loginNow();
    // The code field's request.
    QCoro::Task<bool> getCode();

private:
    QWidget* stepOneWidget();
    QWidget* stepTwoWidget();
    QWidget* stepThirdWidget();
    void showStep();

    std::shared_ptr<LoginSdk> sdk_;
    std::shared_ptr<AccountSignInController> flows_;
    QString account_;
    ObservableValue<bool> stepTwoReached_ {false};
    ObservableValue<bool> stepThreeReached_ {false};
    ObservableValue<WidgetType> step_ {WidgetType::FIRST};
    TextController* code_;
    MyTextField* codeField_ = nullptr;
    QWidget* header_;
    QStackedWidget* steps_;
};
