#include "app/pages/nas_list/account_reset_fields.h"

#include "app/pages/login/user_account_controller.h"
#include "app/pages/nas_list/dialog_header.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/observable_value.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace AccountResetFields {

Toast defaultToast()
{
    return [](const QString& text) { showQueuedToast(text); };
}

void addLabelRow(QVBoxLayout* column, const QString& label, const QString& note, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* name = new QLabel(label, parent);
    name->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(cssColor(NasPalette::current().heading)));
    row->addWidget(name);
    row->addStretch(1);
    if (!note.isEmpty()) {
        auto* hint = new QLabel(note, parent);
        hint->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(NasPalette::current().quietText)));
        row->addWidget(hint);
    }
    column->addLayout(row);
}

MyTextField* addField(QVBoxLayout* column, TextController* text, const QString& icon, const QString& hint,
    int maxLength, bool password, const ObservableValue<QString>& error, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(icon, 20, 20, parent));
    MyTextField::Options options;
    options.controller = text;
    options.maxLength = maxLength;
    options.hintText = hint;
    options.isPassword = password;
    options.height = 45;
    auto* field = new MyTextField(std::move(options), parent);
    row->addWidget(field, 1);
    column->addLayout(row);
    auto* line = new QLabel(error.value(), parent);
    line->setObjectName(QStringLiteral("fieldError"));
    line->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(NasPalette::current().errorText)));
    line->setVisible(!error.value().isEmpty());
    QObject::connect(&error, &Observable::changed, line, [line, &error] {
        line->setText(error.value());
        line->setVisible(!error.value().isEmpty());
    });
    column->addWidget(line);
    return field;
}

QVBoxLayout* addColumnWithHeader(QWidget* dialog, const QString& title, std::function<void()> onClose)
{
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(30, 20, 30, 30);
    column->setSpacing(6);
    column->addWidget(new DialogHeader(title, std::move(onClose), dialog));
    return column;
}

MyButton* addResetButton(QVBoxLayout* column, const QString& text, std::function<void()> onPressed, QWidget* parent)
{
    MyButton::Options button;
    button.text = text;
    button.fontSize = 16;
    button.textColor = NasPalette::current().onAccent;
    button.backgroundColor = NasPalette::current().accent;
    button.onPressed = std::move(onPressed);
    auto* made = new MyButton(std::move(button), parent);
    made->setObjectName(QStringLiteral("resetButton"));
    column->addWidget(made);
    return made;
}

void addPasswordRows(QVBoxLayout* column, UserAccountController& controller, const QString& confirmNote, QWidget* parent)
{
    const auto& table = nas_file_manager::t();
    addLabelRow(column, table.login().password(), table.login().pwdLengthCharacters(), parent);
    addField(column, controller.passwordController, QStringLiteral("login/icon_register_pwd"), table.mine().enterPassword(),
        16, true, controller.passwordError, parent);
    addLabelRow(column, table.mine().confirmPassword(), confirmNote, parent);
    addField(column, controller.confirmController, QStringLiteral("login/icon_register_pwd"), table.login().enterPwdAgain(),
        16, true, controller.confirmError, parent);
}

} // namespace AccountResetFields
