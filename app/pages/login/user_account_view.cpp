#include "app/pages/login/user_account_view.h"

#include "app/pages/nas_list/nas_list_view_model.h"
#include "app/pages/login/login_sdk.h"
#include "app/pages/login/login_widgets.h"
#include "app/pages/login/user_account_controller.h"
#include "nas_router/router.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/widgets/my_button.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/repository/user_repository.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

QWidget* inputRow(const QString& icon, MyTextField* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("accountInputRow"));
    row->setAttribute(Qt::WA_StyledBackground, true);
    row->setStyleSheet(QStringLiteral("#accountInputRow { border: 1px solid #DCDFE6; border-radius: 6px; }"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 4, 0);
    layout->setSpacing(6);
    layout->addWidget(new LoadAssetImage(icon, 18, 18, row));
    field->setParent(row);
    layout->addWidget(field, 1);
    return row;
}

MyTextField* inputField(TextController* text, const QString& hint, int maxLength, bool password)
{
    MyTextField::Options options;
    options.controller = text;
    options.hintText = hint;
    options.maxLength = maxLength;
    options.isPassword = password;
    options.height = 48;
    options.borderColor = QColor(Qt::transparent);
    return new MyTextField(options);
}

// The lower-case hexadecimal MD5 of the UTF-8 bytes, taken once.
QString md5Of(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Covers the window while a sign-in is under way; gone on every way out.
class BusyIndicator {
public:
    explicit BusyIndicator(const QWidget* context)
        : host_(DialogHost::of(context))
    {
        if (host_) {
            host_->showSpinner();
        }
    }
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;
    ~BusyIndicator()
    {
        if (host_ && host_->isSpinnerShowing()) {
            host_->closeTop();
        }
    }

private:
    QPointer<DialogHost> host_;
};

} // namespace

UserAccountView::UserAccountView(std::shared_ptr<LoginSdk> sdk, std::shared_ptr<UserAccountController> controller,
    QWidget* parent)
    : QWidget(parent)
    , sdk_(std::move(sdk))
    , controller_(std::move(controller))
{
    setObjectName(QStringLiteral("userAccountView"));
    const auto& table = nas_file_manager::t();
    username_ = inputField(controller_->usernameController, table.login().enterUsername(), 20, false);
    username_->setObjectName(QStringLiteral("accountUserName"));
    password_ = inputField(controller_->passwordController, table.mine().enterPassword(), 16, true);
    password_->setObjectName(QStringLiteral("accountPassword"));
    login_ = LoginWidgets::primaryButton(table.login().login(), [this] { login(); }, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(16);
    column->addWidget(inputRow(QStringLiteral("login/icon_register_user"), username_, this));
    column->addWidget(inputRow(QStringLiteral("login/icon_register_pwd"), password_, this));
    column->addSpacing(8);
    column->addWidget(login_);
    auto* links = new QHBoxLayout;
    links->addStretch(1);
    links->addWidget(LoginWidgets::linkButton(table.login().forgotPassword(),
        [this] {
            if (Router* router = Router::of(this)) {
                router->push(QStringLiteral("/accountResetPwd"));
            }
        },
        this));
    column->addLayout(links);
    column->addStretch(1);
}

QCoro::Task<> UserAccountView::login()
{
    const std::shared_ptr<LoginSdk> sdk = sdk_;
    const std::shared_ptr<UserAccountController> controller = controller_;
    if (!controller->validateUsernameAndPwd()) {
        sdk->toast(controller->getErrorValue());
        co_return;
    }
    const std::shared_ptr<UserRepository> users = sdk->users();
    if (!users) {
        Log::e(QStringLiteral("用户账号登录失败:") + QStringLiteral("no device library"));
        co_return;
    }
    const QString userName = controller->usernameController->text();
    const QString password = controller->passwordController->text();
    const QPointer<UserAccountView> guard(this);
    const BusyIndicator busy(this);
    try {
        NasUser::LoginOptions options;
        options.accountType = QStringLiteral("userName");
        QCoro::Task<SdkResponse<SdkUserInfoModel>> signingIn = users->login(userName, md5Of(password), options);
        const SdkResponse<SdkUserInfoModel> response = co_await std::move(signingIn);
        if (!guard) {
            co_return;
        }
        NasListViewModel::Services services;
        services.users = users;
        services.sdk = sdk;
        services.strategy = WorkerContext::current().instances().find<StrategyModel>();
        services.router = Router::of(this);
        NasListViewModel answers(std::move(services));
        answers.setUserNameAttempt(userName, password);
        auto reporting = answers.loginResponse(response);
        const bool accepted = co_await std::move(reporting);
        if (!guard) {
            co_return;
        }
        if (accepted) {
            SpUtil::putInt(loginModeKey, loginModeUserName);
            sdk->toast(nas_file_manager::t().login().success());
        }
    } catch (const std::exception& error) {
        Log::e(QStringLiteral("用户账号登录失败:") + QString::fromUtf8(error.what()));
    }
}
