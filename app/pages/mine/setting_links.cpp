/*
 * Shows a row of one or two outlined buttons that push routes on the page's router, and supplies
 * the factory that puts this row into a placeholder page. Whether the second button exists is
 * settled once, in the constructor, and its pointer stays null otherwise. The texts are set at
 * construction, on a language change and on each show.
 */
#include "app/pages/mine/setting_links.h"

#include "app/pages/login/login_widgets.h"
#include "app/pages/placeholder/placeholder_page.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_router/router.h"
#include "nas_sdk/repository/user_repository.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* link(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    const NasPalette& palette = NasPalette::current();
    // The object name fills the three %1 selectors, so the rules are bound to this button: for
    // settingAccountLink the first selector reads #settingAccountLink.
    button->setStyleSheet(QStringLiteral("#%1 { color: %2; border: 1px solid %3; border-radius: 8px; padding: 8px 18px;"
                                         " font-size: 14px; background: %4; }"
                                         "#%1:hover, #%1:focus { background: %5; }")
            .arg(name, cssColor(palette.accent), cssColor(palette.accentLine), cssColor(palette.surface),
                cssColor(palette.accentPale)));
    LoginWidgets::clickOnEnter(button);
    return button;
}

} // namespace

SettingLinks::SettingLinks(const PageContext& context, bool administrator, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , account_(link(QStringLiteral("settingAccountLink"), this))
{
    setObjectName(QStringLiteral("settingLinks"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(12);
    row->addWidget(account_);
    // Without a router a click does nothing. Each connection keeps its own copy of this closure
    // and has the widget as receiver, so it ends with the widget.
    const auto open = [this](const QString& route) {
        if (Router* router = context_.router) {
            router->push(route);
        }
    };
    connect(account_, &QPushButton::clicked, this, [open] { open(accountRoute); });
    if (administrator) {
        userControl_ = link(QStringLiteral("settingUserControlLink"), this);
        row->addWidget(userControl_);
        connect(userControl_, &QPushButton::clicked, this, [open] { open(userControlRoute); });
    }
    retranslate();
}

PageFactory SettingLinks::placeholderFactory(std::shared_ptr<UserRepository> users)
{
    // The captured pointer keeps the repository alive as long as the factory. The administrator
    // check runs each time a page is built, not when the factory is made.
    return [users](const RouteContext& context) -> QWidget* {
        auto* page = new PlaceholderPage(QStringLiteral("SettingHomePage"), context);
        auto* column = qobject_cast<QBoxLayout*>(page->layout());
        auto* links = new SettingLinks(context.page(), users != nullptr && users->isAdminUser(), page);
        // The index counts from the end: in a column of four items the links go in at 3, before
        // the last one.
        if (column != nullptr) {
            // Under the note, above the closing space.
            column->insertWidget(column->count() - 1, links, 0, Qt::AlignHCenter);
        }
        return page;
    };
}

void SettingLinks::retranslate()
{
    const auto& table = appTexts(this);
    account_->setText(table.mine().myAccount());
    if (userControl_ != nullptr) {
        userControl_->setText(table.login().userManagement());
    }
}

void SettingLinks::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void SettingLinks::showEvent(QShowEvent* event)
{
    retranslate();
    QWidget::showEvent(event);
}
