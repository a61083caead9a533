/*
 * Shades the top of the player window and shows a back arrow beside the current entry's title on
 * one line. Changes of the title override, the items, the current index or the state's two flags
 * lead to refresh(), which rebuilds the full title and lets elide() cut it to the label. A resize
 * goes straight to elide(), which cuts from the stored full title, so a wider window brings
 * letters back. The arrow only emits backRequested; what follows is up to the receiver.
 */
#include "app/pages/video_player/media_control_view.h"

#include "app/pages/video_player/player_kit_state.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/widget/player_ui.h"

#include "nas_core/style/nas_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

MediaControlView::MediaControlView(PlayerSdk& list, PlayerKitState& state, QWidget* parent)
    : QWidget(parent)
    , list_(list)
{
    setFixedHeight(stripHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(36, 30, 36, 0);
    row->setSpacing(0);
    back_ = PlayerUi::iconButton(QStringLiteral("arrow_left"), 24, this, 36);
    back_->setObjectName(QStringLiteral("playerBack"));
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addSpacing(24);
    label_ = PlayerUi::text(this, 16);
    // Ignored keeps a long title from forcing a minimum width on the window: the label takes what
    // the row has left.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A title with tags in it shows as typed instead of being rendered as rich text.
    label_->setTextFormat(Qt::PlainText);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    connect(back_, &QToolButton::clicked, this, &MediaControlView::backRequested);
    for (Observable* value : std::initializer_list<Observable*> {&list_.titleOverride, &list_.items, &list_.currentIndex,
             &state.hasChangeVideo, &state.isLoading}) {
        connect(value, &Observable::changed, this, &MediaControlView::refresh);
    }
    refresh();
}

void MediaControlView::refresh()
{
    const QString override = list_.titleOverride.value();
    title_ = !override.isEmpty() ? override : PlayerSdk::itemTitle(list_.currentItem());
    // The list's titles carry wrap points; the strip shows one line.
    title_.remove(QChar(0x200B));
    label_->setToolTip(title_);
    elide();
}

void MediaControlView::elide()
{
    label_->setText(label_->fontMetrics().elidedText(title_, Qt::ElideRight, std::max(0, label_->width())));
}

void MediaControlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void MediaControlView::paintEvent(QPaintEvent* /*event*/)
{
    // A soft shade from the top, so that the white title reads over a bright picture.
    QPainter painter(this);
    QColor shade = NasPalette::current().playerScrim;
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, shade);
    // The lower stop is the same colour at alpha 0, so only the opacity changes on the way down.
    shade.setAlpha(0);
    gradient.setColorAt(1, shade);
    painter.fillRect(rect(), gradient);
}
