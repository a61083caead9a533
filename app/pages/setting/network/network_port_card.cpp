/*
 * Lays out one interface as a card and keeps its texts current. The constructor builds the grid
 * for its kind, leaving the labels the other kind uses null, and ends in retranslate(), which
 * writes the captions. Each show() stores the port, derives its texts through the static helpers
 * and passes them to setText(), which skips null labels and unchanged text. Because the last port
 * is kept in port_, a language change can rewrite the values without a new read.
 */
#include "app/pages/setting/network/network_port_card.h"

#include "app/pages/setting/network/speed_converter.h"
#include "app/util/label_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* labelIn(QWidget* parent, bool medium)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: %2;")
            .arg(cssColor(NasPalette::current().heading), medium ? QStringLiteral("500") : QStringLiteral("300")));
    return label;
}

} // namespace

NetworkPortCard::NetworkPortCard(Kind kind, QWidget* parent)
    : QFrame(parent)
    , kind_(kind)
    , icon_(new QLabel(this))
    , state_(new QLabel(this))
    , title_(new QLabel(this))
{
    setObjectName(QStringLiteral("networkPortCard"));
    setFixedHeight(180);
    const NasPalette& palette = NasPalette::current();
    // The id selector confines the border to the card; QLabel is itself a QFrame, so an unscoped
    // rule would draw a border round the labels too.
    setStyleSheet(QStringLiteral("#networkPortCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(palette.surface), cssColor(palette.divider)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(24);
    auto* left = new QVBoxLayout;
    left->addStretch(1);
    left->addWidget(icon_, 0, Qt::AlignHCenter);
    left->addWidget(state_, 0, Qt::AlignHCenter);
    left->addStretch(1);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    title_->setObjectName(QStringLiteral("portTitle"));
    title_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(cssColor(palette.heading)));
    right->addWidget(title_);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    int line = 0;
    // Each logical column takes two grid columns, caption then value: column 0 uses 0 and 1,
    // column 1 uses 2 and 3. The row comes from line, captured by reference, so two calls without
    // an increment between them share a row. The stretches set on grid columns 1 and 3 below
    // depend on this mapping.
    const auto addRow = [&](int column, QLabel* label, QWidget* valueWidget) {
        grid->addWidget(label, line, column * 2);
        grid->addWidget(valueWidget, line, column * 2 + 1);
    };
    if (kind_ == Kind::wifi) {
        nameLabel_ = labelIn(this, true);
        name_ = value(this);
        addRow(0, nameLabel_, name_);
        ++line;
    }
    ipv4Label_ = labelIn(this, true);
    ipv4_ = value(this);
    rateLabel_ = labelIn(this, true);
    auto* rates = new QWidget(this);
    auto* rateRow = new QHBoxLayout(rates);
    rateRow->setContentsMargins(0, 0, 0, 0);
    auto* down = new QLabel(rates);
    down->setPixmap(AssetLoader::pixmap(QStringLiteral("mine/ic_download"), QSize(12, 12), devicePixelRatioF()));
    auto* up = new QLabel(rates);
    up->setPixmap(AssetLoader::pixmap(QStringLiteral("mine/ic_up"), QSize(12, 12), devicePixelRatioF()));
    rx_ = value(rates);
    rx_->setObjectName(QStringLiteral("portRx"));
    tx_ = value(rates);
    tx_->setObjectName(QStringLiteral("portTx"));
    rateRow->addWidget(down);
    rateRow->addWidget(rx_);
    rateRow->addSpacing(12);
    rateRow->addWidget(up);
    rateRow->addWidget(tx_);
    rateRow->addStretch(1);
    addRow(0, ipv4Label_, ipv4_);
    addRow(1, rateLabel_, rates);
    ++line;
    maskLabel_ = labelIn(this, true);
    mask_ = value(this);
    ipv6Label_ = labelIn(this, true);
    addRow(0, maskLabel_, mask_);
    // NetworkPort carries no IPv6 address, so this value stays a dash and needs no member to
    // update it.
    auto* ipv6 = value(this);
    ipv6->setText(QStringLiteral("--"));
    addRow(1, ipv6Label_, ipv6);
    ++line;
    dnsLabel_ = labelIn(this, true);
    dns_ = value(this);
    addRow(0, dnsLabel_, dns_);
    if (kind_ == Kind::wired) {
        statusLabel_ = labelIn(this, true);
        status_ = value(this);
        status_->setObjectName(QStringLiteral("portStatus"));
        addRow(1, statusLabel_, status_);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    right->addLayout(grid);
    right->addStretch(1);
    row->addLayout(right, 1);
    // This has to come last: retranslate() dereferences the caption labels without a check, and
    // several of those pointers have no default value in the class.
    retranslate();
}

QLabel* NetworkPortCard::value(QWidget* parent)
{
    return labelIn(parent, false);
}

// Accepting null lets show() write name_ and status_ for either kind without branching. Only a
// real change is counted in lastChanges_.
void NetworkPortCard::setText(QLabel* label, const QString& text)
{
    if (label != nullptr && label->text() != text) {
        label->setText(text);
        ++lastChanges_;
    }
}

QString NetworkPortCard::orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("--") : text;
}

// A port with index 2 gives the translated port name, two spaces and "2"; index -1 leaves the
// number out. The bond ignores its index.
QString NetworkPortCard::titleOf(const NetworkPort& port)
{
    if (port.type == QStringLiteral("bond")) {
        return QStringLiteral("Bond6");
    }
    return nas_file_manager::t().mine().networkPort() + QStringLiteral("  ")
        + (port.index == -1 ? QString() : QString::number(port.index));
}

// For speed 1000, duplex "full" and MTU "1500" this joins "1000Mb/S", the full-duplex text and
// "MTU1500" with the language's comma. Any duplex other than "full" reads as half duplex, and
// without a link the result is just a dash.
QString NetworkPortCard::statusOf(const NetworkPort& port)
{
    if (!port.isConnected()) {
        return QStringLiteral("--");
    }
    const auto& texts = nas_file_manager::t();
    const auto& mine = texts.mine();
    const QString comma = label_text::comma(texts);
    return QString::number(port.speed) + QStringLiteral("Mb/S") + comma
        + (port.duplex == QStringLiteral("full") ? mine.fullDuplex() : mine.halfDuplex()) + comma + QStringLiteral("MTU") + port.mtu;
}

// Link and address are shown separately: the link picks the wording and the wired icon, the
// address picks the colour. A wired port with a link but no address therefore reads as connected
// in the placeholder colour.
void NetworkPortCard::setState(bool connected, bool addressed)
{
    const auto& mine = nas_file_manager::t().mine();
    const NasPalette& palette = NasPalette::current();
    const QString icon = kind_ == Kind::wifi ? QStringLiteral("mine/icon_wlan")
                                             : (connected ? QStringLiteral("mine/icon_network_online") : QStringLiteral("mine/icon_network_offline"));
    // The label remembers its asset name in a dynamic property, so the pixmap is loaded again only
    // when the icon differs. The style sheet below is compared for the same reason, as setting one
    // restyles the label.
    if (icon_->property("asset").toString() != icon) {
        icon_->setProperty("asset", icon);
        icon_->setPixmap(AssetLoader::pixmap(icon, QSize(48, 48), devicePixelRatioF()));
    }
    setText(state_, connected ? mine.connected() : mine.unconnected());
    const QString style = QStringLiteral("font-size: 13px; color: %1;").arg(cssColor(addressed ? palette.accent : palette.placeholder));
    if (state_->styleSheet() != style) {
        state_->setStyleSheet(style);
    }
}

// This overload hides QWidget::show(), so callers use setVisible() to make the card appear. The
// Wi-Fi card always counts as connected, and only the first DNS server is displayed.
void NetworkPortCard::show(const NetworkPort& port)
{
    lastChanges_ = 0;
    port_ = port;
    const bool wifi = kind_ == Kind::wifi;
    setState(wifi || port.isConnected(), !port.ipv4Address.isEmpty());
    setText(title_, wifi ? nas_file_manager::t().mine().wifiNetwork() : titleOf(port));
    setText(name_, orDash(port.name));
    setText(ipv4_, orDash(port.ipv4Address));
    setText(mask_, orDash(port.ipv4Mask));
    setText(dns_, port.dns.isEmpty() ? QStringLiteral("--") : orDash(port.dns.front()));
    setText(rx_, SpeedConverter::formatBytes(port.rxSpeed));
    setText(tx_, SpeedConverter::formatBytes(port.txSpeed));
    setText(status_, statusOf(port));
}

void NetworkPortCard::retranslate()
{
    const auto& texts = nas_file_manager::t();
    const auto& mine = texts.mine();
    const auto label = [&texts](const QString& name) { return label_text::withColon(name, texts); };
    if (nameLabel_ != nullptr) {
        nameLabel_->setText(label(mine.WifiName()));
    }
    ipv4Label_->setText(label(mine.ipv4Address()));
    maskLabel_->setText(label(mine.subnetMask()));
    rateLabel_->setText(label(mine.realTimeRate()));
    ipv6Label_->setText(label(mine.ipv6Address()));
    dnsLabel_->setText(label(QStringLiteral("DNS")));
    if (statusLabel_ != nullptr) {
        statusLabel_->setText(label(mine.networkStatus()));
    }
    if (port_.has_value()) {
        // The argument is the stored port itself, so show() must not clear port_ before it has
        // read the values.
        show(*port_);
    }
}
