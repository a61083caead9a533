/*
 * Builds the masked password fields with their labels in a grid and sends their contents to the
 * shared controller's password flow. OK and Enter in a field both go through submit, and the
 * controller's gate decides whether OK is enabled while that flow runs. The outcome comes back as
 * a toast, and success also empties the fields. showRecord keeps the account name in a field, so
 * retranslate can write the account line again in another language.
 */
#include "app/pages/mine/password_changed_widget.h"

#include "app/pages/mine/account_profile_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/util/app_texts.h"
#include "app/util/label_text.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/repository/user_repository.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PasswordChangedWidget::PasswordChangedWidget(AccountTabContext context,
    std::shared_ptr<AccountProfileController> controller, QWidget* parent)
    : AccountTabBody(std::move(context), parent)
    , controller_(std::move(controller))
    , account_(addText(QStringLiteral("passwordAccountLine"), 14))
{
    setObjectName(QStringLiteral("passwordChangedWidget"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    const NasPalette& palette = NasPalette::current();
    // Each round makes one grid row, and the index ties its text, label and field together;
    // retranslate uses the same row numbers for the wording.
    for (std::size_t row = 0; row < texts_.size(); ++row) {
        texts_[row] = new TextController(QString(), this);
        labels_[row] = new QLabel(this);
        NasTextStyles::style(palette.text, 14).applyTo(labels_[row]);
        labels_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        MyTextField::Options options;
        options.controller = texts_[row];
        options.maxLength = AccountRules::passwordMaxLength;
        options.isPassword = true;
        options.height = 40;
        fields_[row] = new MyTextField(std::move(options), this);
        fields_[row]->setObjectName(QStringLiteral("passwordField%1").arg(row));
        fields_[row]->setFixedWidth(fieldWidth);
        connect(fields_[row], &MyTextField::submitted, this, &PasswordChangedWidget::submit);
        grid->addWidget(labels_[row], static_cast<int>(row), 0);
        grid->addWidget(fields_[row], static_cast<int>(row), 1);
    }
    // The empty third column takes the spare width and keeps labels and fields together at the
    // left.
    grid->setColumnStretch(2, 1);
    column()->addLayout(grid);
    ok_ = addOkButton(QStringLiteral("passwordOk"));
    // The handler asks the gate about the password flow each time, so a change that comes from
    // another flow does not lock OK.
    connect(&controller_->gate(), &AccountFlowGate::changed, this, [this] {
        setOkEnabled(ok_, !controller_->gate().isRunning(AccountProfileController::passwordFlow), [this] { submit(); });
    });
    setOkEnabled(ok_, true, [this] { submit(); });
    // The parameter of the same name was moved into the base class, so the stored context has to
    // be read through this->.
    if (const auto& users = this->context().users; users && users->userInfo()) {
        // showRecord runs retranslate as well, so the widgets that one writes to, ok_ included,
        // must exist by now.
        showRecord(*users->userInfo());
    }
    // Needed when there is no record: showRecord was not called then, and the labels would still
    // be blank.
    retranslate();
}

void PasswordChangedWidget::showRecord(const SdkUserInfo& user)
{
    // The phone name comes first; the e-mail stands in only when that is empty.
    name_ = user.phoneName.isEmpty() ? user.email : user.phoneName;
    retranslate();
}

void PasswordChangedWidget::retranslate()
{
    const auto& table = appTexts(this);
    const auto& mine = table.mine();
    const QString blanks = QStringLiteral("    ");
    account_->setText(blanks + label_text::withColon(mine.account(), table) + blanks + AccountRules::visibleName(name_));
    const std::array<QString, 3> labels {mine.oldPassword(), mine.newPassword(), mine.confirmPassword()};
    // Both arrays follow the grid rows: old password, new password, confirmation. The first hint
    // joins two texts with a space.
    const std::array<QString, 3> hints {mine.oldPassword() + QLatin1Char(' ') + mine.noPasswordSet(), mine.passwordLength(),
        mine.confirmPassword()};
    for (std::size_t row = 0; row < labels.size(); ++row) {
        labels_[row]->setText(label_text::withColon(labels[row], table));
        fields_[row]->input()->setPlaceholderText(hints[row]);
    }
    ok_->setLabel(table.common().ok());
}

void PasswordChangedWidget::submit()
{
    // This extra share keeps the controller alive through the call, even if the widget's own share
    // is released meanwhile.
    const std::shared_ptr<AccountProfileController> controller = controller_;
    auto changing = controller->changePassword(PasswordChangeRequest {current()->text(), next()->text(), confirmation()->text()});
    // The answer may come after the tab is gone, so the guard ties the handler, which uses the
    // widget's fields, to the widget's lifetime.
    QCoro::connect(whenAlive(PageGuard {this}, std::move(changing),
                       [this](const AccountOutcome& outcome) {
                           toast(outcome);
                           // After any other outcome the entries stay, so the user can correct
                           // them and submit again.
                           if (outcome.isDone()) {
                               for (TextController* text : texts_) {
                                   text->clear();
                               }
                           }
                       }),
        this, [] { });
}
