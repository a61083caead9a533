/*
 * Shows a voice message as a play button, a thin progress bar and a duration, driven by a player
 * that other rows share. A click hands the message's position and file path to the player and
 * changes nothing here. The player's observables then call follow(), which sets the icon and the
 * bar from the player's present state.
 */
#include "app/pages/wx_robot/wx_robot_audio_widget.h"

#include "app/pages/music/audio_kit_sdk.h"
#include "app/pages/wx_robot/wx_robot_text.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QCoro/QCoroCore>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

WxRobotAudioWidget::WxRobotAudioWidget(SdkWxMsgListItem message, int position, AudioKitSdk* audio, QWidget* parent)
    : QWidget(parent)
    , message_(std::move(message))
    , position_(position)
    , audio_(audio)
    , play_(new QPushButton(this))
    , progress_(new QProgressBar(this))
    , duration_(new QLabel(this))
{
    setFixedHeight(55);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(9);
    play_->setObjectName(QStringLiteral("wxVoicePlay"));
    play_->setFlat(true);
    play_->setFixedSize(24, 24);
    play_->setCursor(Qt::PointingHandCursor);
    progress_->setTextVisible(false);
    progress_->setRange(0, 1000);
    progress_->setFixedHeight(2);
    duration_->setFont(NasTextStyles::font(12));
    duration_->setText(WxRobotText::totalDuration(message_.data().getInt("duration")));
    row->addWidget(play_);
    row->addWidget(progress_, 1);
    row->addWidget(duration_);
    connect(play_, &QPushButton::clicked, this, [this] {
        if (audio_ != nullptr) {
            QCoro::connect(audio_->tap(position_, message_.data().getString("absolute_path")), this, [] {});
        }
    });
    // Without a player the row still shows its duration, the button does nothing and the bar stays
    // at 0.
    if (audio_ != nullptr) {
        for (Observable* source : std::initializer_list<Observable*> {&audio_->currentIndex, &audio_->isPlaying, &audio_->playSeconds}) {
            connect(source, &Observable::changed, this, &WxRobotAudioWidget::follow);
        }
    }
    // The clip may already be playing when the row is built, and no change signal would tell of
    // that.
    follow();
}

int WxRobotAudioWidget::progressPermille() const { return progress_->value(); }

void WxRobotAudioWidget::follow()
{
    const bool current = audio_ != nullptr && audio_->currentIndex.value() == position_;
    const bool playing = current && audio_->isPlaying.value();
    play_->setIcon(QIcon(AssetLoader::pixmap(
        playing ? QStringLiteral("robot/icon_pause_player") : QStringLiteral("robot/icon_video_play"), QSize(11, 16), devicePixelRatioF())));
    const qint64 duration = message_.data().getInt("duration");
    int value = 0;
    // A duration of 0 would divide by zero, so the bar stays empty. With duration 20 and
    // playSeconds 5 it gets 0.25 * 1000 = 250; a play time beyond the duration is held at 1000.
    if (current && duration > 0) {
        value = static_cast<int>(std::clamp(static_cast<double>(audio_->playSeconds.value()) / static_cast<double>(duration), 0.0, 1.0) * 1000);
    }
    progress_->setValue(value);
}
