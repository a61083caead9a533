/*
 * Shows a live photo's badge and the cross-fade between its still picture and its clip. The badge
 * turns pointer events into a play callback or a stop on the shared LivpSdk. The cross-fade does
 * not hear from the badge: it watches the playing and buffering values of the same LivpSdk and
 * animates two opacity effects from them. Without a LivpSdk or its player there is no clip view,
 * and the still fills the widget.
 */
#include "app/pages/preview/live_photo_views.h"

#include "app/pages/preview/livp_sdk.h"
#include "app/util/app_texts.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_video_player/clip/clip_player.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

PlayerHasLivpWidget::PlayerHasLivpWidget(bool isLivp, std::function<void()> onPlay, LivpSdk* livp, QWidget* parent)
    : QWidget(parent)
    , onPlay_(std::move(onPlay))
    , livp_(livp)
{
    setObjectName(QStringLiteral("livpBadge"));
    setFixedSize(75, 30);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(4);
    row->addWidget(new LoadAssetImage(QStringLiteral("file/icon_has_livp"), 20, 20, this, NasPalette::current().onAccent));
    text_ = new QLabel(this);
    row->addWidget(text_);
    retranslate();
    setVisible(isLivp);
}

// Sets the font along with the text, because the weight depends on hovered_; hover changes and
// language changes both come through here.
void PlayerHasLivpWidget::retranslate()
{
    text_->setText(appTexts(this).login().live());
    NasTextStyles::getWhiteStyle(14, hovered_ ? QFont::Bold : QFont::Light).applyTo(text_);
}

void PlayerHasLivpWidget::pointerEntered()
{
    // Set before retranslate(), which reads it to choose the bold font.
    hovered_ = true;
    retranslate();
    if (onPlay_) {
        onPlay_();
    }
}

void PlayerHasLivpWidget::pointerLeft()
{
    hovered_ = false;
    retranslate();
    // The QPointer is null once the LivpSdk has been destroyed, which may happen while the badge
    // still exists.
    if (livp_ != nullptr) {
        livp_->stop();
    }
}

void PlayerHasLivpWidget::enterEvent(QEnterEvent* /*event*/)
{
    pointerEntered();
}

void PlayerHasLivpWidget::leaveEvent(QEvent* /*event*/)
{
    pointerLeft();
}

void PlayerHasLivpWidget::mousePressEvent(QMouseEvent* event)
{
    // Accepting the press keeps it from going on to the parent widget.
    event->accept();
    if (onPlay_) {
        onPlay_();
    }
}

void PlayerHasLivpWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor pill = NasPalette::current().mutedText;
    pill.setAlphaF(0.8F);
    painter.setBrush(pill);
    // Half the height as radius gives round ends: 15 for the fixed height of 30.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

void PlayerHasLivpWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}

// Takes the still over as a child. The LivpSdk's player must already exist here, since the clip
// view is created only in this constructor.
PlayerNewLivePhotosWidget::PlayerNewLivePhotosWidget(QWidget* still, LivpSdk* livp, QWidget* parent)
    : QWidget(parent)
    , livp_(livp)
    , still_(still)
{
    setObjectName(QStringLiteral("livePhoto"));
    if (livp != nullptr && livp->player() != nullptr) {
        clipView_ = livp->player()->createVideoView(this);
        clipView_->setObjectName(QStringLiteral("livePhotoClip"));
        clipOpacity_ = new QGraphicsOpacityEffect(clipView_);
        // Starts invisible, matching the initial clipTarget_ of 0, so the first fade begins from
        // what is on screen.
        clipOpacity_->setOpacity(0.0);
        clipView_->setGraphicsEffect(clipOpacity_);
        connect(livp->player(), &ClipPlayer::videoSizeChanged, this, [this](QSize shape) {
            // Kept when the clip ends and its size goes, so that the fade back stays in place.
            if (!shape.isEmpty()) {
                clipShape_ = shape;
                placeClip();
            }
        });
    }
    still_->setParent(this);
    stillOpacity_ = new QGraphicsOpacityEffect(still_);
    stillOpacity_->setOpacity(1.0);
    still_->setGraphicsEffect(stillOpacity_);
    // Keeps the still above the clip view, which was made a child earlier.
    still_->raise();
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(fadeMs);
    fade_->setEasingCurve(QEasingCurve::InOutCubic);
    // One animated value drives both effects, so the two opacities always add up to 1: a clip at
    // 0.3 leaves the still at 0.7.
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double clip = value.toDouble();
        if (clipOpacity_ != nullptr) {
            clipOpacity_->setOpacity(clip);
        }
        stillOpacity_->setOpacity(1.0 - clip);
    });
    if (livp != nullptr) {
        livp->isPlaying.bind(this, [this] { follow(); });
        connect(&livp->isBuffering, &Observable::changed, this, [this] { follow(); });
    }
}

void PlayerNewLivePhotosWidget::follow()
{
    const bool flowing = livp_ != nullptr && livp_->isPlaying.value() && !livp_->isBuffering.value();
    const double target = flowing ? 1.0 : 0.0;
    // Playing and buffering may both report without changing the outcome; returning here lets a
    // running fade go on instead of restarting it.
    if (target == clipTarget_) {
        return;
    }
    // Starting from the opacity on screen avoids a jump when a fade is reversed halfway: stopped
    // at 0.4, it goes from 0.4 back to 0. Without a clip view the old target stands in, so this
    // must be read before clipTarget_ is replaced.
    const double from = clipOpacity_ != nullptr ? clipOpacity_->opacity() : clipTarget_;
    clipTarget_ = target;
    fade_->stop();
    fade_->setStartValue(from);
    fade_->setEndValue(target);
    fade_->start();
}

QRect PlayerNewLivePhotosWidget::clipArea(QSize video, QRect area)
{
    if (video.isEmpty() || area.isEmpty()) {
        return area;
    }
    const QSize fitted = video.scaled(area.size(), Qt::KeepAspectRatio);
    // A 1920 x 1080 clip in an 800 x 800 area is fitted to 800 x 450 and starts 175 below the top.
    return QRect(area.topLeft() + QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2), fitted);
}

void PlayerNewLivePhotosWidget::placeClip()
{
    if (clipView_ != nullptr) {
        // Until a size has been reported, clipShape_ is empty and clipArea() returns the whole
        // rectangle.
        clipView_->setGeometry(clipArea(clipShape_, rect()));
    }
}

void PlayerNewLivePhotosWidget::resizeEvent(QResizeEvent* /*event*/)
{
    placeClip();
    still_->setGeometry(rect());
}
