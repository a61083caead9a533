/*
 * Shows or hides a warning bar according to the disconnection type of a server manager. The
 * constructor takes the current type once and then again on each serverStatus signal; takeStatus
 * turns it into visibility and text, and does work only when the connection is lost or comes back.
 */
#include "nas_task/pages/net_connection_widget.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_sdk/server/server_manager.h"
#include "nas_task/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

NetConnectionWidget::NetConnectionWidget(ServerManager* source, QWidget* parent)
    : QWidget(parent)
    , label_(new QLabel(this))
{
    setObjectName(QStringLiteral("netConnection"));
    setFixedHeight(36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(2);
    row->addWidget(new LoadAssetImage(QStringLiteral("assets/images/ic_net_err.svg"), 14, 14, this, NasPalette::current().danger));
    NasTextStyles::get909399Style(12).applyTo(label_);
    row->addWidget(label_, 1);
    // Hidden explicitly, so that showing the parent does not reveal the bar. A first status of
    // none returns early from takeStatus and would not hide it.
    hide();

    ServerManager* manager = source;
    std::shared_ptr<ServerManager> worker;
    if (manager == nullptr) {
        worker = ServerManager::instance();
        manager = worker.get();
    }
    if (manager != nullptr) {
        // Read before connecting, as a disconnection that is already there may not be signalled
        // again.
        takeStatus(manager->disconnectType());
        // The manager is the sender: it lives while it emits, and the connection ends with it.
        connect(manager, &ServerManager::serverStatus, this,
            [this, manager](const QUrl&) { takeStatus(manager->disconnectType()); });
    }
}

QString NetConnectionWidget::text() const
{
    return label_->text();
}

void NetConnectionWidget::takeStatus(ServerDisconnectType type)
{
    const bool nowConnected = type == ServerDisconnectType::none;
    // While the bar is up, a different disconnection type is ignored: after localToPortal, another
    // type keeps the first text until none has come in between. The second condition lets a
    // disconnection through while the label is still empty.
    if (nowConnected == connected_ && !(label_->text().isEmpty() && !nowConnected)) {
        return;
    }
    connected_ = nowConnected;
    type_ = type;
    retranslate();
    setVisible(!connected_);
}

void NetConnectionWidget::retranslate()
{
    const auto& mine = nas_task::t().mine();
    // Any type but localToPortal gives the device text, none included, so after a recovery the
    // hidden label is not empty; connected() tells the state, not text().
    label_->setText(type_ == ServerDisconnectType::localToPortal ? mine.connectionError() : mine.deviceCannotBeConnected());
}

void NetConnectionWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The text stays the one chosen when the bar last changed; only its language follows.
    if (event->type() == QEvent::LanguageChange && !label_->text().isEmpty()) {
        retranslate();
    }
}

void NetConnectionWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().dangerTint);
}
