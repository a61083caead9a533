/*
 * Shows the actions for the selected messages and reports clicks as its own signals. The model's
 * selection decides which buttons are visible, through follow(); the texts come from
 * retranslate(), at the start and on each language change. The model is held by reference, so it
 * has to outlive this bar.
 */
#include "app/pages/wx_robot/wx_robot_function_widget.h"

#include "app/pages/wx_robot/wx_robot_view_model.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

WxRobotFunctionWidget::WxRobotFunctionWidget(WxRobotViewModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , move_(new QPushButton(this))
    , copy_(new QPushButton(this))
    , delete_(new QPushButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(15);
    // The calls below fix the order from left to right. Texts are not set here, since
    // retranslate() has to set them again later anyway.
    const auto setUp = [this, row](QPushButton* button, const char* icon, const char* name) {
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(100, 45);
        button->setIconSize(QSize(16, 16));
        button->setIcon(QIcon(AssetLoader::pixmap(QString::fromLatin1(icon), QSize(16, 16), devicePixelRatioF())));
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    };
    setUp(move_, "dialog/icon_dialog_move", "wxMove");
    setUp(copy_, "dialog/icon_dialog_copy", "wxCopy");
    setUp(delete_, "dialog/icon_dialog_delete", "wxDelete");
    // Keeps the buttons at the left. Hidden ones take no room, so Delete moves to the left edge
    // when it is alone; all three take 3 * 100 + 2 * 15 = 330.
    row->addStretch(1);
    connect(move_, &QPushButton::clicked, this, &WxRobotFunctionWidget::moveClicked);
    connect(copy_, &QPushButton::clicked, this, &WxRobotFunctionWidget::copyClicked);
    connect(delete_, &QPushButton::clicked, this, &WxRobotFunctionWidget::deleteClicked);
    connect(&model_.selectedL, &Observable::changed, this, &WxRobotFunctionWidget::follow);
    retranslate();
    follow();
}

void WxRobotFunctionWidget::follow()
{
    const bool any = !model_.selectedL.value().isEmpty();
    // With an empty selection the model is not asked at all, and the whole bar is blank.
    const bool canMoveOrCopy = any && model_.canMoveOrCopy();
    move_->setVisible(canMoveOrCopy);
    copy_->setVisible(canMoveOrCopy);
    delete_->setVisible(any);
}

void WxRobotFunctionWidget::retranslate()
{
    const auto& texts = appTexts(this);
    move_->setText(texts.common().move());
    copy_->setText(texts.common().copy());
    delete_->setText(texts.common().delete_());
}

void WxRobotFunctionWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
