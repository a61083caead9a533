#include "app/pages/nas_list/dialog_header.h"

#include "app/pages/login/login_widgets.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

DialogHeader::DialogHeader(const QString& title, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;")
                             .arg(cssColor(NasPalette::current().heading)));
    row->addWidget(label, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(24, 24);
    LoginWidgets::clickOnEnter(close);
    auto* icon = new LoadAssetImage(QStringLiteral("login/icon_close_forgot_pwd"), 16, 16, close);
    icon->move(4, 4);
    connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose) {
            onClose();
        }
    });
    row->addWidget(close);
}

void styleDialogBox(QWidget* box)
{
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                           .arg(box->objectName(), cssColor(NasPalette::current().surface)));
}
