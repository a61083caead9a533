/*
 * Builds the menu's rows once in the constructor and lets retranslate fill in their texts, at once
 * and again on a language change or when the version arrives. A click on a row runs one of three
 * actions, and these share one order: copy what is needed out of the widget, close the menu, then
 * act on the copies. That order matters because closing takes this widget with it. The version
 * comes from an asynchronous read and is kept in a field, so later rewrites of the texts still
 * have it.
 */
#include "app/pages/mine/mine_menu_widget.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/mine_menu_rules.h"
#include "app/pages/mine/sign_out_flow.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/common_normal_dialog.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/i18n/strings.g.h"
#include "nas_core/shell/language_util.h"
#include "nas_core/shell/version_utils.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/util/sp_util.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 44;

// One row of the menu: an icon (when given), a label and, at the right, an optional second label.
QPushButton* menuRow(const QString& name, const QString& icon, QLabel*& label, QLabel** trailing, QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    auto* row = new QPushButton(parent);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setFixedHeight(rowHeight);
    row->setFlat(true);
    // The selector is the row's object name, so the style stays on this button and does not reach
    // the labels inside it. Each row therefore needs a name of its own.
    row->setStyleSheet(QStringLiteral("#%1 { border: none; border-radius: 6px; background: transparent; text-align: left; }"
                                      "#%1:hover, #%1:focus { background: %2; }")
            .arg(name, cssColor(palette.surfaceMuted)));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);
    if (!icon.isEmpty()) {
        auto* image = new LoadAssetImage(icon, 18, 18, row, palette.text);
        // The icon and the labels lie on top of the button and let mouse events through, so the
        // button itself gets hover and clicks across its whole width.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(image);
    }
    label = new QLabel(row);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    NasTextStyles::style(palette.text, 14).applyTo(label);
    layout->addWidget(label);
    // The stretch holds the label at the left and pushes the trailing label, made only when the
    // caller passes an address for it, to the right edge.
    layout->addStretch(1);
    if (trailing != nullptr) {
        *trailing = new QLabel(row);
        (*trailing)->setObjectName(QStringLiteral("mineMenuVersion"));
        (*trailing)->setAttribute(Qt::WA_TransparentForMouseEvents);
        NasTextStyles::style(palette.secondaryText, 12).applyTo(*trailing);
        layout->addWidget(*trailing);
    }
    return row;
}

} // namespace

MineMenuWidget::Services MineMenuWidget::defaultServices()
{
    // The version is handed over as a function, so the read starts when a menu calls it and not
    // here.
    return Services {UserRepository::instance(), [] { return VersionUtils::getAppVersion(); }};
}

MineMenuWidget::MineMenuWidget(const PageContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
{
    setObjectName(QStringLiteral("mineMenuWidget"));
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#mineMenuWidget { background: %1; border-radius: 10px; border: 1px solid %2; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);

    setting_ = menuRow(QStringLiteral("mineMenuSetting"), QStringLiteral("mine/icon_setting"), settingLabel_, nullptr, this);
    column->addWidget(setting_);
    connect(setting_, &QPushButton::clicked, this, &MineMenuWidget::openSettings);
    // Read as the menu is built: a user-name sign-in has no other device to switch to.
    if (MineMenuRules::showsSwitchRow(SpUtil::getInt(AccountSignInController::loginModeKey))) {
        // When this branch is skipped, switch_ and switchLabel_ stay null, which is why
        // retranslate checks the label first.
        switch_ = menuRow(QStringLiteral("mineMenuSwitch"), QStringLiteral("mine/icon_sync_account"), switchLabel_, nullptr, this);
        column->addWidget(switch_);
        connect(switch_, &QPushButton::clicked, this, &MineMenuWidget::switchAccount);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.divider)));
    column->addWidget(line);
    logout_ = menuRow(QStringLiteral("mineMenuLogout"), QString(), logoutLabel_, &version_, this);
    column->addWidget(logout_);
    connect(logout_, &QPushButton::clicked, this, &MineMenuWidget::askLogout);
    // The labels above must exist by now. With no version read yet, the version line shows just
    // "v".
    retranslate();

    if (services_.version) {
        auto reading = services_.version();
        // The menu can be closed before the version arrives, so the guard ties the handler to this
        // widget. For "0.1.0" the label then changes from "v" to "v0.1.0".
        QCoro::connect(whenAlive(PageGuard {this}, std::move(reading),
                           [this](const QString& version) {
                               versionText_ = version;
                               retranslate();
                           }),
            this, [] { });
    }
}

void MineMenuWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    settingLabel_->setText(mine.setting());
    if (switchLabel_ != nullptr) {
        switchLabel_->setText(mine.switch_account());
    }
    logoutLabel_->setText(mine.logOut());
    version_->setText(MineMenuRules::versionLine(versionText_));
}

void MineMenuWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MineMenuWidget::closeMenu() const
{
    // Without a host there is nothing to close, and openSettings and switchAccount still go on to
    // their routes.
    if (DialogHost* host = context_.dialogs) {
        host->close(tag);
    }
}

void MineMenuWidget::openSettings()
{
    // Taken before closeMenu, after which the fields must not be read. The QPointer turns null if
    // the router is destroyed meanwhile, and then nothing is opened.
    const QPointer<Router> router = context_.router;
    closeMenu();
    if (router) {
        router->push(MineMenuRules::settingRoute);
    }
}

void MineMenuWidget::switchAccount()
{
    const QPointer<Router> router = context_.router;
    // Record and language are read while the menu still exists. A missing repository counts the
    // same as a missing record: the device list still opens, with null phone and e-mail.
    const std::optional<SdkUserInfo> user = services_.users ? services_.users->userInfo() : std::nullopt;
    const QVariantMap arguments = MineMenuRules::switchArguments(user, LanguageUtil::getLanguageCode());
    closeMenu();
    // The device list registers the sign-in controller it works with.
    if (router) {
        router->push(MineMenuRules::deviceListRoute, arguments);
    }
}

void MineMenuWidget::askLogout()
{
    // What the dialog needs from the menu is copied first, the two texts included, because
    // appTexts works from this widget and the widget goes with closeMenu.
    const QPointer<Router> router = context_.router;
    const QPointer<DialogHost> host = context_.dialogs;
    const auto& mine = appTexts(this).mine();
    const QString title = mine.logOut();
    const QString text = mine.afterLoggingOut();
    closeMenu();
    // Without a host the question cannot be asked, so no sign-out happens either.
    if (!host) {
        return;
    }
    const auto& common = nas_core::t().common();
    host->show(DialogUtil::commonDialogTag, [&] {
        // Captures the two pointers and not this, because the menu is gone by the time the user
        // answers.
        return new CommonDialogBox(title, text, common.cancel(), common.ok(), [host, router](bool ok) {
            if (host) {
                host->close(DialogUtil::commonDialogTag);
            }
            // Both answers close the dialog. Cancel gives false and ends there; OK starts the
            // sign-out only after the close.
            if (ok) {
                SignOutFlow::run(router);
            }
        });
    });
}
