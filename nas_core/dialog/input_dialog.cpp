/*
 * Lays out the password dialog on a DialogCard: heading, message, one or two password boxes and a
 * row with cancel and confirm. It neither checks the texts nor closes itself; both are left to the
 * callbacks in Params, which receive the dialog and, on confirm, the two texts.
 */
#include "nas_core/dialog/input_dialog.h"

#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {
MyTextField* passwordBox(TextController* text, const QString& hint, const QString& key, QWidget* parent)
{
    MyTextField::Options o;
    o.controller = text;
    o.hintText = hint;
    o.isPassword = true;
    o.height = 40;
    o.keyName = key;
    auto* field = new MyTextField(std::move(o), parent);
    field->setObjectName(key);
    return field;
}
} // namespace

// The height is chosen from params before the move into params_ empties it: 236, or 276 to make
// room for the second 40-high box. The members are initialised in declaration order, and first_
// must stay after params_ and firstText_, which it uses.
InputDialog::InputDialog(Params params, QWidget* parent)
    : DialogCard(443, params.doubleInput ? 276 : 236, 8, parent)
    , params_(std::move(params))
    , firstText_(new TextController({}, this))
    , secondText_(new TextController({}, this))
    , first_(passwordBox(firstText_, params_.hint, QStringLiteral("pwd_name"), this))
{
    setObjectName(QStringLiteral("inputDialog"));
    const auto& common = nas_core::t().common();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* heading = dialog_parts::title(params_.title, this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addWidget(dialog_parts::body(params_.message, this, Qt::AlignCenter));
    column->addWidget(first_);
    // In single mode second_ stays null, so confirmField() may return null. secondText_ exists
    // either way, and confirm then passes its empty text.
    if (params_.doubleInput) {
        second_ = passwordBox(secondText_, params_.confirmHint.value_or(QString()), QStringLiteral("pwd_confirm"), this);
        column->addSpacing(-2);
        column->addWidget(second_);
    }
    // Takes up the spare height, keeping the buttons at the bottom of the fixed-height card.
    column->addStretch(1);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(dialog_parts::outlinedButton(common.cancel(), [this] {
        if (params_.onCancel) {
            params_.onCancel(this);
        }
    }, this), 1);
    row->addWidget(dialog_parts::filledButton(params_.confirmText.value_or(common.complete()), [this] {
        if (params_.onConfirm) {
            // Closing may destroy params_ and the function in it, so a copy is what runs.
            const auto confirm = params_.onConfirm; // may close this dialog
            confirm(this, firstText_->text(), secondText_->text());
        }
    }, this), 1);
    column->addLayout(row);
}
