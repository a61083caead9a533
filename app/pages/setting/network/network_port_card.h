#pragma once

#include "app/pages/setting/network/network_port.h"

#include <QFrame>

class QLabel;

// The card of one interface: link icon and state, title, addresses, rates and (for wired ports)
// the link status. show() sets only the labels whose text changed, so a poll that moves the
// rates touches two labels.
class NetworkPortCard final : public QFrame {
    Q_OBJECT

public:
    enum class Kind { wired, wifi };

    explicit NetworkPortCard(Kind kind, QWidget* parent = nullptr);

    void show(const NetworkPort& port);
    void retranslate();

    // The texts of one port as the card writes them, for the card and its tests.
    static QString titleOf(const NetworkPort& port);
    static QString statusOf(const NetworkPort& port);
    static QString orDash(const QString& text);

    // How many label texts the last show() changed.
    int lastChanges() const { return lastChanges_; }

private:
    QLabel* value(QWidget* parent);
    void setText(QLabel* label, const QString& text);
    void setState(bool connected, bool addressed);

    Kind kind_;
    std::optional<NetworkPort> port_;
    int lastChanges_ = 0;
    QLabel* icon_;
    QLabel* state_;
    QLabel* title_;
    QLabel* nameLabel_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* ipv4Label_;
    QLabel* ipv4_;
    QLabel* maskLabel_;
    QLabel* mask_;
    QLabel* dns_;
    QLabel* rateLabel_;
    QLabel* rx_;
    QLabel* tx_;
    QLabel* dnsLabel_ = nullptr;
    QLabel* ipv6Label_;
    QLabel* statusLabel_ = nullptr;
    QLabel* status_ = nullptr;
};
