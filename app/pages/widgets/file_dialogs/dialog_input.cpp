/*
 * Runs password tries one at a time. The confirm button and the field's submitted signal both
 * enter confirm, which waits for tryPassword_ and turns the answer into closing, an error line or
 * no change. trying_ blocks a second try during the wait, and errorKey_ holds the error as a
 * translation key, empty for none, which retranslate turns into the visible line.
 */
#include "app/pages/widgets/file_dialogs/dialog_input.h"

#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 443;
constexpr int kHeight = 236;
constexpr int kButtonHeight = 48;
const QString kWrongPasswordKey = QStringLiteral("mine.incorrectPwd");
} // namespace

DialogInput::DialogInput(QString archivePath, FilePrompts::TryPassword tryPassword, std::function<void()> close,
    QWidget* parent)
    : DialogCard(kWidth, kHeight, 8, parent)
    , path_(std::move(archivePath))
    , tryPassword_(std::move(tryPassword))
    , close_(std::move(close))
    , password_(new TextController({}, this))
    , heading_(file_dialog_parts::label({}, this, 16, 500))
    , message_(file_dialog_parts::label({}, this, 14))
    , field_(nullptr)
    , error_(file_dialog_parts::label({}, this, 12))
    , cancel_(file_dialog_parts::outlinedButton({}, [this] {
        if (close_) {
            close_();
        }
    }, this, 80, kButtonHeight))
    , confirm_(file_dialog_parts::accentButton({}, [this] {
        auto confirming = confirm();
        Q_UNUSED(confirming)
    }, this, 80, kButtonHeight))
{
    setObjectName(QStringLiteral("dialogInput"));
    // field_ is built here because its options must be filled first. It works on password_, which
    // is why confirm reads the text from there and not from the field.
    MyTextField::Options o;
    o.controller = password_;
    o.isPassword = true;
    o.height = 40;
    o.keyName = QStringLiteral("pwd_name");
    field_ = new MyTextField(std::move(o), this);
    field_->setObjectName(QStringLiteral("pwd_name"));
    // Enter takes the same path as the button; if both come in quick succession, trying_ turns the
    // second away.
    connect(field_, &MyTextField::submitted, this, [this] {
        auto confirming = confirm();
        Q_UNUSED(confirming)
    });
    heading_->setObjectName(QStringLiteral("title"));
    heading_->setAlignment(Qt::AlignCenter);
    message_->setObjectName(QStringLiteral("message"));
    message_->setAlignment(Qt::AlignCenter);
    error_->setObjectName(QStringLiteral("error"));
    NasTextStyles::style(NasPalette::current().errorText, 12).applyTo(error_);
    error_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    column->addWidget(heading_);
    column->addWidget(message_);
    column->addWidget(field_);
    column->addWidget(error_);
    column->addStretch(1);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(cancel_, 1);
    row->addWidget(confirm_, 1);
    column->addLayout(row);
    retranslate();
}

// Meant for a non-empty key: both callers test errorKey_ first. A key without a text gives an
// empty string.
QString DialogInput::errorShown() const
{
    return appTexts(this)[errorKey_].text().value_or(QString());
}

QCoro::Task<> DialogInput::confirm()
{
    // Without a callback the button does nothing.
    if (trying_ || !tryPassword_) {
        co_return;
    }
    const PageGuard alive {this};
    // Set before the callback is called, since its task may run some way before it first waits.
    trying_ = true;
    auto trying = tryPassword_(password_->text());
    const FilePrompts::PasswordAnswer answer = co_await std::move(trying);
    // The card can be deleted while the answer is awaited, for instance by Cancel, and even
    // trying_ must not be touched then.
    if (!alive) {
        co_return;
    }
    // Cleared before the answer is handled, so that a refused password can be followed by another
    // try.
    trying_ = false;
    switch (answer) {
    // Closing comes last on this path: no member is used after it.
    case FilePrompts::PasswordAnswer::started:
        if (close_) {
            close_();
        }
        break;
    case FilePrompts::PasswordAnswer::wrongPassword:
        // Storing the key and refreshing all texts shows the line now and lets it follow a later
        // language change.
        errorKey_ = kWrongPasswordKey;
        retranslate();
        break;
    case FilePrompts::PasswordAnswer::stay:
        break;
    }
}

void DialogInput::retranslate()
{
    const auto& texts = appTexts(this);
    heading_->setText(texts.mine().needPwd());
    message_->setText(texts.mine().enterPassword());
    cancel_->setLabel(texts.common().cancel());
    confirm_->setLabel(texts.common().confirm());
    error_->setText(errorKey_.isEmpty() ? QString() : errorShown());
    // The label is hidden and not just emptied, so without an error it takes no room in the
    // column.
    error_->setVisible(!errorKey_.isEmpty());
}

void DialogInput::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    DialogCard::changeEvent(event);
}
