#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/base/nas_error.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using namespace LoginInternalRules;

QString textOf(const QString& key)
{
    return nas_file_manager::t()[key].text().value_or(key);
}

QLineEdit* field(const QString& name, const QString& hint, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(44);
    edit->setClearButtonEnabled(true);
    return edit;
}

QPushButton* link(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: #6476EE; border: none; }"));
    return button;
}

} // namespace

LoginInternalPage::LoginInternalPage(const RouteContext& context, std::shared_ptr<LoginSdk> sdk,
    std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , keyStore_(std::move(keyStore))
    , history_(keyStore_)
    , router_(context.router)
    , address_(nullptr)
    , userName_(nullptr)
    , phone_(nullptr)
    , email_(nullptr)
    , password_(nullptr)
    , tabs_(new QTabBar(this))
    , views_(new QStackedWidget(this))
    , keyStoreNote_(nullptr)
    , countryIsoCode_(LoginChecks::interfaceLanguage() == QLatin1String("zh") ? QStringLiteral("CN")
                                                                               : QStringLiteral("US"))
{
    setObjectName(QStringLiteral("loginInternalPage"));
    const auto& login = nas_file_manager::t().login();
    auto* outer = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    outer->addStretch(1);
    outer->addLayout(column);
    outer->addStretch(1);
    auto* inner = new QWidget(this);
    inner->setFixedWidth(440);
    column->addStretch(1);
    column->addWidget(inner);
    column->addStretch(1);
    auto* form = new QVBoxLayout(inner);
    form->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* back = link(QStringLiteral("back"), QStringLiteral("←"), inner);
    auto* title = new QLabel(login.intranetLogin(), inner);
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #333333;"));
    header->addWidget(back);
    header->addWidget(title);
    header->addStretch(1);
    form->addLayout(header);

    auto* addressRow = new QHBoxLayout;
    address_ = field(QStringLiteral("ip"), login.enterIPAddress(), inner);
    auto* historyButton = link(QStringLiteral("history"), QString(), inner);
    historyButton->setFixedSize(32, 32);
    (new LoadAssetImage(QStringLiteral("login/ic_history"), 24, 24, historyButton))->move(4, 4);
    addressRow->addWidget(address_, 1);
    addressRow->addWidget(historyButton);
    form->addLayout(addressRow);

    userName_ = field(QStringLiteral("username"), login.enterUsername(), views_);
    phone_ = new LoginPhoneField(views_);
    phone_->setRegionCode(countryIsoCode_);
    email_ = field(QStringLiteral("email"), login.enterValidEmail(), views_);
    if (international()) {
        tabs_->addTab(login.accountLogin());
        views_->addWidget(userName_);
    } else {
        userName_->hide();
    }
    tabs_->addTab(login.phoneNumber());
    tabs_->addTab(login.email());
    views_->addWidget(phone_);
    views_->addWidget(email_);
    form->addWidget(tabs_);
    form->addWidget(views_);

    password_ = field(QStringLiteral("code"), login.inputPassword(), inner);
    password_->setEchoMode(QLineEdit::Password);
    form->addWidget(password_);
    if (dynamic_cast<MissingKeyStore*>(keyStore_.get()) != nullptr) {
        keyStoreNote_ = new QLabel(login.passwordNotRemembered(), inner);
        keyStoreNote_->setObjectName(QStringLiteral("passwordNotRemembered"));
        keyStoreNote_->setWordWrap(true);
        keyStoreNote_->setStyleSheet(QStringLiteral("color: #919090; font-size: 12px;"));
        form->addWidget(keyStoreNote_);
    }
    auto* forgot = link(QStringLiteral("forgotPassword"), login.forgotPassword(), inner);
    form->addWidget(forgot, 0, Qt::AlignRight);
    auto* loginButton = new QPushButton(login.login(), inner);
    loginButton->setObjectName(QStringLiteral("login"));
    loginButton->setFixedHeight(48);
    loginButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 24px; "
                                              "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #6476EE, stop:1 #8A6CF0); }"));
    form->addWidget(loginButton);
    auto* discover = link(QStringLiteral("discoverIPDevice"), login.discoverIPDevice(), inner);
    form->addWidget(discover, 0, Qt::AlignHCenter);

    const QPointer<LoginInternalPage> self(this);
    connect(tabs_, &QTabBar::currentChanged, this, [self](int index) {
        if (self) {
            self->views_->setCurrentIndex(index);
        }
    });
    connect(phone_, &LoginPhoneField::numberChanged, this, [self](const QString& full) {
        if (self) {
            self->fullPhone_ = full;
        }
    });
    connect(phone_, &LoginPhoneField::countryChanged, this, [self](const QString& region) {
        if (self) {
            self->countryIsoCode_ = region;
        }
    });
    connect(back, &QPushButton::clicked, this, [self] {
        if (self && self->router_) {
            self->router_->back();
        }
    });
    connect(historyButton, &QPushButton::clicked, this, [self] {
        if (self) {
            self->openHistory();
        }
    });
    connect(discover, &QPushButton::clicked, this, [self] {
        if (self) {
            self->openScan();
        }
    });
    connect(forgot, &QPushButton::clicked, this, [self] {
        if (self) {
            self->openForgotPassword();
        }
    });
    connect(loginButton, &QPushButton::clicked, this, [self] {
        if (self) {
            self->login();
        }
    });
    reloadData();
}

LoginInternalPage::~LoginInternalPage() = default;

PageFactory LoginInternalPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        auto sdk = std::make_shared<LoginSdk>(LoginSdk::defaultServices());
        if (context.controllers != nullptr) {
            sdk = context.controllers->put(std::move(sdk));
        }
        return new LoginInternalPage(context, std::move(sdk), keyStoreOfWorker());
    };
}

bool LoginInternalPage::international() const
{
    return sdk_->region() == AppRegion::international;
}

int LoginInternalPage::currentTab() const
{
    return tabs_->currentIndex();
}

void LoginInternalPage::selectTab(int index)
{
    tabs_->setCurrentIndex(index);
    views_->setCurrentIndex(index);
}

QCoro::Task<> LoginInternalPage::reloadData()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto listing = history_.list();
    auto listed = co_await std::move(listing);
    if (!alive) {
        co_return;
    }
    if (!listed.ok() || listed.value().empty()) {
        emit filled();
        co_return;
    }
    auto setting = setData(listed.value().front().info);
    co_await std::move(setting);
}

QCoro::Task<> LoginInternalPage::setData(SdkLoginInfo entry)
{
    const LifeGuard::Ticket alive = guard_.ticket();
    if (entry.password.isEmpty()) {
        auto reading = keyStore_->read(entry.digest());
        const auto secret = co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        entry.password = secret.ok() ? secret.value().value_or(QString()) : QString();
    }
    address_->setText(entry.ip);
    nasSn_ = entry.nasSn;
    password_->setText(entry.password);
    const int phoneTab = international() ? 1 : 0;
    if (international() && !entry.account.isEmpty()) {
        userName_->setText(entry.account);
        phone_->input()->clear();
        selectTab(0);
    } else if (LoginChecks::isEmail(entry.username)) {
        email_->setText(entry.username);
        phone_->input()->clear();
        selectTab(phoneTab + 1);
    } else {
        email_->clear();
        fullPhone_ = entry.username;
        if (const auto parsed = parseInternational(entry.username)) {
            phone_->input()->setText(parsed->national);
        }
        if (!entry.countryISOCode.isEmpty()) {
            countryIsoCode_ = entry.countryISOCode;
            phone_->setRegionCode(countryIsoCode_);
        }
        selectTab(phoneTab);
    }
    emit filled();
}

void LoginInternalPage::applyScanResult(const QVariantMap& result)
{
    address_->setText(result.value(QStringLiteral("addr")).toString());
    nasSn_ = result.value(QStringLiteral("nasSn")).toString();
    const QString userName = result.value(QStringLiteral("username")).toString();
    const QString phone = result.value(QStringLiteral("phone")).toString();
    const QString email = result.value(QStringLiteral("email")).toString();
    const int phoneTab = international() ? 1 : 0;
    if (international() && !userName.isEmpty()) {
        userName_->setText(userName);
        password_->clear();
        phone_->input()->clear();
        email_->clear();
        selectTab(0);
    } else if (!phone.isEmpty()) {
        const QString real = formatPhone(phone);
        const auto parsed = parseInternational(real);
        if (parsed) {
            email_->clear();
            password_->clear();
            userName_->clear();
            fullPhone_ = real;
            countryIsoCode_ = parsed->isoCode;
            phone_->setRegionCode(countryIsoCode_);
            phone_->input()->setText(parsed->national);
            selectTab(phoneTab);
        }
    } else if (!email.isEmpty()) {
        email_->setText(email);
        password_->clear();
        phone_->input()->clear();
        userName_->clear();
        selectTab(phoneTab + 1);
    }
    emit filled();
}

QCoro::Task<> LoginInternalPage::openHistory()
{
    if (!router_) {
        co_return;
    }
    const QPointer<LoginInternalPage> self(this);
    QFuture<QVariant> closing = router_->push(QStringLiteral("/loginInternalHistory"));
    const QVariant answer = co_await std::move(closing);
    if (!self || !answer.canConvert<SdkLoginInfo>()) {
        co_return;
    }
    self->setData(answer.value<SdkLoginInfo>());
}

QCoro::Task<> LoginInternalPage::openScan()
{
    if (!router_) {
        co_return;
    }
    const QPointer<LoginInternalPage> self(this);
    QFuture<QVariant> closing = router_->push(QStringLiteral("/loginInternalScan"));
    const QVariant answer = co_await std::move(closing);
    if (!self || answer.typeId() != QMetaType::QVariantMap) {
        co_return;
    }
    self->applyScanResult(answer.toMap());
}

void LoginInternalPage::openForgotPassword()
{
    if (international() && currentTab() == 0) {
        if (router_) {
            router_->push(QStringLiteral("/accountResetPwd"));
        }
        return;
    }
    LoginForgotPwdWidget::show(sdk_, router_, email_->text());
}

QCoro::Task<> LoginInternalPage::login()
{
    if (busy_) {
        co_return;
    }
    const LifeGuard::Ticket alive = guard_.ticket();
    const QString address = address_->text();
    if (const auto failure = addressAndPasswordFailure(address, password_->text())) {
        sdk_->toast(textOf(*failure));
        co_return;
    }
    const AccountKind kind = accountKindOf(international(), currentTab());
    QString account;
    QString sentName;
    switch (kind) {
    case AccountKind::userName:
        if (userName_->text().isEmpty()) {
            sdk_->toast(nas_file_manager::t().login().enterUsername());
            co_return;
        }
        account = userName_->text();
        sentName = account;
        break;
    case AccountKind::phone:
        if (!LoginChecks::phoneCheck(*sdk_, phone_->text(), countryIsoCode_)) {
            co_return;
        }
        sentName = fullPhone_.isEmpty() ? phone_->fullNumber() : fullPhone_;
        break;
    case AccountKind::email:
        if (!LoginChecks::isEmail(email_->text())) {
            sdk_->toast(nas_file_manager::t().login().enterValidEmail());
            co_return;
        }
        sentName = email_->text();
        break;
    }
    SpUtil::putInt(QStringLiteral("loginMode"), loginModeOf(kind));
    if (!sdk_->users()) {
        co_return;
    }
    busy_ = true;
    NasUser::LoginOptions options;
    options.server = address; // the digest goes only to the typed or picked device
    auto signingIn = sdk_->users()->login(sentName, NasUser::md5sum(password_->text()), options);
    const auto reply = co_await std::move(signingIn);
    if (!alive) {
        co_return;
    }
    busy_ = false;
    if (reply.status) {
        auto probing = NasUser::isHomeNas(address);
        co_await std::move(probing);
        if (!alive) {
            co_return;
        }
        auto remembering = remember(account, sentName);
        co_await std::move(remembering);
        if (!alive) {
            co_return;
        }
        emit loginEnded(true);
        if (router_) {
            router_->replaceAll(QStringLiteral("/home"));
        }
        co_return;
    }
    const NasError error = nasErrorFrom(reply.msg);
    const auto text = failureText(reply.msg, QString(), error == NasError::networkError, error != NasError::unknown);
    if (text) {
        sdk_->toast(text->literal ? text->key : (text->key.startsWith(QLatin1String("login."))
                                                        ? textOf(text->key)
                                                        : ErrorExtension::getErrorCode(text->key)));
    }
    emit loginEnded(false);
}

QCoro::Task<> LoginInternalPage::remember(const QString& account, const QString& sentName)
{
    SdkLoginInfo info;
    info.ip = address_->text();
    info.account = account;
    info.username = sentName;
    info.password = password_->text();
    info.timestamp = WorkerContext::current().clock().nowMs();
    info.nasSn = nasSn_;
    info.countryISOCode = countryIsoCode_;
    auto remembering = history_.remember(std::move(info));
    const auto stored = co_await std::move(remembering);
    if (!stored.ok()) {
        Log::e(QStringLiteral("sign-in not remembered: ") + stored.error().toString());
    }
}
