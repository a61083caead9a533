/*
 * Builds the widgets of the page and ties them to a SambaSdk controller held by shared pointer.
 * Clicks go to the controller as coroutine calls, and what they change comes back along two paths.
 * The controller's observable values trigger follow(), which repaints the switch, the password
 * button and the addresses, while the SambaOutcome of a call goes to show() for its toast and
 * reminder. The constructor makes the widgets first, then the connections and texts, and sends its
 * two requests last. Operations begun by a click may finish after the page is gone, so their
 * callbacks test a PageGuard before touching it.
 */
#include "app/pages/setting/share/samba_route_page.h"

#include "app/pages/setting/share/flag_switch.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/dialog_util.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace samba_route {

namespace {

// The link is made without a caption. retranslate() fills in the text of the links listed in
// copyLinks_, so a link left out of that list would stay blank.
QPushButton* copyLink(QWidget* parent, const QString& name)
{
    auto* link = new QPushButton(parent);
    link->setObjectName(name);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("border: none; color: %1;").arg(cssColor(NasPalette::current().accent)));
    return link;
}

} // namespace

SambaPage::SambaPage(const PageContext& context, std::shared_ptr<SambaSdk> sdk, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , sdk_(std::move(sdk))
    , title_(new QLabel(this))
    , password_(new QPushButton(this))
    , switch_(new FlagSwitch(this))
    , lines_(new QLabel(this))
    , port_(new QLabel(this))
    , user_(new QLabel(this))
    , windows_(new QLabel(this))
    , mac_(new QLabel(this))
    , note_(new QLabel(this))
    , command_(new QLabel(this))
{
    setObjectName(QStringLiteral("sambaRoutePage"));
    setMinimumSize(1080, 400);
    const NasPalette& palette = NasPalette::current();
    // A QWidget subclass does not paint a style sheet background unless this attribute is set. The
    // rule below selects by object name, so the colour does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#sambaRoutePage { background: %1; }").arg(cssColor(palette.surface)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 16, 32, 24);
    column->setSpacing(12);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("sambaRouteBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_left"), QSize(20, 20), devicePixelRatioF(),
        palette.heading)));
    back->setIconSize(QSize(20, 20));
    back->setFixedSize(32, 32);
    connect(back, &QToolButton::clicked, this, [this] {
        // A context without a router is allowed; the back button then does nothing.
        if (context_.router != nullptr) {
            context_.router->back();
        }
    });
    column->addWidget(back, 0, Qt::AlignLeft);
    auto* head = new QHBoxLayout;
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    head->addWidget(title_);
    head->addStretch(1);
    password_->setObjectName(QStringLiteral("sambaRoutePassword"));
    password_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 6px 14px;")
            .arg(cssColor(palette.accent), cssColor(palette.onAccent)));
    head->addWidget(password_);
    column->addLayout(head);
    auto* switchRow = new QHBoxLayout;
    switchRow->addWidget(new QLabel(QStringLiteral("Samba"), this));
    switchRow->addWidget(switch_);
    switchRow->addStretch(1);
    column->addLayout(switchRow);
    lines_->setWordWrap(true);
    column->addWidget(lines_);
    column->addWidget(port_);
    auto* grid = new QGridLayout;
    int row = 0;
    // One pass makes one row, label on the left and link on the right. The string serves both as
    // the link's object name and as the key by which the click handler picks its text, so renaming
    // it here means renaming it in the handler too.
    for (auto [label, copy] : {std::pair {user_, QStringLiteral("copyUserName")}, std::pair {windows_, QStringLiteral("copyWindows")},
             std::pair {mac_, QStringLiteral("copyMac")}, std::pair {command_, QStringLiteral("copyCommand")}}) {
        grid->addWidget(label, row, 0);
        QPushButton* link = copyLink(this, copy);
        copyLinks_.append(link);
        grid->addWidget(link, row, 1);
        connect(link, &QPushButton::clicked, this, [this, copy] {
            // Inside the handler "copy" is the captured name and hides the method, hence
            // this->copy. The texts are read at the click, so an address that arrived after
            // construction is the one copied. A name without a branch of its own ends in the cache
            // command.
            if (copy == QStringLiteral("copyUserName")) {
                this->copy(sdk_->userName());
            } else if (copy == QStringLiteral("copyWindows")) {
                this->copy(sdk_->windowsSambaUrl.value());
            } else if (copy == QStringLiteral("copyMac")) {
                this->copy(sdk_->macSambaUrl.value());
            } else {
                this->copy(QString::fromLatin1(SambaSdk::cacheCommand));
            }
        });
        // The note takes a row of its own below the Mac address. The rows come out as user 0,
        // Windows 1, Mac 2, note 3 and command 4.
        if (label == mac_) {
            ++row;
            grid->addWidget(note_, row, 0);
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    column->addLayout(grid);
    column->addStretch(1);
    // askSwitch() does not move the switch itself; follow() sets it from isStart, so it shows the
    // controller's state and not the wish of the user.
    connect(switch_, &FlagSwitch::asked, this, &SambaPage::askSwitch);
    connect(password_, &QPushButton::clicked, this, &SambaPage::pressPassword);
    // One slot serves all four values because follow() reads them afresh and needs no argument.
    // The connections come before the requests below, so no change made by an answer is missed.
    for (Observable* value : std::initializer_list<Observable*> {&sdk_->isStart, &sdk_->isAccountStart, &sdk_->windowsSambaUrl, &sdk_->macSambaUrl}) {
        connect(value, &Observable::changed, this, &SambaPage::follow);
    }
    retranslate();
    // The task is dropped, not awaited. QCoro tasks start running when they are made and go on
    // after the Task object is destroyed, so the constructor does not block.
    auto starting = sdk_->onInit();
    Q_UNUSED(starting);
    const PageGuard alive {this};
    QCoro::connect(sdk_->getSambaStatus(), this, [this, alive](const SambaOutcome& outcome) {
        if (alive) {
            show(outcome);
        }
    });
}

PageFactory SambaPage::factory(std::shared_ptr<UserRepository> users)
{
    // The lambda holds the repository by shared pointer for as long as the factory exists. Two
    // pages made by it share the users but not the controller, so their switch states are separate
    // objects.
    return [users](const RouteContext& context) -> QWidget* {
        return new SambaPage(context.page(), std::make_shared<SambaSdk>(SambaVariant::route, SambaSdk::Services {users}));
    };
}

// Toast and reminder are independent and can both appear: an administrator's successful start
// brings the two together. A missing dialog host or toast layer drops the toast but not the
// reminder.
void SambaPage::show(const SambaOutcome& outcome)
{
    if (!outcome.toast.isEmpty() && context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(outcome.toast, std::chrono::milliseconds(2000));
    }
    if (outcome.remindSetPassword) {
        const auto& mine = nas_file_manager::t().mine();
        // The reminder only informs, so its answer is ignored.
        DialogUtil::showCommonNormalDialog(mine.reminder(), mine.youNeedSetPasswordSambaFunction(), {}, this, [](std::optional<bool>) { });
    }
}

// Nothing is checked here. An empty password is turned away later, by addSambaAccount() and
// updateSambaPassword(), which then return an outcome without a toast.
void SambaPage::askPassword(const QString& subtitle, std::function<void(QString)> then)
{
    DialogUtil::showInputDialog(subtitle, std::move(then), nas_file_manager::t().mine().passwordChecking());
}

// Switching off a running service asks an administrator for confirmation and then stops it, while
// another user loses just the own account, without a question. Switching on starts the service for
// an administrator and asks another user for a password if there is no account yet. The remaining
// cases, such as off while already off, do nothing.
void SambaPage::askSwitch(bool on)
{
    const PageGuard alive {this};
    // The dialog callbacks capture this copy and not the page's member, so the controller still
    // exists when an answer comes after the page was destroyed.
    const std::shared_ptr<SambaSdk> sdk = sdk_;
    const auto& mine = nas_file_manager::t().mine();
    // The loading box is closed before the guard is tested, so it does not stay on screen when the
    // page has gone. For the same reason the calls below use the application object as context:
    // with the page as context, its destruction would cancel the report.
    const auto report = [this, alive](const SambaOutcome& outcome) {
        DialogUtil::dismissCustomLoadingDialog();
        if (alive) {
            show(outcome);
        }
    };
    if (!on && sdk->isStart.value()) {
        if (sdk->isAdministrator()) {
            DialogUtil::showCommonNormalDialog(mine.reminder(), mine.closingServiceSmbDisconnect(), {}, this,
                [sdk, report](std::optional<bool> answer) {
                    // Only an explicit yes stops the service; a refusal or a dialog closed without
                    // an answer leaves it running.
                    if (answer == std::optional<bool>(true)) {
                        DialogUtil::showCustomLoadingDialog(nas_file_manager::t().mine().stoppingService() + QStringLiteral("..."));
                        QCoro::connect(sdk->stopSambaService(), QCoreApplication::instance(), report);
                    }
                });
        } else {
            // In the route variant a successful deletion also sets isStart to false, which is what
            // turns this page's switch off.
            QCoro::connect(sdk->delSambaAccount(), QCoreApplication::instance(), report);
        }
        return;
    }
    if (!on) {
        return;
    }
    if (sdk->isAdministrator()) {
        DialogUtil::showCustomLoadingDialog(mine.startingService() + QStringLiteral("..."));
        QCoro::connect(sdk->startSambaService(), QCoreApplication::instance(), report);
    } else if (!sdk->isAccountStart.value()) {
        askPassword(nas_file_manager::t().login().setPassword(), [sdk, report](QString pwd) {
            DialogUtil::showCustomLoadingDialog(nas_file_manager::t().mine().settingPassword());
            QCoro::connect(sdk->addSambaAccount(std::move(pwd)), QCoreApplication::instance(), report);
        });
    }
}

void SambaPage::pressPassword()
{
    // Read once, before the dialog opens, so that the title the user sees and the call made
    // afterwards agree even if the account state changes in between.
    const bool active = sdk_->isAccountStart.value();
    const PageGuard alive {this};
    const std::shared_ptr<SambaSdk> sdk = sdk_;
    const auto report = [this, alive](const SambaOutcome& outcome) {
        DialogUtil::dismissCustomLoadingDialog();
        if (alive) {
            show(outcome);
        }
    };
    askPassword(active ? nas_file_manager::t().mine().changePassword() : nas_file_manager::t().login().setPassword(),
        [sdk, active, report](QString pwd) {
            if (active) {
                QCoro::connect(sdk->updateSambaPassword(std::move(pwd)), QCoreApplication::instance(), report);
            } else {
                DialogUtil::showCustomLoadingDialog(nas_file_manager::t().mine().settingPassword());
                QCoro::connect(sdk->addSambaAccount(std::move(pwd)), QCoreApplication::instance(), report);
            }
        });
}

// The texts pass two tests. The first stops addresses that isShowable() rejects and lets the
// command and the user name through. The second is still needed: without a repository the user
// name is empty and passes the first, and the route's placeholder is a translated text that
// isShowable() may accept.
void SambaPage::copy(const QString& text)
{
    if (text != QString::fromLatin1(SambaSdk::cacheCommand) && text != sdk_->userName() && !SambaSdk::isShowable(text)) {
        return;
    }
    if (text.isEmpty() || text == nas_file_manager::t().mine().empty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    if (context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(nas_file_manager::t().file().copySuccess() + QLatin1Char(' ') + text, std::chrono::milliseconds(2000));
    }
}

void SambaPage::follow()
{
    const auto& mine = nas_file_manager::t().mine();
    switch_->setOn(sdk_->isStart.value());
    // The password button appears only while the service is on.
    password_->setVisible(sdk_->isStart.value());
    password_->setText(sdk_->isAccountStart.value() ? mine.changePassword() : nas_file_manager::t().login().setPassword());
    // The route's own placeholder is shown as it is; other text that isShowable() rejects, such as
    // an address holding a line break, becomes "--".
    const auto shown = [](const QString& address) {
        return SambaSdk::isShowable(address) || address == nas_file_manager::t().mine().empty() ? address : QStringLiteral("--");
    };
    windows_->setText(label_text::withColon(mine.windowsFileExplorer(), nas_file_manager::t()) + shown(sdk_->windowsSambaUrl.value()));
    mac_->setText(label_text::withColon(QStringLiteral("Mac Finder"), nas_file_manager::t()) + shown(sdk_->macSambaUrl.value()));
}

// Runs at construction and at a change of language. It ends with follow() because the password
// caption and the address labels also contain translated words.
void SambaPage::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    title_->setText(mine.sambaSetting());
    // The button is a local of the constructor, so it is found again by object name; both places
    // must use the same name.
    if (auto* back = findChild<QToolButton*>(QStringLiteral("sambaRouteBack"))) {
        back->setToolTip(nas_file_manager::t().login().back());
    }
    lines_->setText(mine.afterEnablingSambaService());
    port_->setText(label_text::withColon(mine.defaultPort(), nas_file_manager::t()) + QStringLiteral("445"));
    user_->setText(mine.localSambaUsername() + sdk_->userName());
    for (QPushButton* link : copyLinks_) {
        link->setText(nas_file_manager::t().common().copy());
    }
    note_->setText(mine.sambaNote());
    command_->setText(mine.sambaCommandCache() + QString::fromLatin1(SambaSdk::cacheCommand));
    follow();
}

void SambaPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

} // namespace samba_route
