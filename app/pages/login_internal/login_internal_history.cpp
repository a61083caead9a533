/*
 * Lists the remembered sign-ins and lets the user pick or delete one. The constructor builds an
 * empty layout and starts loadData, which fills entries_ from the history, has rebuild turn them
 * into rows and then emits loaded. Deleting goes through the history and back into loadData, so
 * the rows are not edited one by one. Picking a row or going back ends in close, which hands an
 * answer to the router.
 */
#include "app/pages/login_internal/login_internal_history.h"

#include "app/pages/login/login_widgets.h"
#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_router/router.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

LoginInternalHistory::LoginInternalHistory(
    const RouteContext& context, std::shared_ptr<SecureKeyStore> keyStore, QWidget* parent)
    : QWidget(parent)
    , router_(context.router)
    , history_(std::move(keyStore))
    , rows_(nullptr)
{
    setObjectName(QStringLiteral("loginInternalHistory"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    auto* header = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("historyBack"));
    back->setText(QStringLiteral("←"));
    back->setAutoRaise(true);
    LoginWidgets::clickOnEnter(back);
    header->addWidget(back);
    auto* title = new QLabel(nas_file_manager::t().file().recordOfHistory(), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;")
                             .arg(cssColor(NasPalette::current().heading)));
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    // This stretch stays the last item for the life of the page. It pushes the rows to the top,
    // and rebuild counts on it being there.
    rows_->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // Nothing remembered yet: a sentence in the middle of the page instead of a blank list.
    empty_ = new QLabel(nas_file_manager::t().lately().noDataAvailable(), this);
    empty_->setObjectName(QStringLiteral("historyEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(cssColor(NasPalette::current().secondaryText)));
    // Hidden until the first load has ended, so the page does not claim to be empty while the
    // history is still being read.
    empty_->hide();
    column->addWidget(empty_, 1);

    // The back button answers with an invalid QVariant, which the opener can tell from a picked
    // record.
    connect(back, &QToolButton::clicked, this, [this] { close(QVariant()); });
    // Not awaited: the constructor returns while the read may still be pending, and loaded tells
    // when the rows are there.
    loadData();
}

LoginInternalHistory::~LoginInternalHistory() = default;

PageFactory LoginInternalHistory::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new LoginInternalHistory(context, keyStoreOfWorker());
    };
}

// Without a router there is nothing to go back to and the call does nothing.
void LoginInternalHistory::close(const QVariant& answer)
{
    if (router_ != nullptr) {
        router_->back(answer);
    }
}

QCoro::Task<> LoginInternalHistory::loadData()
{
    const PageGuard alive {this};
    auto listing = history_.list();
    auto listed = co_await std::move(listing);
    if (!alive) {
        co_return;
    }
    // An unreadable history is logged and treated like an empty one; older entries are dropped
    // rather than left on screen.
    if (listed.ok()) {
        entries_ = std::move(listed.value());
    } else {
        Log::e(QStringLiteral("remembered sign-ins not readable: ") + listed.error().toString());
        entries_.clear();
    }
    // The rows are made before the signal, so a listener of loaded finds entries() and the widgets
    // in step.
    rebuild();
    emit loaded();
}

// Reloads even when forgetting failed, so the page shows what the history really holds and not
// what was meant to be removed.
QCoro::Task<> LoginInternalHistory::remove(QString key)
{
    const PageGuard alive {this};
    auto forgetting = history_.forget(std::move(key));
    const auto forgotten = co_await std::move(forgetting);
    if (!alive) {
        co_return;
    }
    if (!forgotten.ok()) {
        Log::e(QStringLiteral("remembered sign-in not fully forgotten: ") + forgotten.error().toString());
    }
    auto loading = loadData();
    co_await std::move(loading);
}

void LoginInternalHistory::rebuild()
{
    // Takes rows from the front until only the trailing stretch is left: with three rows count()
    // starts at 4 and the loop runs three times. The layout gives up ownership in takeAt, so the
    // item is deleted by hand.
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            // Deletion is deferred because a rebuild can stem from a click on the delete button
            // inside this very row, whose handler may still be running.
            widget->deleteLater();
        }
        delete item;
    }
    const NasPalette& palette = NasPalette::current();
    int index = 0;
    for (const RememberedLogin& entry : entries_) {
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("historyRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(64);
        // The selector names the row, so the border rule does not spread to the labels and the
        // delete button inside it.
        row->setStyleSheet(QStringLiteral("QPushButton#historyRow { text-align: left; border: none; "
                                          "border-bottom: 1px solid %1; }")
                               .arg(cssColor(palette.hairline)));
        LoginWidgets::clickOnEnter(row);
        auto* line = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* address = new QLabel(entry.info.ip, row);
        address->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(cssColor(palette.heading)));
        auto* name = new QLabel(entry.info.username, row);
        name->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(cssColor(palette.faintText)));
        texts->addWidget(address);
        texts->addWidget(name);
        line->addLayout(texts, 1);
        auto* remover = new QToolButton(row);
        remover->setObjectName(QStringLiteral("historyDelete"));
        remover->setAutoRaise(true);
        remover->setFixedSize(28, 28);
        LoginWidgets::clickOnEnter(remover);
        remover->setToolTip(nas_file_manager::t().common().delete_());
        remover->setAccessibleName(remover->toolTip());
        auto* icon = new LoadAssetImage(QStringLiteral("dialog/icon_dialog_delete"), 20, 20, remover);
        icon->move(4, 4);
        line->addWidget(remover);
        // Counting up from 0 keeps the order of entries_ and places each row ahead of the stretch.
        rows_->insertWidget(index++, row);

        SdkLoginInfo answer = entry.info;
        answer.password.clear(); // the sign-in page reads it from the key store
        // The handlers hold copies, not references into entries_, since a reload replaces that
        // vector.
        const QString key = entry.key;
        connect(row, &QPushButton::clicked, this, [this, answer] { close(QVariant::fromValue(answer)); });
        // remove takes the key by value, so its copy survives even when the rebuild deletes this
        // button and the lambda with it.
        connect(remover, &QToolButton::clicked, this, [this, key] { remove(key); });
    }
    // Exactly one of the two is visible, and each takes the page's whole stretch when it is.
    empty_->setVisible(entries_.empty());
    scroll_->setVisible(!entries_.empty());
}
