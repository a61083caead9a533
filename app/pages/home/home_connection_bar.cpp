/*
 * Turns the state of a DeviceConnection into one line of text and the widget's own visibility. The
 * constructor builds the row and subscribes to the state; after that a change of state or of
 * language runs the same refresh(), which reads state and texts afresh, so the bar keeps no copy
 * of either.
 */
#include "app/pages/home/home_connection_bar.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

HomeConnectionBar::HomeConnectionBar(DeviceConnection* connection, QWidget* parent)
    : QWidget(parent)
    , connection_(connection)
    , label_(new QLabel(this))
{
    setObjectName(QStringLiteral("homeConnectionBar"));
    setFixedHeight(36);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(2);
    row->addWidget(new LoadAssetImage(QStringLiteral("assets/images/ic_net_err.svg"), 14, 14, this,
        NasPalette::current().danger));
    label_->setObjectName(QStringLiteral("homeConnectionText"));
    NasTextStyles::get909399Style(12).applyTo(label_);
    row->addWidget(label_, 1);
    // With no connection nothing is subscribed, and refresh() then takes the state as reachable,
    // which keeps the bar hidden.
    if (connection_ != nullptr) {
        connect(&connection_->state, &Observable::changed, this, &HomeConnectionBar::refresh);
    }
    refresh();
}

QString HomeConnectionBar::text() const { return label_->text(); }

void HomeConnectionBar::refresh()
{
    const DeviceConnection::State state
        = connection_ != nullptr ? connection_->state.value() : DeviceConnection::State::reachable;
    const auto& common = appTexts(this).common();
    // The text is set while reachable too, where it is the device text, so text() alone does not
    // tell whether the bar shows.
    label_->setText(state == DeviceConnection::State::computerOffline ? common.connectionError()
                                                                      : common.deviceCannotBeConnected());
    setVisible(state != DeviceConnection::State::reachable);
}

void HomeConnectionBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void HomeConnectionBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().dangerTint);
}
