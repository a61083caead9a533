/*
 * Builds the heading, the tab bar and a stack holding the two service pages, and keeps bar and
 * stack on the same index. A click on a tab and a call from code both go through selectTab, which
 * also refreshes the tab style. Toasts from either page are passed to the dialog host, and a
 * folder request from the SMB page becomes router navigation.
 */
#include "app/pages/setting/share/share_tab_page.h"

#include "app/pages/setting/share/dlna_page.h"
#include "app/pages/setting/share/samba_tab_page.h"
#include "app/pages/setting/widgets/container_border_radius_widget.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

ShareTabPage::ShareTabPage(const PageContext& context, std::shared_ptr<UserRepository> users, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , title_(new QLabel(this))
    , tabs_(new QTabBar(this))
    , pages_(new QStackedWidget(this))
    , samba_(new samba_tab::SambaPage(context, samba_tab::SambaPage::defaultController(users), this))
    , dlna_(new DlnaPage(context, DlnaPage::Services {users, {}, {}, {}}, this))
{
    setObjectName(QStringLiteral("shareTabPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(this);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(24, 20, 24, 12);
    title_->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold; color: %1;").arg(cssColor(NasPalette::current().heading)));
    column->addWidget(title_);
    tabs_->addTab(QStringLiteral("SMB"));
    tabs_->addTab(QStringLiteral("DLNA"));
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    column->addWidget(tabs_);
    // Added in the same order as the tabs, because selectTab uses one index for both: 0 is SMB, 1
    // is DLNA.
    pages_->addWidget(samba_);
    pages_->addWidget(dlna_);
    column->addWidget(pages_, 1);
    outer->addWidget(new ContainerBorderRadiusWidget(inner, this));
    // The first addTab has already made tab 0 current, before this connection exists, so selectTab
    // does not run for it and the constructor calls styleTabs itself.
    connect(tabs_, &QTabBar::currentChanged, this, &ShareTabPage::selectTab);
    connect(samba_, &samba_tab::SambaPage::toastRequested, this, &ShareTabPage::toast);
    connect(dlna_, &DlnaPage::toastRequested, this, &ShareTabPage::toast);
    connect(samba_, &samba_tab::SambaPage::openFolderRequested, this, [this](const QString& path) {
        if (context_.router != nullptr) {
            // Held in a local so that the push needs no member of this page once back() has left
            // it. Going back first keeps the settings page from staying underneath the file
            // manager.
            Router* router = context_.router;
            router->back();
            router->push(QStringLiteral("/file"), {}, {{QStringLiteral("path"), path}});
        }
    });
    styleTabs();
    title_->setText(nas_file_manager::t().mine().fileAndSharingServices());
}

PageFactory ShareTabPage::factory(std::shared_ptr<UserRepository> users)
{
    // The lambda keeps its own share of the repository for as long as the factory lives. The page
    // is created without a parent, so the caller has to take ownership.
    return [users](const RouteContext& context) -> QWidget* { return new ShareTabPage(context.page(), users); };
}

void ShareTabPage::selectTab(int index)
{
    // QTabBar reports -1 when it has no current tab; that and an index past the last page change
    // nothing.
    if (index < 0 || index >= pages_->count()) {
        return;
    }
    // setCurrentIndex emits currentChanged and so enters selectTab again. With selectTab(1) while
    // tab 0 is chosen, the inner call finds the bar already at 1 and skips this step, which ends
    // the recursion.
    if (tabs_->currentIndex() != index) {
        tabs_->setCurrentIndex(index);
    }
    pages_->setCurrentIndex(index);
    styleTabs();
}

void ShareTabPage::styleTabs()
{
    // The palette is read on each call, so changed colours reach the tabs at the next switch. The
    // transparent 3px border reserves the height of the accent line.
    const NasPalette& palette = NasPalette::current();
    // The chosen tab is marked by its colour and a line under it, never by a wider font that
    // would push its neighbours aside.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { border: none; border-bottom: 3px solid transparent; padding: 8px 16px;"
                                        " color: %1; font-size: 15px; }"
                                        "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %2; }")
            .arg(cssColor(palette.mutedText), cssColor(palette.accent)));
}

void ShareTabPage::toast(const QString& text)
{
    // An empty text, or a context without a dialog host or toast layer, shows nothing.
    if (!text.isEmpty() && context_.dialogs != nullptr && context_.dialogs->toasts() != nullptr) {
        context_.dialogs->toasts()->enqueue(text, std::chrono::milliseconds(2000));
    }
}

void ShareTabPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The tab labels are the same in every language.
        title_->setText(nas_file_manager::t().mine().fileAndSharingServices());
    }
    QWidget::changeEvent(event);
}
