#include "app/pages/video_player/videoPlayer/video_player_control_footer_full_view.h"

#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/videoPlayer/player_state.h"
#include "app/pages/video_player/widget/player_progress_bar.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

VideoPlayerControlFooterFullView::VideoPlayerControlFooterFullView(PlayerSdk& list, PlayerState& state, QWidget* parent)
    : QWidget(parent)
    , list_(list)
    , state_(state)
{
    setObjectName(QStringLiteral("systemPlayerBar"));
    setFixedHeight(barHeight);
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 8, 36, 12);
    column->setSpacing(4);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(7);
    position_ = new QLabel(this);
    duration_ = new QLabel(this);
    for (QLabel* label : {position_, duration_}) {
        NasTextStyles::style(palette.onPlayer, 13).applyTo(label);
    }
    PlayerProgressBar::Binding binding;
    binding.duration = &state_.totalDuration;
    binding.position = &state_.position;
    binding.dragging = &state_.isDragging;
    binding.pointer = &state_.pointerPosition;
    binding.buffered = [this] { return state_.bufferedRanges.value(); };
    binding.seek = [this](qint64 seconds) { state_.seekTo(seconds); };
    progress_ = new PlayerProgressBar(binding,
        PlayerProgressBar::Colors {palette.playerTrack, palette.playerAccent, palette.playerAccent, palette.playerBuffered}, this);
    progressRow->addSpacing(7);
    progressRow->addWidget(position_);
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(duration_);
    column->addLayout(progressRow);

    auto* controls = new QHBoxLayout;
    QPushButton* previousButton = iconButton(QStringLiteral("systemPrevious"), QStringLiteral("player/icon_previous"));
    play_ = iconButton(QStringLiteral("systemPlayPause"), QStringLiteral("player/icon_play"));
    QPushButton* nextButton = iconButton(QStringLiteral("systemNext"), QStringLiteral("player/icon_next"));
    QPushButton* quieter = iconButton(QStringLiteral("systemVolumeDown"), QStringLiteral("player/icon_volume_down"));
    QPushButton* louder = iconButton(QStringLiteral("systemVolumeUp"), QStringLiteral("player/icon_volume_add"));
    volume_ = new QLabel(this);
    NasTextStyles::style(palette.onPlayer, 13).applyTo(volume_);
    speed_ = new QPushButton(this);
    speed_->setObjectName(QStringLiteral("systemSpeed"));
    speed_->setFlat(true);
    speed_->setCursor(Qt::PointingHandCursor);
    speed_->setFocusPolicy(Qt::NoFocus);
    speed_->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; }").arg(cssColor(palette.onPlayer)));
    fullScreen_ = iconButton(QStringLiteral("systemFullScreen"), QStringLiteral("player/icon_full_screen"));
    connect(previousButton, &QPushButton::clicked, this, &VideoPlayerControlFooterFullView::previous);
    connect(nextButton, &QPushButton::clicked, this, &VideoPlayerControlFooterFullView::next);
    connect(play_, &QPushButton::clicked, this, [this] { state_.playPause(); });
    connect(quieter, &QPushButton::clicked, this, [this] { state_.decreaseVolume(); });
    connect(louder, &QPushButton::clicked, this, [this] { state_.increaseVolume(); });
    connect(speed_, &QPushButton::clicked, this, &VideoPlayerControlFooterFullView::cycleSpeed);
    connect(fullScreen_, &QPushButton::clicked, this, [this] {
        state_.toggleFullScreen();
        state_.isFullScreen = !state_.isFullScreen.value();
    });
    controls->addWidget(previousButton);
    controls->addWidget(play_);
    controls->addWidget(nextButton);
    controls->addSpacing(10);
    controls->addSpacing(20);
    controls->addWidget(quieter);
    controls->addWidget(volume_);
    controls->addWidget(louder);
    controls->addStretch(1);
    controls->addWidget(speed_);
    controls->addSpacing(20);
    controls->addWidget(fullScreen_);
    column->addLayout(controls);

    for (Observable* value : std::initializer_list<Observable*> {&state_.startTimeDuration, &state_.totalTimeDuration,
             &state_.isPlaying, &state_.rate, &state_.volume, &state_.bufferedRanges, &state_.position}) {
        connect(value, &Observable::changed, this, &VideoPlayerControlFooterFullView::refresh);
    }
    refresh();
}

QPushButton* VideoPlayerControlFooterFullView::iconButton(const QString& name, const QString& asset)
{
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(AssetLoader::pixmap(asset, QSize(24, 24), devicePixelRatioF(), NasPalette::current().onPlayer));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 40);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

void VideoPlayerControlFooterFullView::refresh()
{
    position_->setText(state_.startTimeDuration.value());
    duration_->setText(state_.totalTimeDuration.value());
    play_->setIcon(AssetLoader::pixmap(state_.isPlaying.value() ? QStringLiteral("player/icon_pause") : QStringLiteral("player/icon_play"),
        QSize(24, 24), devicePixelRatioF(), NasPalette::current().onPlayer));
    speed_->setText(MediaControlFooterFullView::speedText(state_.rate.value()));
    volume_->setText(QStringLiteral("%1%").arg(static_cast<int>(state_.volume.value())));
    progress_->update();
}

void VideoPlayerControlFooterFullView::previous()
{
    auto stepping = step(false);
    Q_UNUSED(stepping)
}

void VideoPlayerControlFooterFullView::next()
{
    auto stepping = step(true);
    Q_UNUSED(stepping)
}

QCoro::Task<> VideoPlayerControlFooterFullView::step(bool forward)
{
    const PageGuard guard {this, &state_};
    const auto& common = nas_file_manager::t().common();
    if (forward ? list_.isPlayerLast() : list_.isPlayerFirst()) {
        state_.showToast(forward ? common.onTheLastOne() : common.onTheFirstOne());
        co_return;
    }
    state_.showToast(forward ? common.switchingToNext() : common.switchingToPrevious());
    auto releasing = state_.hlsStop();
    co_await std::move(releasing);
    if (!guard) {
        co_return;
    }
    auto playing = state_.play(forward ? list_.nextItem() : list_.prevItem());
    Q_UNUSED(playing)
}

void VideoPlayerControlFooterFullView::cycleSpeed()
{
    const QList<double>& speeds = PlayerState::speeds;
    const qsizetype at = speeds.indexOf(state_.rate.value());
    state_.setSpeed(speeds.at((at + 1) % speeds.size()));
    state_.canHideControls = true;
}

void VideoPlayerControlFooterFullView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().playerScrim);
}

void VideoPlayerControlFooterFullView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}
