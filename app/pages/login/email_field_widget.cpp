/*
 * Keeps a line edit, a clear button and a text controller in step. Typing goes from the input to
 * the controller, and outside changes come back from the controller to the input. Both paths
 * update the clear button.
 */
#include "app/pages/login/email_field_widget.h"

#include "app/pages/login/login_checks.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

EmailFieldWidget::EmailFieldWidget(TextController* controller, QWidget* parent)
    : QWidget(parent)
    , controller_(controller)
    , input_(new QLineEdit(this))
    , clear_(new QToolButton(this))
{
    setObjectName(QStringLiteral("emailField"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 6, 2);
    row->setSpacing(8);
    row->addWidget(new LoadAssetImage(QStringLiteral("login/icon_email"), 18, 18, this));
    input_->setObjectName(QStringLiteral("emailInput"));
    input_->setFrame(false);
    input_->setFixedHeight(44);
    input_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QFont font = input_->font();
    font.setPixelSize(14);
    input_->setFont(font);
    input_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    input_->setPlaceholderText(nas_file_manager::t().login().email());
    row->addWidget(input_, 1);
    clear_->setObjectName(QStringLiteral("emailClear"));
    clear_->setAutoRaise(true);
    clear_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("login/icon_clear"), QSize(16, 16), devicePixelRatioF())));
    clear_->setCursor(Qt::PointingHandCursor);
    row->addWidget(clear_);

    // The controller's present text is taken over first, since the connection only brings later
    // changes.
    if (controller_) {
        input_->setText(controller_->text());
        connect(controller_, &TextController::textChanged, this, [this](const QString& text) {
            // Typed text comes back here through the controller. Setting it again would move the
            // cursor to the end, so equal text is left alone.
            if (input_->text() != text) {
                input_->setText(text);
            }
            showClearButton(text);
        });
    }
    // textEdited fires for the user's edits but not for setText(), so a change coming from the
    // controller is not sent back to it.
    connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (controller_) {
            controller_->setText(text);
        }
        showClearButton(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        input_->clear();
        // Clearing the input in code emits no textEdited, so the controller has to be cleared here
        // as well.
        if (controller_) {
            controller_->clear();
        }
        showClearButton(QString());
    });
    showClearButton(input_->text());
}

void EmailFieldWidget::setFramed(bool framed)
{
    // A QWidget subclass needs this attribute to draw a style sheet's border; the name selector
    // keeps that border off the child widgets.
    setAttribute(Qt::WA_StyledBackground, framed);
    setStyleSheet(framed ? QStringLiteral("#emailField { border: 1px solid %1; border-radius: 6px; }")
                               .arg(cssColor(NasPalette::current().border))
                         : QString());
}

// No value means the input is acceptable. Empty text passes too, so a form that requires an
// address must check for that itself.
std::optional<QString> EmailFieldWidget::validate(const QString& value)
{
    if (!value.isEmpty() && !LoginChecks::isEmail(value)) {
        return nas_file_manager::t().login().enterValidEmail();
    }
    return std::nullopt;
}

void EmailFieldWidget::showClearButton(const QString& text)
{
    clear_->setVisible(!text.isEmpty());
}

// The placeholder is the only translated text held by the widget; validate() looks its text up at
// each call.
void EmailFieldWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        input_->setPlaceholderText(nas_file_manager::t().login().email());
    }
    QWidget::changeEvent(event);
}
