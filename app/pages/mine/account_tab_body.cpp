/*
 * Gives the account tabs their common column, text lines, OK button, code field, spinner and
 * toasts. Subclasses add their parts from top to bottom with the add methods and put the words
 * into them in retranslate. That method runs again on a language change and on every show, so it
 * must be repeatable and must find its widgets already made. Dialogs and toasts go through the
 * host in context_.
 */
#include "app/pages/mine/account_tab_body.h"

#include "app/pages/mine/account_flow_types.h"
#include "app/pages/mine/account_rules.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

AccountTabBody::AccountTabBody(AccountTabContext context, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(40, 32, 40, 24);
    column_->setSpacing(16);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
}

void AccountTabBody::showRecord(const SdkUserInfo& /*user*/) { }

void AccountTabBody::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void AccountTabBody::showEvent(QShowEvent* event)
{
    // The base constructor cannot reach a subclass's retranslate, so showing the tab is where the
    // base makes sure that its texts are current.
    retranslate();
    QWidget::showEvent(event);
}

// Usable in a subclass's initializer list, because the column is complete once the base is
// constructed; the order of the calls is the order on screen.
QLabel* AccountTabBody::addText(const QString& name, int pixelSize, bool quiet)
{
    const NasPalette& palette = NasPalette::current();
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NasTextStyles::style(quiet ? palette.secondaryText : palette.text, pixelSize).applyTo(label);
    column_->addWidget(label);
    return label;
}

MyButton* AccountTabBody::addOkButton(const QString& name)
{
    MyButton::Options options;
    // A first label only; a subclass can replace it in retranslate.
    options.text = nas_file_manager::t().common().ok();
    options.fontSize = 16;
    options.minWidth = buttonWidth;
    options.minHeight = buttonHeight;
    options.radius = 8;
    // A button that waits for a code is the pale form of the accent, its label still white.
    const NasPalette& palette = NasPalette::current();
    QColor pale = palette.accent;
    pale.setAlphaF(0.4F);
    options.disabledTextColor = palette.onAccent;
    options.disabledBackgroundColor = pale;
    auto* button = new MyButton(std::move(options), this);
    button->setObjectName(name);
    button->setFixedSize(buttonWidth, buttonHeight);
    column_->addSpacing(8);
    column_->addWidget(button);
    return button;
}

// Colours, cursor and action change together. Each call replaces the earlier action, and disabling
// puts an empty one in its place, so a caller must pass the action again when it enables the
// button.
void AccountTabBody::setOkEnabled(MyButton* button, bool enabled, std::function<void()> onPressed)
{
    const NasPalette& palette = NasPalette::current();
    if (enabled) {
        button->setColors(palette.onAccent, palette.accent, std::nullopt);
        button->setCursor(Qt::PointingHandCursor);
        button->setOnPressed(std::move(onPressed));
    } else {
        button->setColors(palette.onAccent, palette.accentDisabled, std::nullopt);
        button->setCursor(Qt::ForbiddenCursor);
        button->setOnPressed({});
    }
}

MyTextField* AccountTabBody::addCodeField(TextController* code, std::function<QCoro::Task<bool>()> getCode,
    std::function<void(VCodeStatus)> onStatus)
{
    MyTextField::Options options;
    options.controller = code;
    options.maxLength = AccountRules::codeMaxLength;
    options.keyboardType = KeyboardType::number;
    options.hintText = nas_file_manager::t().login().smsInput();
    options.height = 48;
    // The field gets the request for a code and the status listener as callbacks, so the tab
    // decides how a code is asked for and what follows from it.
    options.getVCode = std::move(getCode);
    options.onVCodeStatus = std::move(onStatus);
    auto* field = new MyTextField(std::move(options), this);
    field->setObjectName(QStringLiteral("accountCodeField"));
    field->setFixedWidth(fieldWidth);
    column_->addWidget(field);
    return field;
}

void AccountTabBody::showSpinner() const
{
    if (DialogHost* host = context_.page.dialogs) {
        host->showSpinner();
    }
}

void AccountTabBody::closeSpinner() const
{
    // closeTop takes whatever is on top, so without the spinner test a second call could close a
    // dialog that has nothing to do with the request.
    if (DialogHost* host = context_.page.dialogs; host != nullptr && host->isSpinnerShowing()) {
        host->closeTop();
    }
}

void AccountTabBody::toast(const AccountOutcome& outcome) const
{
    // The outcome brings its own display time: 1500 ms unless the controller set another, such as
    // 2000 ms for an avatar that is too big.
    toast(outcome.message, outcome.toastTime);
}

void AccountTabBody::toast(const QString& message, std::chrono::milliseconds time) const
{
    // An empty message is how an outcome asks for silence, as busy does, so it must not bring up a
    // blank toast.
    if (!message.isEmpty()) {
        showQueuedToast(context_.page.dialogs, message, time);
    }
}
