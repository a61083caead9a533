/*
 * Shows the signed-in user's record as a header above a row of tabs, and keeps both in step with
 * the repository through property notifiers. `kinds_`, the tab bar and the stacked bodies are
 * three parallel lists: one index means the same tab in all of them, and code that changes one
 * must change the others. The bar leads the selection and the stack follows its signal, except
 * where a rebuild sets both by hand. Header and tabs are filled by separate passes, which leave
 * the page as it is while there is no record. The avatar upload is a coroutine that may end after
 * the page is gone.
 */
#include "app/pages/mine/mine_account_page.h"

#include "app/pages/login/account_sign_in_controller.h"
#include "app/pages/mine/account_avatar.h"
#include "app/pages/mine/account_binding_controller.h"
#include "app/pages/mine/account_change_controller.h"
#include "app/pages/mine/account_created_text.h"
#include "app/pages/mine/account_explain_dialog.h"
#include "app/pages/mine/account_nickname_widget.h"
#include "app/pages/mine/account_profile_controller.h"
#include "app/pages/mine/account_rules.h"
#include "app/pages/mine/account_status_widget.h"
#include "app/pages/mine/bind_email_page.h"
#include "app/pages/mine/bind_phone_page.h"
#include "app/pages/mine/bind_user_account_widget.h"
#include "app/pages/mine/cancel_account_widget.h"
#include "app/pages/mine/change_email_widget.h"
#include "app/pages/mine/change_user_account_widget.h"
#include "app/pages/mine/changed_phone_num_widget.h"
#include "app/pages/mine/device/device_sdk.h"
#include "app/pages/mine/mine_page_header.h"
#include "app/pages/mine/password_changed_widget.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/util/sp_util.h"
#include "nas_core/utils/toast.h"
#include "nas_core/widgets/min_size.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"

#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

using AccountTabs::Tab;

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame { background: %1; border: none; }").arg(cssColor(NasPalette::current().divider)));
    return line;
}

// A tab body in a scroll area of its own: a long body (the cancellation) scrolls, the others
// keep their own height.
QWidget* scrolling(AccountTabBody* body)
{
    // The area takes ownership of the body, so deleting a stack page deletes its body too. It
    // starts without a parent and gets one when the stack inserts it.
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("accountTabScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("#accountTabScroll, #accountTabScroll > QWidget > QWidget { background: transparent; }"));
    area->setWidget(body);
    return area;
}

// The inverse of `scrolling()`: unwraps the body from a stack page. A null page, as the stack
// returns for an index out of range, gives null.
AccountTabBody* bodyIn(QWidget* page)
{
    auto* area = qobject_cast<QScrollArea*>(page);
    return area != nullptr ? qobject_cast<AccountTabBody*>(area->widget()) : nullptr;
}

// The system's chooser of one image file, without a loop of its own: it answers through its
// signal, and only while `parent` lives.
void chooseWithSystem(QWidget* parent, std::function<void(const QString& path)> chosen)
{
    // The dialog belongs to the window, not to `parent`, and can therefore outlive it. Passing
    // `parent` as the connection's context object drops the connection when that widget dies. A
    // cancelled dialog emits no `fileSelected`, so `chosen` is then not called.
    auto* dialog = new QFileDialog(parent->window(), QString(),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    QObject::connect(dialog, &QFileDialog::fileSelected, parent,
        [chosen = std::move(chosen)](const QString& path) {
            if (!path.isEmpty()) {
                chosen(path);
            }
        });
    // Returns at once; the dialog frees itself on closing through `WA_DeleteOnClose`.
    dialog->open();
}

} // namespace

MineAccountPage::Services MineAccountPage::defaultServices(const PageContext& context)
{
    Services services;
    services.account = LoginSdk::defaultServices();
    // Without a controller registry `device` stays null, which `cancelVariant()` treats like a
    // device that is not a dual-port model.
    if (context.controllers != nullptr) {
        services.device = context.controllers->find<DeviceSdk>();
    }
    return services;
}

// The `services` parameter is moved from in the second initializer, so the later ones read
// `services_`. That relies on the members being declared in this order, with `services_` ahead of
// `users_` and the controllers.
MineAccountPage::MineAccountPage(const PageContext& context, Services services, bool asRoute, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , users_(services_.account.users)
    , profile_(std::make_shared<AccountProfileController>(services_.account))
    , binding_(std::make_shared<AccountBindingController>(services_.account))
    , change_(std::make_shared<AccountChangeController>(services_.account))
{
    setObjectName(QStringLiteral("mineAccountPage"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selectors
    // below go by object name to keep the surface colour from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#mineAccountPage, #mineAccountContent { background: %1; }").arg(cssColor(palette.surface))
        + SlimScrollBars::css(palette.placeholder));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* content = new QWidget;
    content_ = content;
    content->setObjectName(QStringLiteral("mineAccountContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The way back counts towards the page's minimum size: a window of the page's minimum
    // height shows no scroll bar.
    if (asRoute) {
        // Exists only for a route; elsewhere `header_` stays null, which also switches off the
        // Escape key in `keyPressEvent()`.
        header_ = new MinePageHeader(content);
        connect(header_, &MinePageHeader::back, this, &MineAccountPage::goBack);
        column->addWidget(header_);
        column->addWidget(divider(content));
    }
    column->addWidget(buildHeader(content));
    column->addWidget(divider(content));

    tabBar_ = new QTabBar(content);
    tabBar_->setObjectName(QStringLiteral("accountTabBar"));
    tabBar_->setDrawBase(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setElideMode(Qt::ElideNone);
    tabBar_->setFocusPolicy(Qt::TabFocus);
    tabBar_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; border: none; border-bottom: 4px solid transparent;"
        " padding: 12px 18px 7px 18px; margin: 0; color: %1; font-size: 14px; }"
        "QTabBar::tab:selected { color: %2; border-bottom: 4px solid %3; }"
        "QTabBar::tab:hover { color: %2; }")
            .arg(cssColor(palette.secondaryText), cssColor(palette.heading), cssColor(palette.accent)));
    column->addWidget(tabBar_);
    column->addWidget(divider(content));
    bodies_ = new QStackedWidget(content);
    bodies_->setObjectName(QStringLiteral("accountTabBodies"));
    column->addWidget(bodies_, 1);
    column->addWidget(divider(content));
    // The bodies change only through the bar.
    connect(tabBar_, &QTabBar::currentChanged, bodies_, &QStackedWidget::setCurrentIndex);

    outer->addWidget(new MinSize(content, minWidth, minHeight, this), 1);
    // The content's resize events reach `eventFilter()`, which decides anew whether the tabs fill
    // the bar.
    content->installEventFilter(this);

    if (users_ != nullptr) {
        // `addNotifier` reports later changes but not the present value, hence the explicit first
        // fill at the end of the constructor. The notifiers are members because destroying them
        // ends the observation; a discarded one would stop reporting at once.
        userNotifier_ = users_->bindableUserInfo().addNotifier([this] {
            initTabs();
            refreshHeader();
        });
        nameNotifier_ = users_->bindableDisplayName().addNotifier([this] { refreshHeader(); });
    }
    if (services_.device != nullptr) {
        // The device's model may arrive after the page opened: the cancellation tab follows it.
        connect(&services_.device->isDualPortModel, &Observable::changed, this, [this] { refreshCancelTab(); });
    }
    initTabs();
    retranslate();
}

MineAccountPage::~MineAccountPage() = default;

CancelAccountWidget::Variant MineAccountPage::cancelVariant() const
{
    const bool dualPort = services_.device != nullptr && services_.device->isDualPortModel.value();
    return dualPort ? CancelAccountWidget::Variant::settings : CancelAccountWidget::Variant::buttons;
}

// Swaps only the stack page; the bar's entry and `kinds_` stay, since the kind of tab is the same.
// Nothing happens when the record gives no cancellation tab or the right variant is already shown,
// so a repeated model report does not rebuild the body.
void MineAccountPage::refreshCancelTab()
{
    const auto found = std::find(kinds_.begin(), kinds_.end(), Tab::cancel);
    if (found == kinds_.end()) {
        return;
    }
    const int index = static_cast<int>(found - kinds_.begin());
    auto* shown = qobject_cast<CancelAccountWidget*>(bodyIn(bodies_->widget(index)));
    if (shown != nullptr && shown->variant() == cancelVariant()) {
        return;
    }
    // Read before the removal: taking out the current page makes the stack show another one, while
    // the bar still marks this tab. The index is set again after the insertion to bring the two
    // back together.
    const bool current = bodies_->currentIndex() == index;
    QWidget* old = bodies_->widget(index);
    bodies_->removeWidget(old);
    old->deleteLater();
    bodies_->insertWidget(index, scrolling(makeBody(Tab::cancel)));
    if (current) {
        bodies_->setCurrentIndex(index);
    }
}

PageFactory MineAccountPage::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new MineAccountPage(context.page(), defaultServices(context.page()), true);
    };
}

// Builds the widgets without record texts; `refreshHeader()` fills them. The fonts and colours are
// taken from the palette once, here.
QWidget* MineAccountPage::buildHeader(QWidget* parent)
{
    const NasPalette& palette = NasPalette::current();
    auto* header = new QWidget(parent);
    header->setObjectName(QStringLiteral("accountHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(32, 24, 32, 20);
    row->setSpacing(14);
    avatar_ = new AccountAvatar(header);
    connect(avatar_, &AccountAvatar::changeRequested, this, &MineAccountPage::chooseAvatar);
    row->addWidget(avatar_, 0, Qt::AlignTop);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    name_ = new QLabel(header);
    name_->setObjectName(QStringLiteral("accountName"));
    NasTextStyles::style(palette.heading, 16, 700).applyTo(name_);
    lines->addWidget(name_);

    auto* second = new QHBoxLayout;
    second->setSpacing(0);
    account_ = new QLabel(header);
    account_->setObjectName(QStringLiteral("accountAccountName"));
    NasTextStyles::style(palette.text, 13).applyTo(account_);
    role_ = new QLabel(header);
    role_->setObjectName(QStringLiteral("accountRole"));
    NasTextStyles::style(palette.secondaryText, 13).applyTo(role_);
    help_ = new LoadAssetImage(QStringLiteral("mine/icon_help_tip"), 14, 14, header, palette.secondaryText);
    help_->setObjectName(QStringLiteral("accountHelp"));
    help_->setCursor(Qt::PointingHandCursor);
    // The icon's click is picked up in `eventFilter()`.
    help_->installEventFilter(this);
    second->addWidget(account_);
    second->addWidget(role_);
    second->addSpacing(6);
    second->addWidget(help_);
    second->addStretch(1);
    lines->addLayout(second);

    auto* third = new QHBoxLayout;
    third->setSpacing(0);
    created_ = new QLabel(header);
    created_->setObjectName(QStringLiteral("accountCreated"));
    NasTextStyles::style(palette.secondaryText, 12).applyTo(created_);
    used_ = new QLabel(header);
    used_->setObjectName(QStringLiteral("accountUsed"));
    NasTextStyles::style(palette.secondaryText, 11).applyTo(used_);
    third->addWidget(created_);
    third->addWidget(used_, 0, Qt::AlignBottom);
    third->addStretch(1);
    lines->addLayout(third);
    row->addLayout(lines, 1);
    return header;
}

AccountTabBody* MineAccountPage::tabBody(int index) const
{
    return bodyIn(bodies_->widget(index));
}

AccountTabBody* MineAccountPage::currentBody() const
{
    return bodyIn(bodies_->currentWidget());
}

void MineAccountPage::selectTab(int index)
{
    tabBar_->setCurrentIndex(index);
}

AccountTabBody* MineAccountPage::makeBody(Tab tab)
{
    const AccountTabContext context {context_, users_};
    // Bodies of one family share a controller owned by the page: `profile_` for nickname and
    // password, `binding_` for the bind tabs, `change_` for the change tabs. A replaced body
    // therefore meets the same controller again. The switch has no default, which lets a compiler
    // warn about a tab kind that is not handled.
    switch (tab) {
    case Tab::nickname:
        return new AccountNicknameWidget(context, profile_);
    case Tab::password:
        return new PasswordChangedWidget(context, profile_);
    case Tab::status:
        return new AccountStatusWidget(context);
    case Tab::bindUserName:
        return new BindUserAccountWidget(context, binding_);
    case Tab::changeUserName:
        return new ChangeUserAccountWidget(context, change_);
    case Tab::bindPhone:
        return new BindPhonePage(context, binding_);
    case Tab::changePhone:
        return new ChangedPhoneNumWidget(context, change_);
    case Tab::bindEmail:
        return new BindEmailPage(context, binding_);
    case Tab::changeEmail:
        return new ChangeEmailWidget(context, change_);
    case Tab::cancel:
        return new CancelAccountWidget(context, cancelVariant());
    }
    return nullptr;
}

void MineAccountPage::initTabs()
{
    // A record that went (a sign-out under way) is not read: the page keeps what it shows.
    const std::optional<SdkUserInfo> user = users_ != nullptr ? users_->userInfo() : std::nullopt;
    if (!user) {
        return;
    }
    // The record, the stored login mode and the administrator role together decide the tabs, yet
    // only a change of the record triggers this method after construction.
    const std::vector<Tab> next = AccountTabs::tabsFor(*user,
        SpUtil::getInt(AccountSignInController::loginModeKey), users_->isAdminUser());
    // An empty bar reports -1, which becomes 0 so that the first fill selects the first tab.
    const int selected = std::max(0, tabBar_->currentIndex());
    // Inserting and removing tabs moves the bar's current index. Unblocked, each move would switch
    // the stack while the two hold different numbers of entries.
    const QSignalBlocker quiet(tabBar_);
    // Compares by position, not by kind. From nickname, password, bindPhone to nickname, password,
    // changePhone only position 2 is rebuilt. From nickname, password, status to nickname, status,
    // position 1 gets a new status body and the old one at position 2 is removed below, along with
    // anything typed in it.
    for (std::size_t index = 0; index < next.size(); ++index) {
        const int position = static_cast<int>(index);
        if (index < kinds_.size() && kinds_[index] == next[index]) {
            tabBody(position)->showRecord(*user);
            continue;
        }
        // A position within the old list is emptied first, so the insertion below replaces it;
        // beyond the old list the insertion appends. Either way positions before this one are
        // already new and those after it still old.
        if (index < kinds_.size()) {
            QWidget* old = bodies_->widget(position);
            bodies_->removeWidget(old);
            old->deleteLater();
            tabBar_->removeTab(position);
        }
        bodies_->insertWidget(position, scrolling(makeBody(next[index])));
        tabBar_->insertTab(position, AccountTabs::titleOf(next[index]));
    }
    // Trims from the end, which leaves the indices of the remaining entries unchanged: going from
    // 6 tabs to 4 removes 5, then 4.
    while (bodies_->count() > static_cast<int>(next.size())) {
        QWidget* old = bodies_->widget(bodies_->count() - 1);
        bodies_->removeWidget(old);
        old->deleteLater();
        tabBar_->removeTab(tabBar_->count() - 1);
    }
    // Assigned only now because the loop above compares against the old kinds.
    kinds_ = next;
    // The position is kept, not the kind: with tab 5 selected and 4 tabs left, tab 3 becomes
    // current. The stack needs its own call because the bar's signal is still blocked.
    const int keep = std::min(selected, tabBar_->count() - 1);
    tabBar_->setCurrentIndex(keep);
    bodies_->setCurrentIndex(keep);
    fitTabBar();
}

void MineAccountPage::refreshHeader()
{
    const std::optional<SdkUserInfo> user = users_ != nullptr ? users_->userInfo() : std::nullopt;
    if (!user) {
        return;
    }
    const auto& mine = appTexts(this).mine();
    name_->setText(AccountRules::visibleName(AccountTabs::displayName(users_->displayName(), *user)));
    account_->setText(AccountRules::visibleName(AccountTabs::accountName(*user)));
    role_->setText(AccountTabs::roleText(users_->isAdminUser()));
    created_->setText(mine.createdOn() + AccountCreatedText::of(user->createTime, appTexts(this)));
    used_->setText(QStringLiteral("   ") + mine.personalUse() + QLatin1Char(' ') + users_->currentUsedBytes());
    avatar_->setAddress(users_->getUserLogoUri());
}

// Runs at construction, on a language change and on each show. The record's lines are composed
// again as well, since they mix translated words with values.
void MineAccountPage::retranslate()
{
    refreshHeader();
    // Both bounds are checked because a title is looked up in `kinds_` but written to the bar.
    for (int index = 0; index < tabBar_->count() && index < static_cast<int>(kinds_.size()); ++index) {
        tabBar_->setTabText(index, AccountTabs::titleOf(kinds_[static_cast<std::size_t>(index)]));
    }
    if (header_ != nullptr) {
        header_->setTitle(appTexts(this).mine().myAccount());
    }
    fitTabBar();
}

void MineAccountPage::fitTabBar()
{
    // Narrow: the titles keep their width from the start and the bar scrolls; wide: they share it.
    tabBar_->setExpanding(content_->width() >= fullTabBarWidth);
}

void MineAccountPage::chooseAvatar()
{
    // The chooser may answer long after this call, when the page may be gone; the QPointer is then
    // null and the path is dropped.
    const QPointer<MineAccountPage> page(this);
    auto chosen = [page](const QString& path) {
        if (page) {
            page->uploadAvatar(path);
        }
    };
    if (services_.chooseImage) {
        services_.chooseImage(this, std::move(chosen));
    } else {
        chooseWithSystem(this, std::move(chosen));
    }
}

// `path` is taken by value because the coroutine goes on after the caller's string has gone. The
// caller drops the returned task; a QCoro task starts at once and still runs to its end.
QCoro::Task<> MineAccountPage::uploadAvatar(QString path)
{
    const PageGuard alive {this};
    // A local share keeps the controller alive across the await even if the page, which holds the
    // other one, is destroyed meanwhile.
    const std::shared_ptr<AccountProfileController> profile = profile_;
    auto uploading = profile->uploadAvatar(AvatarUploadRequest {std::move(path)});
    const AccountOutcome outcome = co_await std::move(uploading);
    // After the await no member may be touched before this test.
    if (!alive) {
        co_return;
    }
    // Image and message are handled independently: a success may also bring a toast, and a failure
    // without a message leaves the page unchanged.
    if (outcome.isDone()) {
        avatar_->showUploaded(QImage::fromData(outcome.image));
    }
    if (!outcome.message.isEmpty()) {
        showQueuedToast(context_.dialogs, outcome.message, outcome.toastTime);
    }
}

void MineAccountPage::openExplanation()
{
    AccountExplainDialog::show(context_.dialogs);
}

void MineAccountPage::goBack()
{
    // Without a router nothing happens. When `back()` returns false the whole stack is replaced by
    // the home page, so the user is not left stuck here.
    Router* router = context_.router;
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void MineAccountPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MineAccountPage::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    retranslate();
    QWidget::showEvent(event);
}

bool MineAccountPage::eventFilter(QObject* watched, QEvent* event)
{
    // A resize is only observed and passed on, so the content still lays itself out; the icon's
    // click below is consumed.
    if (watched == tabBar_->parentWidget() && event->type() == QEvent::Resize) {
        fitTabBar();
    }
    if (watched == help_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openExplanation();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MineAccountPage::keyPressEvent(QKeyEvent* event)
{
    // Only a routed page answers Escape. Embedded, it lets the key through to the widget around
    // it.
    if (header_ != nullptr && event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}
