/*
 * Builds a card with a password field between a heading and two buttons, and opens it on the
 * window's overlay. The text lives in a controller that the caller passes in, so the field and the
 * OK button work on the same object. Both buttons end in closeDialog(), which finds the card by
 * its tag; only OK calls the caller's function, and does so first.
 */
#include "nas_core/dialog/common_admin_pwd_verify_dialog.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {
void closeDialog()
{
    if (DialogHost* host = DialogHost::instance()) {
        host->close(CommonAdminPwdVerifyDialog::tag);
    }
}
} // namespace

CommonAdminPwdVerifyDialog::CommonAdminPwdVerifyDialog(TextController* controller,
    std::function<void(QString)> onConfirm, QWidget* parent)
    : DialogCard(343, 210, 8, parent)
    , controller_(controller)
    , field_(nullptr)
{
    setObjectName(QStringLiteral("adminPwdVerify"));
    const auto& t = nas_core::t();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The column sits in a scroll area, so content taller than the card can be scrolled instead of
    // being squeezed.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* heading = dialog_parts::title(t.mine().passwordChecking(), inner);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addWidget(dialog_parts::body(t.mine().adminPwdConfirm(), inner, Qt::AlignCenter));

    auto* line = new QHBoxLayout();
    line->addWidget(new QLabel(t.login().password(), inner));
    MyTextField::Options o;
    o.controller = controller;
    o.isPassword = true;
    o.hintText = t.mine().enterAminePassword();
    o.height = 40;
    o.keyName = QStringLiteral("phone_name");
    field_ = new MyTextField(std::move(o), inner);
    field_->setObjectName(QStringLiteral("phone_name"));
    line->addWidget(field_, 1);
    column->addLayout(line);

    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(dialog_parts::outlinedButton(t.common().cancel(), [] { closeDialog(); }, inner), 1);
    row->addWidget(dialog_parts::filledButton(t.common().ok(), [this, onConfirm = std::move(onConfirm)] {
        // The controller is held through a QPointer: if it was destroyed while the card was open,
        // the text reads as empty.
        const QString typed = controller_ != nullptr ? controller_->text() : QString();
        // Calling an empty std::function would throw, so a caller may leave it out.
        if (onConfirm) {
            onConfirm(typed);
        }
        closeDialog();
    }, inner), 1);
    column->addLayout(row);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
}

void CommonAdminPwdVerifyDialog::show(TextController* controller, std::function<void(QString)> onConfirm)
{
    if (DialogHost* host = DialogHost::instance()) {
        // Capturing by reference works because the host runs the builder before show() returns;
        // `onConfirm` is moved out, so the builder must not run twice.
        host->show(tag, [&] { return new CommonAdminPwdVerifyDialog(controller, std::move(onConfirm)); });
    }
}
