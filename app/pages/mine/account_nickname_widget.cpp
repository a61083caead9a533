/*
 * Shows the nickname field and sends what was typed through the shared profile controller. Both OK
 * and Enter lead to submit, which hands the raw text to changeNickname and toasts the outcome. The
 * controller does the trimming and checking, and its gate decides when OK can be pressed.
 */
#include "app/pages/mine/account_nickname_widget.h"

#include "app/pages/mine/account_profile_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/repository/user_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

AccountNicknameWidget::AccountNicknameWidget(AccountTabContext context,
    std::shared_ptr<AccountProfileController> controller, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , rule_(addText(QStringLiteral("nicknameRule"), 14, true))
    , nickname_(new TextController(this->context().users ? this->context().users->nickName() : QString(), this))
{
    setObjectName(QStringLiteral("accountNicknameWidget"));
    MyTextField::Options options;
    options.controller = nickname_;
    options.maxLength = AccountRules::nicknameMaxLength;
    options.height = 48;
    field_ = new MyTextField(std::move(options), this);
    field_->setObjectName(QStringLiteral("nicknameField"));
    field_->setFixedWidth(fieldWidth);
    column()->addWidget(field_);
    ok_ = addOkButton(QStringLiteral("nicknameOk"));
    // Enter calls submit whatever state OK is in. While a request runs, the controller's gate
    // answers busy with an empty message, so nothing is sent and no toast appears.
    connect(field_, &MyTextField::submitted, this, &AccountNicknameWidget::submit);
    // The signal does not say which flow changed, so the nickname flow is asked for each time; a
    // running password or avatar request leaves OK enabled.
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        setOkEnabled(ok_, !controller_->gate().isRunning(AccountProfileController::nicknameFlow), [this] { submit(); });
    });
    setOkEnabled(ok_, true, [this] { submit(); });
    // Comes last because retranslate uses the rule, the field and the button, which must all exist
    // by now.
    retranslate();
}

void AccountNicknameWidget::retranslate()
{
    const auto& table = appTexts(this);
    rule_->setText(table.mine().nicknameMustLong());
    field_->input()->setPlaceholderText(table.mine().userNickname());
    ok_->setLabel(table.common().ok());
}

void AccountNicknameWidget::submit()
{
    const std::shared_ptr<AccountProfileController> controller = controller_;
    auto changing = controller->changeNickname(NicknameRequest {nickname_->text()});
    QCoro::connect(whenAlive(PageGuard {this}, std::move(changing), [this](const AccountOutcome& outcome) { toast(outcome); }),
        this, [] { });
}
