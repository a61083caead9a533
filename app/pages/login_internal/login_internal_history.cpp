#include "app/pages/login_internal/login_internal_history.h"

#include "app/pages/login_internal/missing_key_store.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/worker_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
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
    header->addWidget(back);
    auto* title = new QLabel(nas_file_manager::t().file().recordOfHistory(), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #333333;"));
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    rows_->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    const QPointer<LoginInternalHistory> self(this);
    connect(back, &QToolButton::clicked, this, [self] {
        if (self && self->router_) {
            self->router_->back();
        }
    });
    loadData();
}

LoginInternalHistory::~LoginInternalHistory() = default;

PageFactory LoginInternalHistory::factory()
{
    return [](const RouteContext& context) -> QWidget* {
        return new LoginInternalHistory(context, keyStoreOfWorker());
    };
}

QCoro::Task<> LoginInternalHistory::loadData()
{
    const LifeGuard::Ticket alive = guard_.ticket();
    auto listing = history_.list();
    auto listed = co_await std::move(listing);
    if (!alive) {
        co_return;
    }
    if (listed.ok()) {
        entries_ = std::move(listed.value());
    } else {
        Log::e(QStringLiteral("remembered sign-ins not readable: ") + listed.error().toString());
        entries_.clear();
    }
    rebuild();
    emit loaded();
}

QCoro::Task<> LoginInternalHistory::remove(QString key)
{
    const LifeGuard::Ticket alive = guard_.ticket();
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
    while (rows_->count() > 1) {
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->deleteLater();
        }
        delete item;
    }
    const QPointer<LoginInternalHistory> self(this);
    int index = 0;
    for (const RememberedLogin& entry : entries_) {
        auto* row = new QPushButton;
        row->setObjectName(QStringLiteral("historyRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(64);
        row->setStyleSheet(QStringLiteral("QPushButton#historyRow { text-align: left; border: none; "
                                          "border-bottom: 1px solid #EEEEEE; }"));
        auto* line = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* address = new QLabel(entry.info.ip, row);
        address->setStyleSheet(QStringLiteral("font-size: 16px; color: #333333;"));
        auto* name = new QLabel(entry.info.username, row);
        name->setStyleSheet(QStringLiteral("font-size: 12px; color: #AAAAAA;"));
        texts->addWidget(address);
        texts->addWidget(name);
        line->addLayout(texts, 1);
        auto* remover = new QToolButton(row);
        remover->setObjectName(QStringLiteral("historyDelete"));
        remover->setAutoRaise(true);
        remover->setFixedSize(28, 28);
        auto* icon = new LoadAssetImage(QStringLiteral("dialog/icon_dialog_delete"), 20, 20, remover);
        icon->move(4, 4);
        line->addWidget(remover);
        rows_->insertWidget(index++, row);

        SdkLoginInfo answer = entry.info;
        answer.password.clear(); // the sign-in page reads it from the key store
        const QString key = entry.key;
        connect(row, &QPushButton::clicked, this, [self, answer] {
            if (self && self->router_) {
                self->router_->back(QVariant::fromValue(answer));
            }
        });
        connect(remover, &QToolButton::clicked, this, [self, key] {
            if (self) {
                self->remove(key);
            }
        });
    }
}
