/*
 * Draws a small player bar with a disc, a scrolling title and a play button, and mirrors the music
 * manager's title, playing state and visibility. Commands go the other way: the button toggles
 * playback, a stop-music event pauses it, and tap() hides the bar and opens the player. Visibility
 * is governed by the manager's showMiniView, so change that value rather than calling setVisible()
 * here. The constructor connects the observables and then runs each update once to take over their
 * present values.
 */
#include "app/pages/music/music_mini_view.h"

#include "app/pages/music/music_play_manager.h"
#include "app/pages/video_player/player_events.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/marquee_text.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

#include <QPainter>
#include <QPushButton>

namespace {

const QRect barBox(4, 12, 210, 44);
constexpr int textLeft = 50;
constexpr int textRight = 38;
constexpr int discSize = 60;
constexpr int buttonSize = 20;

} // namespace

MusicMiniView::MusicMiniView(MusicPlayManager& music, std::function<void()> openPlayer, QWidget* parent)
    : QWidget(parent)
    , music_(music)
    , openPlayer_(std::move(openPlayer))
{
    setObjectName(QStringLiteral("musicMiniView"));
    setFixedSize(viewWidth, viewHeight);
    setCursor(Qt::PointingHandCursor);
    playButton_ = new QPushButton(this);
    playButton_->setObjectName(QStringLiteral("musicMiniPlay"));
    playButton_->setFlat(true);
    playButton_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    playButton_->setIconSize(QSize(buttonSize, buttonSize));
    playButton_->setGeometry(viewWidth - 12 - buttonSize, 25, buttonSize, buttonSize);
    connect(playButton_, &QPushButton::clicked, this, [this] { music_.playOrPause(); });
    connect(&music_.title, &Observable::changed, this, &MusicMiniView::updateTitle);
    connect(&music_.isPlaying, &Observable::changed, this, &MusicMiniView::updatePlaying);
    connect(&music_.showMiniView, &Observable::changed, this, &MusicMiniView::updateShown);
    // The handler holds a weak pointer, so an event delivered after the view is gone does nothing.
    const QPointer<MusicMiniView> self(this);
    stopMusic_ = NasEventBus::on<StopMusicPlayEvent>([self](const StopMusicPlayEvent&) {
        if (self) {
            Log::i(QStringLiteral("music: a video starts, the music pauses"));
            self->music_.pause();
        }
    });
    updateTitle();
    updatePlaying();
    updateShown();
}

MusicMiniView::~MusicMiniView() = default;

void MusicMiniView::updateTitle()
{
    // Each title gets a new marquee, so a pointer to the old one must not be kept across a title
    // change.
    delete marquee_;
    MarqueeText::Options options;
    options.style = NasTextStyles::getBlackStyle(13);
    options.gap = 50;
    options.leadIn = 20;
    options.speed = 30;
    options.topSpace = 12;
    marquee_ = new MarqueeText(music_.title.value(), options, this);
    marquee_->setObjectName(QStringLiteral("musicMiniTitle"));
    marquee_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Leaves the title 210 - 50 - 38 = 122 wide, starting at x = 54, between the disc and the
    // button.
    marquee_->setGeometry(barBox.left() + textLeft, barBox.top(), barBox.width() - textLeft - textRight, barBox.height());
    // A child added to a parent that is already visible starts hidden, so a title change during
    // playback needs this.
    marquee_->setVisible(music_.showMiniView.value());
    // The new marquee is on top of its siblings; the button is lifted back above it.
    playButton_->raise();
}

void MusicMiniView::updatePlaying()
{
    // The icon shows what a click will do, so it is the pause sign while music plays.
    playButton_->setIcon(AssetLoader::pixmap(
        music_.isPlaying.value() ? QStringLiteral("assets/images/music/ic_pause.png") : QStringLiteral("assets/images/music/ic_play.png"),
        QSize(buttonSize, buttonSize), devicePixelRatioF(), NasPalette::current().text));
}

void MusicMiniView::updateShown()
{
    const bool shown = music_.showMiniView.value();
    setVisible(shown);
    if (marquee_ != nullptr) {
        marquee_->setVisible(shown);
    }
    // The constructor's own call emits before an owner can connect, so the owner has to read the
    // first state itself.
    Q_EMIT shownChanged(shown);
}

void MusicMiniView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const NasPalette& palette = NasPalette::current();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.musicMiniBar);
    // A radius of 22 is half the bar's height of 44, which makes both ends half circles. The disc
    // is painted afterwards and overlaps the left end.
    painter.drawRoundedRect(barBox, 22, 22);
    painter.drawPixmap(0, 0, AssetLoader::pixmap(QStringLiteral("music/ic_bar_cd"), QSize(discSize, discSize), devicePixelRatioF()));
}

void MusicMiniView::tap()
{
    music_.showMiniView = false;
    Log::i(QStringLiteral("music: the mini player opens the player, %1 entries").arg(music_.playerList.value().size()));
    // With no callback given, a tap only hides the bar.
    if (openPlayer_) {
        openPlayer_();
    }
}
