/*
 * Puts a header above a list view and starts the load from the constructor, once the list is
 * attached to the model, so the answer reaches the view as a model reset. What comes back to the
 * page itself is only the failure text, which it turns into a toast. The header's arrow and the
 * Escape key both end in goBack.
 */
#include "app/pages/mine/mine_message_page.h"

#include "app/pages/mine/mine_message_delegate.h"
#include "app/pages/mine/mine_message_model.h"
#include "app/pages/mine/mine_page_header.h"
#include "app/util/app_texts.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/utils/toast.h"
#include "nas_router/router.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QVBoxLayout>

MineMessagePage::MineMessagePage(const RouteContext& context, QWidget* parent)
    : QWidget(parent)
    , context_(context.page())
    , header_(new MinePageHeader(this))
    , model_(new MineMessageModel(this))
    , list_(new QListView(this))
{
    setObjectName(QStringLiteral("mineMessagePage"));
    setAttribute(Qt::WA_StyledBackground);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#mineMessagePage { background: %1; }").arg(cssColor(palette.window)));

    list_->setObjectName(QStringLiteral("mineMessageList"));
    list_->setModel(model_);
    list_->setItemDelegate(new MineMessageDelegate(list_));
    // Every row is as high as the first: a list of any length lays out at once.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list takes no keyboard focus, so it does not compete for the keys that keyPressEvent
    // handles.
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("#mineMessageList { background: %1; }").arg(cssColor(palette.surface)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(list_, 1);
    connect(header_, &MinePageHeader::back, this, &MineMessagePage::goBack);
    retranslate();

    auto loading = model_->load();
    // The page may be left while the request runs, so the guard ties the handler, which reads
    // context_, to the page's lifetime.
    QCoro::connect(whenAlive(PageGuard {this}, std::move(loading),
                       [this](const QString& failure) {
                           // An empty text stands for success, with or without messages, and needs
                           // no toast.
                           if (!failure.isEmpty()) {
                               showQueuedToast(context_.dialogs, failure);
                           }
                       }),
        this, [] { });
}

PageFactory MineMessagePage::factory()
{
    // The widget is made without a parent, so whoever calls the factory has to take it over.
    return [](const RouteContext& context) -> QWidget* { return new MineMessagePage(context); };
}

void MineMessagePage::goBack()
{
    Router* router = context_.router;
    // When back() answers false there was no route to return to, and the home route replaces the
    // whole stack. Without a router nothing happens.
    if (router != nullptr && !router->back()) {
        router->replaceAll(QStringLiteral("/home"));
    }
}

void MineMessagePage::retranslate()
{
    header_->setTitle(appTexts(this).mine().mineMsg());
}

void MineMessagePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MineMessagePage::keyPressEvent(QKeyEvent* event)
{
    // Returning early leaves the event accepted, so Escape does not also reach a parent widget.
    // Other keys go to the base class, which lets them travel on.
    if (event->key() == Qt::Key_Escape) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}
