/*
 * Shows a small icon that works as a button: a left click or a key press ends in openMenu(), which
 * asks the dialog host to show the account menu anchored to this widget. The tooltip and the
 * accessible name share one translated text, set again at construction, on show and on a language
 * change.
 */
#include "app/pages/home/more_icon_widget.h"

#include "app/pages/mine/mine_menu_widget.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/dialog/dialog_host.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

// Leaves the context's other two fields null, and the menu is built with that same context.
MoreIconWidget::MoreIconWidget(DialogHost* dialogs, QWidget* parent)
    : MoreIconWidget(PageContext {nullptr, dialogs, nullptr}, parent)
{
}

MoreIconWidget::MoreIconWidget(const PageContext& context, QWidget* parent)
    : QWidget(parent)
    , dialogs_(context.dialogs)
    , context_(context)
{
    setObjectName(QStringLiteral("moreIcon"));
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LoadAssetImage(QStringLiteral("menu/icon_mine_more"), 22, 22, this));
    setFixedSize(22, 22);
    // Reached by Tab, not taken by a click.
    setFocusPolicy(Qt::TabFocus);
    retitle();
}

void MoreIconWidget::retitle()
{
    const QString name = appTexts(this).mine().myAccount();
    setToolTip(name);
    setAccessibleName(name);
}

void MoreIconWidget::openMenu()
{
    // dialogs_ is a QPointer, so a host destroyed before the icon reads as null here and the call
    // does nothing.
    DialogHost* host = dialogs_;
    if (host == nullptr) {
        return;
    }
    DialogOptions options;
    options.anchor = this;
    options.anchorPlacement = DialogOptions::AnchorPlacement::right;
    // The builder captures its own copy of the context, so it does not depend on this icon when
    // the host runs it.
    host->show(MineMenuWidget::tag,
        [context = context_] { return new MineMenuWidget(context, MineMenuWidget::defaultServices()); },
        std::move(options));
}

void MoreIconWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the icon and released outside it opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openMenu();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MoreIconWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        openMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MoreIconWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retitle();
    }
    QWidget::changeEvent(event);
}

void MoreIconWidget::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    retitle();
    QWidget::showEvent(event);
}
