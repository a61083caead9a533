/*
 * Keeps a column of port cards in step with the controller's wired list. Each change of the list
 * runs follow(), which first matches the number of cards to the number of ports and then refills
 * the cards by position. With no ports, or no controller, a text takes the place of the cards.
 */
#include "app/pages/setting/network/wired_network_list_widget.h"

#include "app/pages/file_lists/list_page_frame.h"
#include "app/pages/setting/network/network_port_card.h"
#include "app/pages/setting/network/network_sdk.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QVBoxLayout>

WiredNetworkListWidget::WiredNetworkListWidget(NetworkSdk* sdk, QWidget* parent)
    : QWidget(parent)
    , sdk_(sdk)
    , column_(new QVBoxLayout(this))
    , empty_(new ListEmptyState(QString(), this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(16);
    // Said when the device lists no wired port (or could not be read).
    empty_->setObjectName(QStringLiteral("wiredNetworkEmpty"));
    column_->addWidget(empty_);
    if (sdk_ != nullptr) {
        connect(&sdk_->wiredList, &Observable::changed, this, &WiredNetworkListWidget::follow);
    }
    // The signal reports only later changes, so the list as it stands now is read once here.
    follow();
}

void WiredNetworkListWidget::follow()
{
    const QList<NetworkPort> ports = sdk_ != nullptr ? sdk_->wiredList.value() : QList<NetworkPort> {};
    // Surplus cards go from the end, and deleting a widget also takes it out of the layout. Going
    // from three ports to two drops the third card, and the first two are refilled below whichever
    // port has gone.
    while (cards_.size() > ports.size()) {
        delete cards_.takeLast();
    }
    while (cards_.size() < ports.size()) {
        auto* card = new NetworkPortCard(NetworkPortCard::Kind::wired, this);
        column_->addWidget(card);
        cards_ << card;
    }
    for (qsizetype i = 0; i < ports.size(); ++i) {
        // Both loops above have made the sizes equal, so the index is valid in both lists.
        cards_[i]->show(ports[i]);
    }
    empty_->setVisible(ports.isEmpty());
    empty_->setText(nas_file_manager::t().lately().noDataAvailable());
}

void WiredNetworkListWidget::retranslate()
{
    for (NetworkPortCard* card : cards_) {
        card->retranslate();
    }
    empty_->setText(nas_file_manager::t().lately().noDataAvailable());
}
