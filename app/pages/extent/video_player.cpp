/*
 * Shows the tutorial video in a fixed box, with a poster above the picture and a control bar that
 * slides in while the pointer is inside. The buttons and the progress bar only send commands to
 * the player; its changed() signal leads to refresh(), which reads the whole state and updates the
 * controls. The player owns the video surface, which is lent to this widget's tree and has to
 * leave it again before the player goes. The player may be null, so its uses are guarded.
 */
#include "app/pages/extent/video_player.h"

#include "app/pages/extent/extension_addresses.h"
#include "app/util/system_open.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How far below the box the hidden bar lies.
constexpr int hiddenDrop = 165;

// Every locale other than English gets the Chinese tutorial.
QString languageCode()
{
    return nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::en ? QStringLiteral("en")
                                                                                                 : QStringLiteral("zh");
}

// The control bar's background: black at the bottom, clear at the top.
class GradientBar final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Runs from the bottom edge up, so stop 0 is the bottom. Both stops have the same colour
        // and differ only in alpha, which keeps the fade from shifting in hue.
        QLinearGradient fade(0, height(), 0, 0);
        QColor bottom = NasPalette::current().toast;
        QColor top = bottom;
        top.setAlpha(0);
        fade.setColorAt(0, bottom);
        fade.setColorAt(1, top);
        painter.fillRect(rect(), fade);
    }
};

// The poster over the video while it loads: our own drawing of a film frame.
class PosterOverlay final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const NasPalette& palette = NasPalette::current();
        QPainter painter(this);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, palette.brandGradientStart);
        fill.setColorAt(1, palette.accent);
        painter.fillRect(rect(), fill);
        const int glyph = 48;
        painter.drawPixmap(QRect((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph),
            AssetLoader::pixmap(QStringLiteral("other/icon_video"), QSize(glyph, glyph), devicePixelRatioF(), palette.onAccent));
    }
};

// The speaker of the mute button, our own drawing, struck through while muted.
QIcon speakerIcon(bool muted, qreal dpr)
{
    const int size = 20;
    // The pixmap is sized in device pixels, but the shapes below use the 20 by 20 logical grid. At
    // a ratio of 1.5 it holds 30 by 30 pixels, and setDevicePixelRatio() makes the painter scale
    // to them.
    QPixmap pixmap(static_cast<int>(size * dpr), static_cast<int>(size * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white = NasPalette::current().onAccent;
    painter.setPen(Qt::NoPen);
    painter.setBrush(white);
    QPainterPath body;
    body.moveTo(3, 7.5);
    body.lineTo(7, 7.5);
    body.lineTo(11, 4);
    body.lineTo(11, 16);
    body.lineTo(7, 12.5);
    body.lineTo(3, 12.5);
    body.closeSubpath();
    painter.drawPath(body);
    painter.setPen(QPen(white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    if (muted) {
        painter.drawLine(QPointF(13.5, 7.5), QPointF(18, 12.5));
        painter.drawLine(QPointF(18, 7.5), QPointF(13.5, 12.5));
    } else {
        // Qt counts arc angles in sixteenths of a degree: starting at -60 and sweeping 120 centres
        // the wave on the speaker's right side.
        painter.drawArc(QRectF(8, 6, 7, 8), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(8, 3, 10, 14), -60 * 16, 120 * 16);
    }
    return QIcon(pixmap);
}

// Sets no icon: refresh() supplies it, since icons depend on the player's state and the screen's
// pixel ratio.
QToolButton* iconButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    return button;
}

} // namespace

TutorialProgressBar::TutorialProgressBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tutorialProgress"));
    setFixedHeight(8);
    setCursor(Qt::PointingHandCursor);
}

// Negative values become 0, and a duration of 0 stands for "not known": paintEvent() then shows no
// progress and clicks are ignored.
void TutorialProgressBar::setProgress(qint64 positionMs, qint64 durationMs)
{
    position_ = std::max<qint64>(positionMs, 0);
    duration_ = std::max<qint64>(durationMs, 0);
    update();
}

void TutorialProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor white = NasPalette::current().onAccent;
    QColor track = white;
    track.setAlpha(0x26);
    // Centred in the widget: with the fixed height of 8, the line of 3 runs from 2.5 to 5.5.
    const QRectF line(0, height() / 2.0 - 1.5, width(), 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(line, 1.5, 1.5);
    // The duration is tested first to avoid dividing by zero, and the clamp keeps a position
    // beyond the end inside the track. 30 s of 120 s gives 0.25.
    const double ratio = duration_ > 0 ? std::clamp(static_cast<double>(position_) / static_cast<double>(duration_), 0.0, 1.0) : 0.0;
    painter.setBrush(white);
    painter.drawRoundedRect(QRectF(line.left(), line.top(), line.width() * ratio, line.height()), 1.5, 1.5);
    painter.drawEllipse(QPointF(line.width() * ratio, height() / 2.0), 3.5, 3.5);
}

// Turns the click's place into a time: x 150 on a bar 600 wide, with a duration of 120000 ms, asks
// for 30000. The bar does not move by itself; it follows when the player reports the new position
// through setProgress().
void TutorialProgressBar::mousePressEvent(QMouseEvent* event)
{
    if (duration_ <= 0 || width() <= 0) {
        return;
    }
    const double ratio = std::clamp(event->position().x() / width(), 0.0, 1.0);
    Q_EMIT seekRequested(static_cast<qint64>(ratio * static_cast<double>(duration_)));
}

// An empty factory means the program-wide one. The maker is called at once, and the address is
// chosen by the language at this moment; a later language change does not reload the video.
VideoPlayer::VideoPlayer(TutorialPlayerFactory factory, QWidget* parent)
    : QWidget(parent)
    , player_((factory ? factory : tutorialPlayerFactory())())
    , address_(ExtensionAddresses::tutorial(languageCode()))
    , poster_(new PosterOverlay(this))
    , bar_(new GradientBar(this))
    , play_(iconButton(bar_, QStringLiteral("tutorialPlay")))
    , time_(new QLabel(bar_))
    , mute_(iconButton(bar_, QStringLiteral("tutorialMute")))
    , fullScreen_(iconButton(bar_, QStringLiteral("tutorialFullScreen")))
    , progress_(new TutorialProgressBar(bar_))
    , slide_(new QPropertyAnimation(bar_, "pos", this))
{
    setObjectName(QStringLiteral("tutorialVideoPlayer"));
    setFixedSize(boxWidth, boxHeight);
    setMouseTracking(true);
    if (player_ != nullptr) {
        surface_ = player_->surface();
    }
    if (surface_ != nullptr) {
        // setParent() hides a widget, hence the show(). It also puts the surface on top of the
        // poster and bar made earlier, which refresh() puts right by raising them.
        surface_->setParent(this);
        surface_->setGeometry(rect());
        surface_->show();
    }
    poster_->setObjectName(QStringLiteral("tutorialPoster"));
    poster_->setGeometry(rect());
    poster_->hide();
    bar_->setObjectName(QStringLiteral("tutorialControlBar"));
    auto* column = new QVBoxLayout(bar_);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    play_->setIconSize(QSize(15, 15));
    NasTextStyles::style(NasPalette::current().onAccent, 13).applyTo(time_);
    mute_->setIconSize(QSize(20, 20));
    fullScreen_->setIconSize(QSize(20, 20));
    row->addWidget(play_);
    row->addWidget(time_);
    row->addStretch(1);
    row->addWidget(mute_);
    row->addWidget(fullScreen_);
    column->addLayout(row);
    column->addWidget(progress_);
    slide_->setDuration(slideMs);

    // The click handlers leave the controls alone; these change once the player emits changed(),
    // so they show what the player really does.
    connect(play_, &QToolButton::clicked, this, [this] {
        if (player_ != nullptr) {
            player_->playOrPause();
        }
    });
    connect(mute_, &QToolButton::clicked, this, [this] {
        if (player_ != nullptr) {
            player_->setMuted(!player_->isMuted());
        }
    });
    connect(fullScreen_, &QToolButton::clicked, this, &VideoPlayer::openInBrowser);
    connect(progress_, &TutorialProgressBar::seekRequested, this, [this](qint64 position) {
        if (player_ != nullptr) {
            player_->seek(position);
        }
    });
    if (player_ != nullptr) {
        // Connected before open(), so that a change announced while opening is not missed.
        connect(player_.get(), &TutorialPlayer::changed, this, &VideoPlayer::refresh);
        // Opened paused: the video plays only when the user asks for it.
        if (address_) {
            player_->open(*address_, false);
            player_->pause();
        } else {
            Log::e(QStringLiteral("tutorial: the video address is not an https address"));
        }
    }
    // Puts the bar at its place without a slide, and refresh() then gives the controls their first
    // icons and texts without waiting for a signal.
    placeBar();
    refresh();
}

VideoPlayer::~VideoPlayer()
{
    // The surface is the player's: out of this tree before the player goes.
    if (surface_ != nullptr) {
        // Hidden first, because a widget without a parent is a window of its own. Left in this
        // tree, the surface would be open to deletion by Qt as a child.
        surface_->hide();
        surface_->setParent(nullptr);
    }
    if (player_ != nullptr) {
        // release() emits changed(), which still reaches refresh() here. That works because the
        // child widgets are deleted later, in QWidget's destructor; do not delete the poster or
        // the controls before this call.
        player_->release();
    }
}

// Minutes and seconds have two digits, and hours appear without padding from 3600 s on: 65000 ms
// gives 01:05 and 3725000 ms gives 1:02:05. Negative input gives 00:00.
QString VideoPlayer::clockText(qint64 milliseconds)
{
    const qint64 seconds = std::max<qint64>(milliseconds, 0) / 1000;
    const QString minutesAndSeconds = QStringLiteral("%1:%2").arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds >= 3600) {
        return QString::number(seconds / 3600) + QLatin1Char(':') + minutesAndSeconds;
    }
    return minutesAndSeconds;
}

// Can run at any time, as it reads the state afresh and keeps nothing between calls. Without a
// player it shows the play icon and 00:00 / 00:00. It also runs on position changes, so work added
// here is repeated during playback.
void VideoPlayer::refresh()
{
    const qreal dpr = devicePixelRatioF();
    const bool playing = player_ != nullptr && player_->isPlaying();
    play_->setIcon(QIcon(AssetLoader::pixmap(
        playing ? QStringLiteral("robot/icon_white_pause_player") : QStringLiteral("robot/icon_white_video_play"), QSize(15, 15), dpr)));
    play_->setToolTip(playing ? nas_file_manager::t().onlineDownload().paused() : nas_file_manager::t().onlineDownload().start());
    mute_->setIcon(speakerIcon(player_ != nullptr && player_->isMuted(), dpr));
    fullScreen_->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("play/icon_full_screen"), QSize(20, 20), dpr,
        NasPalette::current().onAccent)));
    const qint64 position = player_ != nullptr ? player_->positionMs() : 0;
    const qint64 duration = player_ != nullptr ? player_->durationMs() : 0;
    time_->setText(clockText(position) + QStringLiteral(" / ") + clockText(duration));
    progress_->setProgress(position, duration);
    // Needs both conditions: a video opened paused may be buffering, yet shows no poster until the
    // user starts it.
    poster_->setVisible(player_ != nullptr && player_->isBuffering() && player_->isPlaying());
    // The order matters: the poster goes above the surface, then the bar above the poster, so the
    // controls can be reached while it shows.
    poster_->raise();
    bar_->raise();
}

void VideoPlayer::openInBrowser()
{
    if (player_ != nullptr) {
        player_->playOrPause();
    }
    if (!address_ || !SystemOpen::openUrl(*address_)) {
        Log::e(QStringLiteral("Could not launch ") + (address_ ? address_->toDisplayString() : QString()));
    }
}

// Slides the bar between its place at the bottom of the box and one 165 lower, outside it. A
// repeated request for the same state returns early and does not restart a running slide.
void VideoPlayer::showControlBar(bool shown)
{
    if (shown == barShown_) {
        return;
    }
    barShown_ = shown;
    slide_->stop();
    // Starts from where the bar is now, not from an end position, so a pointer that leaves halfway
    // turns the slide round without a jump.
    slide_->setStartValue(bar_->pos());
    slide_->setEndValue(QPoint(0, shown ? height() - barHeight : height() - barHeight + hiddenDrop));
    slide_->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    slide_->start();
}

// Uses the same two positions as showControlBar(), but sets them directly; a change to one has to
// be made in the other.
void VideoPlayer::placeBar()
{
    bar_->setGeometry(0, barShown_ ? height() - barHeight : height() - barHeight + hiddenDrop, width(), barHeight);
    bar_->raise();
}

void VideoPlayer::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    showControlBar(true);
}

void VideoPlayer::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    showControlBar(false);
}

void VideoPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the surface, the poster or the bar, so their geometry is set by hand here.
    if (surface_ != nullptr) {
        surface_->setGeometry(rect());
    }
    poster_->setGeometry(rect());
    placeBar();
}

void VideoPlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Seen where the surface does not cover the box, as when there is no player.
    painter.fillRect(rect(), NasPalette::current().toast);
}
