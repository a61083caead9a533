#pragma once

#include <QWidget>

class ListEmptyState;
class NetworkPortCard;
class NetworkSdk;
class QVBoxLayout;

// One card per wired interface of the controller's list, in order. A read that keeps the
// interfaces updates the cards in place; only a changed number of interfaces makes new cards.
class WiredNetworkListWidget final : public QWidget {
    Q_OBJECT

public:
    explicit WiredNetworkListWidget(NetworkSdk* sdk, QWidget* parent = nullptr);

    QList<NetworkPortCard*> cards() const { return cards_; }
    void retranslate();

private:
    void follow();

    NetworkSdk* sdk_;
    QVBoxLayout* column_;
    QList<NetworkPortCard*> cards_;
    ListEmptyState* empty_;
};
