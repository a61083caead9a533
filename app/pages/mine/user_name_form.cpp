/*
 * Builds a bordered single-line name field with an error label below it and adds both to the
 * caller's column layout. Typed text goes from the line edit into the rules controller, and the
 * controller's error value comes back to set the label's text and visibility. Return only emits
 * submitted(); nothing here checks the name at that moment, so the receiver has to consult rules()
 * itself.
 */
#include "app/pages/mine/user_name_form.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/account_tab_body.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/text_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

UserNameForm::UserNameForm(QVBoxLayout* column, QWidget* parent)
    : QObject(parent)
    , rules_(new UserAccountController(this))
{
    rules_->onInit();
    const NasPalette& palette = NasPalette::current();
    // The frame and label are children of `parent`, because this form is a QObject and not a
    // widget; the form is a child of the same `parent`.
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("accountInputField"));
    frame->setFixedSize(AccountTabBody::fieldWidth, fieldHeight);
    frame->setStyleSheet(QStringLiteral("#accountInputField { border: 1px solid %1; border-radius: 6px; background: %2; }"
                                        "#accountInputField QLineEdit { border: none; background: transparent; color: %3; }")
            .arg(cssColor(palette.border), cssColor(palette.surface), cssColor(palette.text)));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(QStringLiteral("login/icon_register_user"), 20, 20, frame, palette.secondaryText));
    input_ = new QLineEdit(frame);
    input_->setObjectName(QStringLiteral("userNameInput"));
    input_->setMaxLength(AccountRules::userNameMaxLength);
    row->addWidget(input_, 1);
    column->addWidget(frame);

    error_ = new QLabel(parent);
    error_->setObjectName(QStringLiteral("userNameError"));
    error_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(palette.errorText)));
    error_->setVisible(false);
    column->addWidget(error_);

    // textEdited reports only the user's edits, so text set from code through input() does not
    // reach the rules.
    connect(input_, &QLineEdit::textEdited, rules_->usernameController, &TextController::setText);
    connect(input_, &QLineEdit::returnPressed, this, &UserNameForm::submitted);
    // An empty error hides the label, and the layout then gives it no space.
    connect(&rules_->usernameError, &Observable::changed, error_, [this] {
        error_->setText(rules_->usernameError.value());
        error_->setVisible(!rules_->usernameError.value().isEmpty());
    });
}

QString UserNameForm::userName() const
{
    return input_->text();
}

void UserNameForm::setHint(const QString& hint)
{
    input_->setPlaceholderText(hint);
}
