/*
 * Changes the user name in a single step, without a code, so OK is available whenever the
 * user-name flow is not running. The name shown as current lives in userName_, which is written by
 * the constructor and showRecord but not by submit. A successful change therefore becomes visible
 * in that line once the new record arrives.
 */
#include "app/pages/mine/change_user_account_widget.h"

#include "app/pages/mine/account_change_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/user_name_form.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>

// Declaration order of the members sets the order in the column: current name, rule, form, OK.
ChangeUserAccountWidget::ChangeUserAccountWidget(AccountTabContext context,
    std::shared_ptr<AccountChangeController> controller, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , current_(addText(QStringLiteral("currentUserNameLine"), 14))
    , rule_(addText(QStringLiteral("userNameRule"), 13, true))
    , form_(new UserNameForm(column(), this))
    , ok_(addOkButton(QStringLiteral("changeUserNameOk")))
{
    setObjectName(QStringLiteral("changeUserAccountWidget"));
    connect(form_, &UserNameForm::submitted, this, &ChangeUserAccountWidget::submit);
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        const bool running = controller_->gate().isRunning(AccountChangeController::userNameFlow);
        running ? showSpinner() : closeSpinner();
        setOkEnabled(ok_, !running, [this] { submit(); });
    });
    setOkEnabled(ok_, true, [this] { submit(); });
    // Both the holder and its record may be absent; the name then stays empty.
    if (const auto& users = this->context().users; users && users->userInfo()) {
        userName_ = users->userInfo()->username;
    }
    retranslate();
}

void ChangeUserAccountWidget::showRecord(const SdkUserInfo& user)
{
    userName_ = user.username;
    // Rebuilds all texts, because the current-name line joins a translated label and the name.
    retranslate();
}

void ChangeUserAccountWidget::retranslate()
{
    const auto& table = appTexts(this);
    current_->setText(table.login().currentAccount() + AccountRules::visibleName(userName_));
    rule_->setText(table.login().userAccountUniqueCredential());
    form_->setHint(table.login().enterUserAccount());
    ok_->setLabel(table.common().ok());
}

void ChangeUserAccountWidget::submit()
{
    const std::shared_ptr<AccountChangeController> controller = controller_;
    auto changing = controller->changeUserName(AccountUserNameRequest {form_->userName()});
    // The handler uses this page, so it is tied to a PageGuard; the empty callback after it has
    // nothing left to do.
    QCoro::connect(whenAlive(PageGuard {this}, std::move(changing), [this](const AccountOutcome& outcome) { toast(outcome); }),
        this, [] { });
}
