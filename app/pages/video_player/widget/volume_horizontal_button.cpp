/*
 * Keeps a speaker button and a slider in step with a libmpv player's volume. Clicks, drags and
 * wheel turns send a level to the player; the stored volume_ changes when the player reports back
 * through volumeChanged, which follow() takes in and refresh() shows as icon and slider value.
 * Muting is this widget's own state: it sends 0 to the player and remembers the level to restore.
 * Entering and leaving run one animation forward or backward, which drives the width and opacity
 * of the slider's box together.
 */
#include "app/pages/video_player/widget/volume_horizontal_button.h"

#include "app/pages/video_player/widget/player_ui.h"

#include "nas_core/style/nas_palette.h"
#include "nas_video_player/mpv/mpv_player.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int speakerSize = 22; // 22.4 units, drawn at whole pixels
constexpr qreal trackThickness = 1.2;
constexpr qreal thumbRadius = 6;

} // namespace

VolumeHorizontalButton::VolumeHorizontalButton(MpvPlayer& player, QWidget* parent)
    : QWidget(parent)
    , player_(player)
    , volume_(player.volume())
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(0);
    speaker_ = PlayerUi::iconButton(iconAsset(), speakerSize, this, 32);
    speaker_->setObjectName(QStringLiteral("volumeSpeaker"));
    connect(speaker_, &QToolButton::clicked, this, &VolumeHorizontalButton::toggleMute);
    row->addWidget(speaker_);

    box_ = new QWidget(this);
    box_->setFixedWidth(closedBoxWidth);
    slider_ = new VolumeHorizontalSlider(box_);
    // The inset equals the closed width of the box, so a closed box clips the slider away
    // entirely: it starts at x = 12 in a box 12 wide.
    slider_->setGeometry(sliderInset, 0, sliderWidth, 32);
    auto* fade = new QGraphicsOpacityEffect(box_);
    fade->setOpacity(0);
    box_->setGraphicsEffect(fade);
    row->addWidget(box_);
    setFixedHeight(32);

    opening_ = new QVariantAnimation(this);
    opening_->setDuration(animationMs);
    opening_->setStartValue(0.0);
    opening_->setEndValue(1.0);
    // The share runs from 0 to 1 and drives both width and opacity. Halfway, the box is 12 +
    // round(70 * 0.5) = 47 wide at opacity 0.5.
    connect(opening_, &QVariantAnimation::valueChanged, this, [this, fade](const QVariant& value) {
        const double share = value.toDouble();
        box_->setFixedWidth(closedBoxWidth + static_cast<int>(std::lround((openBoxWidth - closedBoxWidth) * share)));
        fade->setOpacity(share);
    });

    // The player's own reports move the slider with its signals blocked: this is the user.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        player_.setVolume(value);
        // A level picked on the slider ends the mute, so the next speaker click mutes that level
        // instead of restoring the older one.
        muted_ = false;
    });
    connect(&player_, &MpvPlayer::volumeChanged, this, &VolumeHorizontalButton::follow);
    refresh();
}

// Zero and anything below it count as off; 49.9 still gives the down icon and 50 the up icon.
QString VolumeHorizontalButton::iconAssetFor(double volume)
{
    if (volume <= 0) {
        return QStringLiteral("play/icon_volume_off");
    }
    return volume < 50 ? QStringLiteral("play/icon_volume_down") : QStringLiteral("play/icon_volume_up");
}

QString VolumeHorizontalButton::iconAsset() const
{
    return iconAssetFor(volume_);
}

int VolumeHorizontalButton::boxWidth() const
{
    return box_->width();
}

void VolumeHorizontalButton::toggleMute()
{
    if (muted_) {
        player_.setVolume(volumeBeforeMute_);
        muted_ = false;
    } else if (volume_ != 0) {
        // Saved before the 0 is sent, since the player's report of it overwrites volume_. A volume
        // of 35 is muted to 0 and the next click sends 35 again.
        volumeBeforeMute_ = volume_;
        player_.setVolume(0);
        muted_ = true;
    } else {
        // Silence that this button did not cause has no level to go back to, so the click goes to
        // 100 and muted_ stays false.
        volumeBeforeMute_ = 100;
        player_.setVolume(100);
    }
    refresh();
}

void VolumeHorizontalButton::follow(double volume)
{
    volume_ = volume;
    refresh();
}

void VolumeHorizontalButton::refresh()
{
    PlayerUi::setIcon(speaker_, iconAsset(), speakerSize);
    // Without the blocker, setValue would emit valueChanged: a reported 49.6 would return to the
    // player as 50, and the report that follows a mute would clear muted_.
    const QSignalBlocker quiet(slider_);
    slider_->setValue(static_cast<int>(std::lround(std::clamp(volume_, 0.0, 100.0))));
    slider_->update();
}

void VolumeHorizontalButton::setHovered(bool hovered)
{
    if (hovered_ == hovered) {
        return;
    }
    hovered_ = hovered;
    // A running animation turns round where it is, so a quick leave closes the box from its
    // current width. Only a finished or unstarted one needs start(), which begins at the end that
    // the direction calls for.
    opening_->setDirection(hovered ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    if (opening_->state() != QAbstractAnimation::Running) {
        opening_->start();
    }
}

void VolumeHorizontalButton::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void VolumeHorizontalButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void VolumeHorizontalButton::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A purely horizontal turn is left for the parent. Otherwise only the sign of the delta
    // counts: one event is one step of 5, and 98 turned up stops at 100.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // The wheel turned away from the user (up) is louder.
    player_.setVolume(std::clamp(volume_ + (delta > 0 ? wheelStep : -wheelStep), 0.0, 100.0));
    event->accept();
}

VolumeHorizontalSlider::VolumeHorizontalSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 100);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("volumeSlider"));
}

void VolumeHorizontalSlider::paintEvent(QPaintEvent* /*event*/)
{
    const NasPalette& palette = NasPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal middle = height() / 2.0;
    const qreal share = maximum() > minimum() ? static_cast<qreal>(value() - minimum()) / (maximum() - minimum()) : 0;
    const qreal at = share * width();
    QColor rest = palette.onPlayer;
    rest.setAlphaF(0.24F);
    painter.fillRect(QRectF(at, middle - trackThickness / 2, width() - at, trackThickness), rest);
    painter.fillRect(QRectF(0, middle - trackThickness / 2, at, trackThickness), palette.onPlayer);
    painter.setBrush(palette.onPlayer);
    // The disc's centre stays one radius inside the ends so that it is drawn whole: on a width of
    // 52 it runs from 6 to 46, while the filled track still ends at the true share.
    painter.drawEllipse(QPointF(std::clamp<qreal>(at, thumbRadius, width() - thumbRadius), middle), thumbRadius, thumbRadius);
}

void VolumeHorizontalSlider::setFromPointer(qreal x)
{
    // The whole width maps to the range and positions outside it are clamped, so a drag past an
    // end holds that end. On a width of 52, x = 13 gives 0.25 and the value 25.
    const qreal share = width() > 0 ? std::clamp<qreal>(x / width(), 0, 1) : 0;
    setValue(minimum() + static_cast<int>(std::lround(share * (maximum() - minimum()))));
}

// The base class is not called: a press jumps straight to the clicked level, where QSlider's own
// handling depends on the style and may move by a page.
void VolumeHorizontalSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setFromPointer(event->position().x());
        event->accept();
    }
}

void VolumeHorizontalSlider::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0) {
        setFromPointer(event->position().x());
        event->accept();
    }
}
