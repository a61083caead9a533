// The look of the local sign-in page: the column of the sign-in page's pieces, the language
// picker at the top right, and the texts again after a change of language.
#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/email_field_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/login_internal/login_internal_page_fields.h"
#include "app/pages/login_internal/login_internal_page_tabs.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace Fields = LoginInternalPageFields;

// The order here must match the order in which buildColumn() adds pages to views_ and the index
// arithmetic used when filling the form: user name if international, then phone, then email.
QStringList tabTitles(bool international)
{
    const auto& login = nas_file_manager::t().login();
    QStringList titles;
    if (international) {
        titles << login.accountLogin();
    }
    titles << login.phoneNumber() << login.email();
    return titles;
}

} // namespace

// Needs the text controllers, countryIsoCode_ and the answer of international() to be ready, since
// the fields are bound to them and the set of tabs is fixed here. It also stores the widgets that
// retranslate() later updates, so it has to run before that method can do anything.
QWidget* LoginInternalPage::buildColumn()
{
    const auto& login = nas_file_manager::t().login();
    const NasPalette& palette = NasPalette::current();
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("loginInternalColumn"));
    column->setFixedWidth(columnWidth);
    auto* form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(16);
    form->addWidget(buildHeader(column));

    addressField_ = Fields::textField(address_, login.enterIPAddress(), QStringLiteral("ip"), false);
    auto* history = Fields::iconButton(QStringLiteral("history"), QStringLiteral("login/ic_history"), 22, nullptr);
    history->setToolTip(nas_file_manager::t().file().recordOfHistory());
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. With `this` as the context object the connection ends together with the page.
    connect(history, &QToolButton::clicked, this, [this] { openHistory(); });
    LoginWidgets::clickOnEnter(history);
    form->addWidget(Fields::framed(QStringLiteral("ipRow"), QString(), addressField_, history, column));

    tabs_ = new LoginInternalPageTabs(tabTitles(international()), column);
    views_ = new QStackedWidget(column);
    // Built for both kinds of page because retranslate() and the Enter connections below use
    // userNameField_ without asking which kind it is.
    userNameField_ = Fields::textField(userName_, login.enterUsername(), QStringLiteral("username"), false);
    auto* userNameRow = Fields::framed(QStringLiteral("usernameRow"), QStringLiteral("login/icon_register_user"),
        userNameField_, nullptr, views_);
    phone_ = new LoginPhoneField(views_);
    phone_->setRegionCode(countryIsoCode_);
    emailField_ = new EmailFieldWidget(email_, views_);
    emailField_->setFramed(true);
    if (international()) {
        views_->addWidget(userNameRow);
    } else {
        // The row is a child of views_ but not one of its pages, so without this call it would
        // appear on top of them when the stack is shown.
        userNameRow->hide();
    }
    // Page numbers follow from the order of these calls: phone is 1 and email 2 after the user
    // name row, or 0 and 1 without it.
    views_->addWidget(phone_);
    views_->addWidget(emailField_);
    form->addWidget(tabs_);
    form->addWidget(views_);

    passwordField_ = Fields::textField(password_, login.inputPassword(), QStringLiteral("code"), true);
    form->addWidget(Fields::framed(QStringLiteral("codeRow"), QStringLiteral("login/icon_register_pwd"),
        passwordField_, nullptr, column));
    keyStoreNote_ = new QLabel(login.passwordNotRemembered(), column);
    keyStoreNote_->setObjectName(QStringLiteral("passwordNotRemembered"));
    keyStoreNote_->setWordWrap(true);
    keyStoreNote_->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(palette.quietText)));
    // A hidden label takes no room in the layout, so the form closes up until the note is needed.
    keyStoreNote_->hide();
    form->addWidget(keyStoreNote_);

    forgot_ = LoginWidgets::linkButton(login.forgotPassword(), [this] { openForgotPassword(); }, column);
    forgot_->setObjectName(QStringLiteral("forgotPassword"));
    form->addWidget(forgot_, 0, Qt::AlignRight);
    // `this->` is required: the local reference `login` to the texts hides the method of the same
    // name. The same holds for the Enter connections below.
    loginButton_ = LoginWidgets::primaryButton(login.login(), [this] { this->login(); }, column);
    loginButton_->setObjectName(QStringLiteral("login"));
    form->addWidget(loginButton_);
    discover_ = LoginWidgets::linkButton(login.discoverIPDevice(), [this] { openScan(); }, column);
    discover_->setObjectName(QStringLiteral("discoverIPDevice"));
    form->addWidget(discover_, 0, Qt::AlignHCenter);

    // Enter in any field of the form signs in.
    for (MyTextField* field : {addressField_, userNameField_, passwordField_}) {
        connect(field, &MyTextField::submitted, this, [this] { this->login(); });
    }
    // These two widgets hand out their inner line edits, so Enter arrives as returnPressed instead
    // of the kit field's submitted.
    for (QLineEdit* edit : {phone_->input(), emailField_->input()}) {
        connect(edit, &QLineEdit::returnPressed, this, [this] { this->login(); });
    }
    return column;
}

// Only the title is kept in a member, because it has to be translated again; the arrow is a symbol
// that reads the same in every language.
QWidget* LoginInternalPage::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 8);
    row->setSpacing(8);
    auto* back = new QToolButton(header);
    back->setObjectName(QStringLiteral("back"));
    back->setText(QStringLiteral("←"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    const QString strong = cssColor(NasPalette::current().strongText);
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 24px; color: %1; }").arg(strong));
    LoginWidgets::clickOnEnter(back);
    title_ = new QLabel(nas_file_manager::t().login().intranetLogin(), header);
    title_->setObjectName(QStringLiteral("title"));
    title_->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: %1;").arg(strong));
    row->addWidget(back);
    row->addWidget(title_);
    row->addStretch(1);
    connect(back, &QToolButton::clicked, this, [this] {
        // A page opened without a router has nowhere to go back to, so the click does nothing.
        if (context_.router != nullptr) {
            context_.router->back();
        }
    });
    return header;
}

// Replaces the texts in place instead of building the column again, so typed input, the selected
// tab and the connections survive a change of language. A translated text added to buildColumn()
// needs its counterpart here.
void LoginInternalPage::retranslate()
{
    const auto& login = nas_file_manager::t().login();
    title_->setText(login.intranetLogin());
    addressField_->input()->setPlaceholderText(login.enterIPAddress());
    userNameField_->input()->setPlaceholderText(login.enterUsername());
    passwordField_->input()->setPlaceholderText(login.inputPassword());
    const QStringList titles = tabTitles(international());
    // Both limits are checked because the titles are worked out afresh from international(), while
    // the number of tabs was fixed when the column was built.
    for (int index = 0; index < tabs_->count() && index < titles.size(); ++index) {
        tabs_->tab(index)->setText(titles.at(index));
    }
    keyStoreNote_->setText(login.passwordNotRemembered());
    forgot_->setLabel(login.forgotPassword());
    loginButton_->setLabel(login.login());
    discover_->setLabel(login.discoverIPDevice());
}

void LoginInternalPage::changeEvent(QEvent* event)
{
    // title_ is null until buildHeader() has run, so an earlier language change skips widgets that
    // do not exist yet. The base class gets the event in either case.
    if (event->type() == QEvent::LanguageChange && title_ != nullptr) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

// The picker is placed by hand and has to follow the page's width. language_ must be created
// before the first resize event arrives.
void LoginInternalPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Where the sign-in page has its language picker.
    language_->adjustSize();
    // The position depends on the picker's own width, hence the size adjustment first. On a page
    // 1000 wide, a picker of 120 starts at 810 and ends 70 pixels before the right edge.
    language_->move(width() - 70 - language_->width(), 45);
}
