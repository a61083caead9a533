/*
 * Builds the three entry forms of the creation dialog from shared parts and turns what was typed
 * into a request. OK and the Enter key both end in the base class's submit, which stops while a
 * creation is running or when the form's own check fails, and otherwise emits a signal for the
 * dialog to act on. The user-name form checks its input before that signal; the phone and e-mail
 * forms pass theirs on unchecked. Each constructor adds its widgets from top to bottom, so the
 * order of the calls is the order on screen, with the buttons last.
 */
#include "app/pages/mine/create_account_forms.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/user_account_controller.h"
#include "app/pages/mine/phone_code_form.h"
#include "app/util/app_texts.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/common_intl_phone_num_widget.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// ---- shared parts -------------------------------------------------------------------------

CreateAccountForm::CreateAccountForm(QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 8, 0, 0);
    column_->setSpacing(6);
    // Top alignment keeps the fields together under the edge instead of spreading them over spare
    // height.
    column_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
}

// The text controller stays the source of the value: forms read it in request() and keep the
// returned field for access to the widget. Enter in the field runs submit directly, without going
// through the OK button.
MyTextField* CreateAccountForm::addField(TextController* text, const QString& name, const QString& hint, bool password)
{
    MyTextField::Options options;
    options.controller = text;
    options.maxLength = fieldMaxLength;
    options.hintText = hint;
    options.isPassword = password;
    options.height = 42;
    options.borderColor = NasPalette::current().border;
    auto* field = new MyTextField(std::move(options), this);
    field->setObjectName(name);
    field->setFixedWidth(fieldWidth);
    // A hint longer than the field is cut short with an ellipsis: the whole of it on hover.
    if (QFontMetrics(field->font()).horizontalAdvance(hint) > fieldWidth - 2 * 12) {
        // The 2 * 12 is taken off the width for both sides, so a hint gets the tooltip once it
        // needs more than 472 - 24 = 448 pixels.
        field->setToolTip(hint);
    }
    connect(field, &MyTextField::submitted, this, &CreateAccountForm::submit);
    column_->addWidget(field);
    return field;
}

QLabel* CreateAccountForm::addNote(const QString& text)
{
    auto* note = new QLabel(text, this);
    note->setFixedWidth(fieldWidth);
    note->setAlignment(Qt::AlignRight);
    NasTextStyles::style(NasPalette::current().secondaryText, 12).applyTo(note);
    column_->addWidget(note);
    return note;
}

// The label starts hidden, and a hidden widget takes no room in the layout, so the fields below
// move down only when an error appears. Word wrap lets a long message grow downwards within the
// fixed width.
QLabel* CreateAccountForm::addError(const QString& name)
{
    auto* error = new QLabel(this);
    error->setObjectName(name);
    error->setFixedWidth(fieldWidth);
    error->setWordWrap(true);
    NasTextStyles::style(NasPalette::current().errorText, 12).applyTo(error);
    error->setVisible(false);
    column_->addWidget(error);
    return error;
}

// okButton() and cancelButton() return null until this has run, and setBusy uses the OK button
// without a test, so each form's constructor must call it.
void CreateAccountForm::addButtons()
{
    const auto& table = nas_file_manager::t();
    const NasPalette& palette = NasPalette::current();
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    MyButton::Options cancel;
    cancel.text = table.common().cancel();
    cancel.textColor = palette.text;
    cancel.side = ButtonSide {palette.border, 1.0};
    cancel.radius = 8;
    cancel.minWidth = 120;
    cancel.minHeight = 40;
    // Cancel is untouched by setBusy, so it still emits its signal while a creation runs.
    cancel.onPressed = [this] { Q_EMIT cancelRequested(); };
    cancel_ = new MyButton(std::move(cancel), this);
    cancel_->setObjectName(QStringLiteral("createCancel"));
    MyButton::Options ok;
    ok.text = table.common().ok();
    ok.textColor = palette.onAccent;
    ok.backgroundColor = palette.accent;
    ok.disabledTextColor = palette.onAccent;
    ok.disabledBackgroundColor = palette.accentDisabled;
    ok.radius = 8;
    ok.minWidth = 120;
    ok.minHeight = 40;
    ok.onPressed = [this] { submit(); };
    ok_ = new MyButton(std::move(ok), this);
    ok_->setObjectName(QStringLiteral("createOk"));
    row->addStretch(1);
    row->addWidget(cancel_);
    row->addWidget(ok_);
    row->addStretch(1);
    column_->addSpacing(14);
    column_->addLayout(row);
}

void CreateAccountForm::setBusy(bool busy)
{
    // Two barriers are set: the flag stops Enter in a field, which calls submit directly, and the
    // empty handler stops the OK button. Clearing busy has to install the handler again, or OK
    // would stay dead.
    busy_ = busy;
    ok_->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { submit(); }));
}

void CreateAccountForm::submit()
{
    // The busy flag is tested first, so a press during a creation neither runs the rules nor
    // raises a toast.
    if (busy_ || !checkBeforeSubmit()) {
        return;
    }
    Q_EMIT submitRequested();
}

// ---- user name ------------------------------------------------------------------------------

CreateUserNameForm::CreateUserNameForm(ControllerRegistry* registry, DialogHost* dialogs, QWidget* parent)
    : CreateAccountForm(parent)
    , registry_(registry)
    , dialogs_(dialogs)
    , rules_(std::make_shared<UserAccountController>())
    , remark_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("createUserNameForm"));
    if (registry_ != nullptr) {
        // An instance left under the tag by an earlier form is removed before this one is put in.
        // rules_ then takes what put returns, so form and registry share one object; this must
        // happen before the fields are bound to its text controllers below.
        registry_->remove<UserAccountController>(controllerTag);
        rules_ = registry_->put(rules_, controllerTag);
    }
    rules_->onInit();
    const auto& table = nas_file_manager::t();
    addNote(table.mine().usernameLengthCharacters());
    userName_ = addField(rules_->usernameController, QStringLiteral("createUserName"), table.login().enterUsername(), false);
    // Replaces the limit of 16 asked for in addField, so a name of 17 to 20 characters can be
    // typed and its length is left to the rules to judge.
    userName_->input()->setMaxLength(20);
    userNameError_ = addError(QStringLiteral("createUserNameError"));
    addNote(table.mine().pwdLengthCharacters());
    // The remark has its own text controller, outside the rules object, so validateAll does not
    // cover it.
    remarkField_ = addField(remark_, QStringLiteral("createRemark"), table.mine().enterRemark(), false);
    addNote(table.mine().pwdLengthCharacters());
    password_ = addField(rules_->passwordController, QStringLiteral("createPassword"), table.mine().enterPassword(), true);
    QLabel* passwordError = addError(QStringLiteral("createPasswordError"));
    confirm_ = addField(rules_->confirmController, QStringLiteral("createConfirm"), table.mine().enterConfirmPwd(), true);
    QLabel* confirmError = addError(QStringLiteral("createConfirmError"));
    addButtons();

    // Ties a label to one error value: the text is copied on each change and the label hides when
    // it is empty. The reference capture holds because the error itself is the sender, so the slot
    // cannot run after it is destroyed; the label as context ends the connection if the label goes
    // first.
    const auto follow = [this](ObservableValue<QString>& error, QLabel* label) {
        connect(&error, &Observable::changed, label, [&error, label] {
            label->setText(error.value());
            label->setVisible(!error.value().isEmpty());
        });
    };
    follow(rules_->usernameError, userNameError_);
    follow(rules_->passwordError, passwordError);
    follow(rules_->confirmError, confirmError);
}

CreateUserNameForm::~CreateUserNameForm()
{
    // Removes the entry only if it is still this form's own. If a second form is built before the
    // first is destroyed, it has already replaced the entry, and the first one's destructor must
    // leave it in place.
    if (registry_ != nullptr && registry_->find<UserAccountController>(controllerTag) == rules_) {
        registry_->remove<UserAccountController>(controllerTag);
    }
}

bool CreateUserNameForm::checkBeforeSubmit()
{
    // validateAll updates the error values, which reach the labels through the connections made in
    // the constructor; the toast then repeats the text from getErrorValue.
    if (rules_->validateAll()) {
        return true;
    }
    showQueuedToast(dialogs_, rules_->getErrorValue());
    return false;
}

NewAccountRequest CreateUserNameForm::request() const
{
    // Texts are passed on exactly as typed, confirmation included, because the controller runs the
    // rules again on the request.
    NewAccountRequest made;
    made.kind = NewAccountKind::userName;
    made.userName = rules_->usernameController->text();
    made.memo = remark_->text();
    made.password = rules_->passwordController->text();
    made.confirmation = rules_->confirmController->text();
    return made;
}

// ---- phone ----------------------------------------------------------------------------------

CreatePhoneForm::CreatePhoneForm(DialogHost* dialogs, QWidget* parent)
    : CreateAccountForm(parent)
    , number_(new TextController(QString(), this))
    , remark_(new TextController(QString(), this))
    , password_(new TextController(QString(), this))
    , confirm_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("createPhoneForm"));
    const auto& table = nas_file_manager::t();
    CommonIntlPhoneNumWidget::Options options;
    options.controller = number_;
    options.dialogs = dialogs;
    phone_ = new CommonIntlPhoneNumWidget(std::move(options), this);
    phone_->setObjectName(QStringLiteral("createPhone"));
    phone_->setFixedWidth(fieldWidth);
    phone_->input()->setPlaceholderText(table.login().enterPhoneNumber());
    column()->addSpacing(18);
    column()->addWidget(phone_);
    column()->addSpacing(12);
    remarkField_ = addField(remark_, QStringLiteral("createRemark"), table.mine().enterRemark(), false);
    column()->addSpacing(12);
    passwordField_ = addField(password_, QStringLiteral("createPassword"), table.login().password(), true);
    column()->addSpacing(12);
    confirmField_ = addField(confirm_, QStringLiteral("createConfirm"), table.mine().confirmPassword(), true);
    // Clicking the button, rather than calling submit, is needed because submit is private to the
    // base class. It also respects setBusy, which empties the button's handler. okButton() is
    // evaluated at the key press, so connecting before addButtons() is fine.
    connect(phone_->input(), &QLineEdit::returnPressed, this, [this] { okButton()->click(); });
    addButtons();
}

NewAccountRequest CreatePhoneForm::request() const
{
    NewAccountRequest made;
    made.kind = NewAccountKind::phone;
    // Number and country are taken together from the widget at this moment, so a country changed
    // after the digits were typed still counts.
    made.phone = phoneEntryOf(*phone_);
    made.memo = remark_->text();
    made.password = password_->text();
    made.confirmation = confirm_->text();
    return made;
}

// ---- e-mail ---------------------------------------------------------------------------------

CreateEmailForm::CreateEmailForm(QWidget* parent)
    : CreateAccountForm(parent)
    , address_(new TextController(QString(), this))
    , remark_(new TextController(QString(), this))
    , password_(new TextController(QString(), this))
    , confirm_(new TextController(QString(), this))
{
    setObjectName(QStringLiteral("createEmailForm"));
    const auto& table = nas_file_manager::t();
    email_ = new EmailFieldWidget(address_, this);
    email_->setObjectName(QStringLiteral("createEmail"));
    email_->setFramed(true);
    email_->setFixedWidth(fieldWidth);
    column()->addSpacing(18);
    column()->addWidget(email_);
    column()->addSpacing(12);
    remarkField_ = addField(remark_, QStringLiteral("createRemark"), table.mine().enterRemark(), false);
    column()->addSpacing(12);
    passwordField_ = addField(password_, QStringLiteral("createPassword"), table.login().password(), true);
    column()->addSpacing(12);
    confirmField_ = addField(confirm_, QStringLiteral("createConfirm"), table.mine().confirmPassword(), true);
    // Enter goes through the OK button as in the phone form, since the address box is not made by
    // addField and so lacks its connection to submit.
    connect(email_->input(), &QLineEdit::returnPressed, this, [this] { okButton()->click(); });
    addButtons();
}

NewAccountRequest CreateEmailForm::request() const
{
    NewAccountRequest made;
    made.kind = NewAccountKind::email;
    // The address goes out untrimmed and unchecked; the controller's refusal() is where it is
    // first judged.
    made.email = address_->text();
    made.memo = remark_->text();
    made.password = password_->text();
    made.confirmation = confirm_->text();
    return made;
}
