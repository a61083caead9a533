#include "app/pages/login_internal/login_internal_page.h"

#include "app/pages/login/login_checks.h"
#include "app/pages/login/login_forgot_pwd_widget.h"
#include "app/pages/login/login_phone_field.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login_internal/login_internal_page_busy.h"
#include "app/pages/login_internal/login_internal_page_tabs.h"
#include "app/pages/login_internal/login_internal_rules.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_core/widgets/translation_select.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/error/nas_error.h"
#include "nas_sdk/api/discovery/device_discovery_settings.h"
#include "nas_sdk/api/user/nas_user.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace LoginInternalRules;

// An item name no sign-in is kept under: reading it tells whether the key store answers at all.
const QString keyStoreProbe = LanLoginHistory::passwordPrefix;

QString textOf(const QString& key)
{
    return nas_file_manager::t()[key].text().value_or(key);
}

// The text form of a refused sign-in's data: the text the library kept for a value that is no
// user record, else the record as JSON.
QString dataTextOf(const SdkUserInfoModel& data)
{
    if (const SdkUserInfoError* error = data.error()) {
        return error->message;
    }
    return QString::fromStdString(data.toJson().dump());
}

} // namespace

LoginInternalPage::LoginInternalPage(const RouteContext& context, std::shared_ptr<LoginSdk> sdk,
    std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , keyStore_(std::move(keyStore))
    , history_(keyStore_)
    , router_(context.router)
    , address_(new TextController(QString(), this))
    , password_(new TextController(QString(), this))
    , email_(new TextController(QString(), this))
    , userName_(new TextController(QString(), this))
    , countryIsoCode_(LoginChecks::interfaceLanguage() == QLatin1String("zh") ? QStringLiteral("CN")
                                                                               : QStringLiteral("US"))
{
    setObjectName(QStringLiteral("loginInternalPage"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#loginInternalPage { background: white; }"));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginInternalScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("loginInternalContent"));
    content->setStyleSheet(QStringLiteral("#loginInternalContent { background: white; }"));
    // The column in the middle; lower than its height, the page scrolls.
    auto* middle = new QVBoxLayout(content);
    middle->setContentsMargins(20, 90, 20, 40);
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(buildColumn());
    centre->addStretch(1);
    middle->addStretch(1);
    middle->addLayout(centre);
    middle->addStretch(1);
    scroll->setWidget(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(scroll);

    language_ = new TranslationSelect(std::nullopt, this);
    language_->setObjectName(QStringLiteral("loginInternalLanguage"));
    language_->raise();

    const QPointer<LoginInternalPage> self(this);
    connect(tabs_, &LoginInternalPageTabs::currentChanged, this, [self](int index) {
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
    // Started once the page is made, so that whoever opened it sees the form being filled.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->checkKeyStore();
            self->reloadData();
        }
    });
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

bool LoginInternalPage::passwordNotRemembered() const
{
    return !keyStoreNote_->isHidden();
}

void LoginInternalPage::selectTab(int index)
{
    tabs_->setCurrentIndex(index);
    views_->setCurrentIndex(index);
}

QCoro::Task<> LoginInternalPage::checkKeyStore()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    const std::shared_ptr<SecureKeyStore> store = keyStore_;
    auto reading = store->read(keyStoreProbe);
    const auto answer = co_await std::move(reading);
    if (!alive) {
        co_return;
    }
    if (!answer.ok()) {
        Log::e(QStringLiteral("local sign-in: the secure key store does not answer: ") + answer.error().message);
        showPasswordNote();
    }
}

void LoginInternalPage::showPasswordNote()
{
    keyStoreNote_->show();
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
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    const QString address = address_->text();
    if (const auto failure = addressAndPasswordFailure(address, password_->text())) {
        sdk->toast(textOf(*failure));
        co_return;
    }
    const AccountKind kind = accountKindOf(international(), currentTab());
    QString account;
    QString sentName;
    switch (kind) {
    case AccountKind::userName:
        if (userName_->text().isEmpty()) {
            sdk->toast(nas_file_manager::t().login().enterUsername());
            co_return;
        }
        account = userName_->text();
        sentName = account;
        break;
    case AccountKind::phone:
        if (!LoginChecks::phoneCheck(*sdk, phone_->text(), countryIsoCode_)) {
            co_return;
        }
        sentName = fullPhone_.isEmpty() ? phone_->fullNumber() : fullPhone_;
        break;
    case AccountKind::email:
        if (!LoginChecks::isEmail(email_->text())) {
            sdk->toast(nas_file_manager::t().login().enterValidEmail());
            co_return;
        }
        sentName = email_->text();
        break;
    }
    SpUtil::putInt(QStringLiteral("loginMode"), loginModeOf(kind));
    const std::shared_ptr<UserRepository> users = sdk->users();
    if (!users) {
        Log::e(QStringLiteral("local sign-in: the device library is not started"));
        co_return;
    }
    busy_ = true;
    const LoginInternalPageBusy spinner(this);
    // The typed address on the HTTP port of devices on the local network.
    auto loadingSettings = DeviceDiscoverySettings::load();
    const auto settings = co_await std::move(loadingSettings);
    if (!alive) {
        co_return;
    }
    const QString server = (settings.ok() ? settings.value() : DeviceDiscoverySettings {}).deviceServer(address);
    NasUser::LoginOptions options;
    options.server = server; // the digest goes only to the typed or picked device
    auto signingIn = users->login(sentName, NasUser::md5sum(password_->text()), options);
    const auto reply = co_await std::move(signingIn);
    if (!alive) {
        co_return;
    }
    busy_ = false;
    if (reply.status && reply.data.userInfo() != nullptr) {
        auto probing = NasUser::isHomeNas(server);
        co_await std::move(probing);
        if (!alive) {
            co_return;
        }
        auto remembering = remember(account, sentName);
        const bool kept = co_await std::move(remembering);
        if (!alive) {
            co_return;
        }
        if (!kept) {
            showPasswordNote();
            sdk->toast(nas_file_manager::t().login().passwordNotRemembered());
        }
        emit loginEnded(true);
        if (router_) {
            // Closes this page; the spinner goes right after.
            router_->replaceAll(QStringLiteral("/home"));
        }
        co_return;
    }
    showFailure(reply.msg, dataTextOf(reply.data));
    emit loginEnded(false);
}

void LoginInternalPage::showFailure(const QString& msg, const QString& dataText)
{
    const NasError error = nasErrorFrom(msg);
    const auto text = failureText(msg, dataText, error == NasError::networkError, error != NasError::unknown);
    if (!text) {
        return;
    }
    if (text->literal) {
        // A status true without a user record has no msg: the table's text of an unknown code.
        sdk_->toast(text->key.isEmpty() ? ErrorExtension::getErrorCode(NasError::unknown) : text->key);
    } else {
        sdk_->toast(text->key.startsWith(QLatin1String("login.")) ? textOf(text->key)
                                                                   : ErrorExtension::getErrorCode(text->key));
    }
}

QCoro::Task<bool> LoginInternalPage::remember(const QString& account, const QString& sentName)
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
        Log::e(QStringLiteral("sign-in not fully remembered: ") + stored.error().toString());
        co_return false;
    }
    co_return true;
}
