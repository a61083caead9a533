/*
 * Builds the settings window and swaps its pages. The constructor lays out the title bar, menu and
 * page slot, reads the entries allowed for the user, and opens the first one. From then on the
 * menu's chosen signal leads to choose(), which drops the old page, makes the new one through the
 * given maker or defaultPage(), and puts it in the slot. The entries list and the selected index
 * are shared by choose() and rebuildMenu(), so the menu and the page stay on the same entry.
 */
#include "app/pages/setting/setting_home_page.h"

#include "app/pages/mine/mine_account_page.h"
#include "app/pages/mine/user_control_page.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/pages/setting/device/device_manager_page.h"
#include "app/pages/setting/disk/disk_information_page.h"
#include "app/pages/setting/disk/disk_information_sdk.h"
#include "app/pages/setting/language/language_page.h"
#include "app/pages/setting/menu/side_menu.h"
#include "app/pages/setting/network/network_setting_page.h"
#include "app/pages/setting/share/share_tab_page.h"
#include "app/util/app_texts.h"
#include "app/util/system_open.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"
#include "nas_core/widgets/customer_service_widget.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroTask>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The locale's numeric value is used as an index into the supported codes, so the two have to be
// in the same order.
QString languageCodeNow()
{
    const auto locale = nas_file_manager::LocaleSettings::currentLocale();
    return nas_file_manager::AppLocaleUtils::supportedCodes()[static_cast<std::size_t>(locale)].languageCode;
}

} // namespace

SettingHomePage::SettingHomePage(const PageContext& context, Services services, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , services_(std::move(services))
    , title_(new QLabel(this))
    , close_(new QToolButton(this))
    , menu_(new setting::SideMenu(this))
    , support_(new QPushButton(this))
    , pageSlot_(new QWidget(this))
{
    setObjectName(QStringLiteral("settingHomePage"));
    const NasPalette& palette = NasPalette::current();
    setAttribute(Qt::WA_StyledBackground, true);
    // Every scroll area of the window, the pages' own included, has the slim bars.
    setStyleSheet(QStringLiteral("#settingHomePage { background: %1; }").arg(cssColor(palette.window))
        + SlimScrollBars::css(palette.placeholder));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleBar = new QWidget(this);
    titleBar->setFixedHeight(45);
    auto* titleLine = new QHBoxLayout(titleBar);
    // The left margin of 45 balances the 33 wide close button plus the right margin of 12, which
    // keeps the title centred in the window, apart from the layout's own spacing.
    titleLine->setContentsMargins(45, 0, 12, 0);
    title_->setObjectName(QStringLiteral("settingTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    close_->setObjectName(QStringLiteral("settingClose"));
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFixedSize(33, 33);
    close_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("common/icon_close"), QSize(18, 18), devicePixelRatioF())));
    titleLine->addWidget(title_, 1);
    titleLine->addWidget(close_);
    column->addWidget(titleBar);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QWidget(this);
    left->setFixedWidth(200);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 16);
    leftColumn->addWidget(menu_, 1);
    support_->setObjectName(QStringLiteral("settingSupportLink"));
    support_->setFlat(true);
    support_->setCursor(Qt::PointingHandCursor);
    support_->setStyleSheet(QStringLiteral("#settingSupportLink { color: %1; text-decoration: underline; border: none;"
                                           " background: transparent; font-size: 13px; }")
            .arg(cssColor(palette.accent)));
    leftColumn->addWidget(support_, 0, Qt::AlignHCenter);
    body->addWidget(left);
    auto* slotColumn = new QVBoxLayout(pageSlot_);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pageSlot_, 1);
    column->addLayout(body, 1);

    connect(close_, &QToolButton::clicked, this, [this] {
        // A context without a router is accepted; the close button then does nothing.
        if (context_.router != nullptr) {
            context_.router->back();
        }
    });
    connect(support_, &QPushButton::clicked, this, [this] {
        const QUrl page = supportPage();
        // A handler given by the caller takes the place of the system's browser. Its result is not
        // looked at.
        if (services_.openUrl) {
            services_.openUrl(page);
        } else {
            SystemOpen::openUrl(page);
        }
    });
    connect(menu_, &setting::SideMenu::chosen, this, &SettingHomePage::choose);

    if (context_.controllers != nullptr) {
        // The shared pointer is kept as a member, so the disk controller lives at least as long as
        // this window.
        disks_ = DiskInformationSdk::registerIn(*context_.controllers);
        // The constructor goes on without waiting for the reload to finish. Nothing has to be done
        // here at its end, hence the empty callback, which is bound to this window's lifetime.
        QCoro::connect(disks_->reload(), this, [] { });
    }
    // The role is read once, when the window is built; a later change of role shows only in a new
    // window. Without a user repository the shorter menu is used.
    entries_ = settingEntries(services_.users != nullptr && services_.users->isAdminUser());
    retranslate();
    // Needs the entries and the slot's layout, both set up above: an empty list would make this
    // call return without a page.
    choose(0);
}

SettingHomePage::~SettingHomePage() = default;

PageFactory SettingHomePage::factory(std::shared_ptr<UserRepository> users)
{
    // The lambda holds its own share of the repository, so it can outlive the caller, and each
    // window it makes uses the same one. The page maker and the address opener stay empty, which
    // selects the defaults.
    return [users](const RouteContext& context) -> QWidget* {
        Services services;
        services.users = users;
        return new SettingHomePage(context.page(), std::move(services));
    };
}

// Being static, this has no access to the window's services, so the pages that need the user
// repository get it from the current worker context instead. The returned page has no parent yet;
// choose() gives it one.
QWidget* SettingHomePage::defaultPage(SettingEntry entry, const PageContext& context)
{
    switch (entry) {
    case SettingEntry::account:
        return new MineAccountPage(context, MineAccountPage::defaultServices(context), false);
    case SettingEntry::userControl:
        return new UserControlPage(context, UserControlPage::defaultServices(), false);
    case SettingEntry::language:
        return new LanguagePage;
    case SettingEntry::diskInformation:
        return new DiskInformationPage(context, WorkerContext::current().instances().find<UserRepository>());
    case SettingEntry::deviceManager:
        return new DeviceManagerPage(context, DeviceManagerPage::defaultServices(context));
    case SettingEntry::sharing:
        return new ShareTabPage(context, WorkerContext::current().instances().find<UserRepository>());
    case SettingEntry::network: {
        const auto users = WorkerContext::current().instances().find<UserRepository>();
        return new NetworkSettingPage(context, NetworkSettingPage::defaultController(context, users));
    }
    default:
        break;
    }
    RouteContext placeholder;
    // Assigning through the base reference copies just the page part of the route context; the
    // route name is not part of it and is set separately.
    static_cast<PageContext&>(placeholder) = context;
    placeholder.name = QStringLiteral("/home/setting");
    return new PlaceholderPage(settingPageName(entry), placeholder, PlaceholderPage::Placement::insideHome);
}

void SettingHomePage::choose(int index)
{
    // Guards the at() call below, which must not be given an index outside the list.
    if (index < 0 || index >= entries_.size()) {
        return;
    }
    // Set before the menu is rebuilt, since rebuildMenu() passes this index on as the highlighted
    // entry. Choosing the entry that is already selected is not filtered out: its page is made
    // anew.
    selected_ = index;
    rebuildMenu();
    if (page_ != nullptr) {
        page_->hide();
        // Deletion waits for the event loop, so code of the old page that may still be on the call
        // stack can return first. Hiding it beforehand takes it off the screen and out of the
        // layout's reckoning in the meantime.
        page_->deleteLater();
        page_ = nullptr;
    }
    const SettingEntry entry = entries_.at(index);
    // The maker may be missing, or may return null for an entry it does not handle; both cases
    // fall through to the default page.
    QWidget* made = services_.makePage ? services_.makePage(entry, context_) : nullptr;
    page_ = made != nullptr ? made : defaultPage(entry, context_);
    page_->setParent(pageSlot_);
    // The name comes from the entry and not from the widget's class, so a page supplied by the
    // maker carries the same name as the default one.
    page_->setProperty("settingPage", settingPageName(entry));
    pageSlot_->layout()->addWidget(page_);
    // Needed because setParent() leaves a widget hidden, even if it was visible before.
    page_->show();
}

QUrl SettingHomePage::supportPage() { return CustomerServiceWidget::pageFor(languageCodeNow()); }

void SettingHomePage::rebuildMenu()
{
    const auto& texts = appTexts(this);
    QList<setting::SideMenuItem> items;
    // The items are added in the order of the entries, so that a menu position can be used
    // directly as the index for choose(). The const view avoids detaching the shared list.
    for (const SettingEntry entry : std::as_const(entries_)) {
        items.append(sideMenuItemOf(entry, texts));
    }
    menu_->setItems(items, selected_);
}

// Renews only the window's own texts. The selected index is kept and the page in the slot is not
// remade, so a language change does not lose what the user has open.
void SettingHomePage::retranslate()
{
    const auto& texts = appTexts(this);
    title_->setText(texts.mine().systemSetting());
    support_->setText(texts.common().contactTechnicalSupport());
    rebuildMenu();
}

void SettingHomePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
