#include "app/pages/nas_list/admin_phone_dialog.h"

#include "app/pages/nas_list/dialog_header.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QLabel>
#include <QVBoxLayout>

AdminPhoneDialog::AdminPhoneDialog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("adminPhoneDialog"));
    setFixedSize(boxWidth, boxHeight);
    styleDialogBox(this);
    const auto& login = nas_file_manager::t().login();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 20);
    column->addWidget(new DialogHeader(login.forgotPassword(), [this] { Q_EMIT closeRequested(); }, this));
    auto* text = new QLabel(login.resetPwdInAppSettings(), this);
    text->setObjectName(QStringLiteral("adminPhoneText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    column->addStretch(1);
    column->addWidget(text);
    column->addStretch(2);
}

void showAdminPhoneDialog(DialogHost* host)
{
    if (host == nullptr) {
        return;
    }
    host->show(QString(), [host] {
        auto* notice = new AdminPhoneDialog;
        // The notice has no tag: it is the topmost dialog while its icon can be clicked.
        QObject::connect(notice, &AdminPhoneDialog::closeRequested, notice, [host] { host->closeTop(); });
        return notice;
    });
}
