/*
 * Shows the system player's picture with its overlays and turns mouse and keys into calls on the
 * one PlayerState it owns. The constructor builds the layers, connects the state's signals and
 * then starts the list's current entry. From there each new frame is stored and repainted, while
 * other changes go through refresh, which sets what is visible and lets placeLayers arrange and
 * stack it. The viewing is reported once, on the way out, while the state still has its
 * controller.
 */
#include "app/pages/video_player/videoPlayer/video_player_page.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/video_player/media_kit_player_page.h"
#include "app/pages/video_player/stream_session.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/videoPlayer/video_player_control_footer_full_view.h"
#include "app/pages/video_player/widget/episodes_panel.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/playable_item.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int topHeight = 64;

} // namespace

// The list is held by reference and must outlive the window; SystemPlayerWindow sees to that with
// a shared pointer tied to the destroyed signal.
VideoPlayerPage::VideoPlayerPage(
    PlayerSdk& list, DialogHost& host, QVariant start, PlayerState::Services services, QWidget* parent)
    : QWidget(parent)
    , list_(list)
    , state_(std::make_unique<PlayerState>(list, std::move(services)))
    , host_(&host)
{
    setObjectName(QStringLiteral("systemPlayerPage"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    const NasPalette& palette = NasPalette::current();

    errorView_ = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(errorView_);
    errorColumn->addSpacing(100);
    errorText_ = new QLabel(errorView_);
    errorText_->setObjectName(QStringLiteral("systemPlayerError"));
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    NasTextStyles::style(palette.onPlayer, 16).applyTo(errorText_);
    errorColumn->addWidget(errorText_);
    errorColumn->addStretch(1);

    playIcon_ = new QPushButton(this);
    playIcon_->setObjectName(QStringLiteral("systemPlayIcon"));
    playIcon_->setFlat(true);
    // With focus on the button, Space would press it and not reach keyPressEvent of the page. The
    // back button is set the same way.
    playIcon_->setFocusPolicy(Qt::NoFocus);
    playIcon_->setIcon(AssetLoader::pixmap(QStringLiteral("play/icon_play"), QSize(60, 60), devicePixelRatioF(), palette.onPlayer));
    playIcon_->setIconSize(QSize(60, 60));
    playIcon_->setFixedSize(72, 72);
    playIcon_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(playIcon_, &QPushButton::clicked, this, [this] { state_->playPause(); });

    top_ = new QWidget(this);
    top_->setObjectName(QStringLiteral("systemPlayerTop"));
    auto* topRow = new QHBoxLayout(top_);
    topRow->setContentsMargins(20, 0, 20, 0);
    auto* backButton = new QPushButton(top_);
    backButton->setObjectName(QStringLiteral("systemPlayerBack"));
    backButton->setFlat(true);
    backButton->setFocusPolicy(Qt::NoFocus);
    backButton->setIcon(AssetLoader::pixmap(QStringLiteral("common/icon_arrow_left_white"), QSize(24, 24), devicePixelRatioF(), palette.onPlayer));
    backButton->setIconSize(QSize(24, 24));
    backButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    connect(backButton, &QPushButton::clicked, this, &VideoPlayerPage::back);
    title_ = new QLabel(top_);
    title_->setTextFormat(Qt::PlainText);
    NasTextStyles::style(palette.onPlayer, 16).applyTo(title_);
    topRow->addWidget(backButton);
    topRow->addWidget(title_, 1);

    bar_ = VideoPlayerControlFooterFullView::create(list_, *state_, host, this);
    connect(bar_, &MediaControlFooterFullView::episodesRequested, this, &VideoPlayerPage::openEpisodes);

    loading_ = new QWidget(this);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingText_ = new QLabel(loading_);
    loadingText_->setAlignment(Qt::AlignCenter);
    NasTextStyles::style(palette.onPlayer, 14).applyTo(loadingText_);
    loadingColumn->addWidget(loadingText_);
    // This layer covers the whole window and lies on top, so without this it would swallow clicks
    // meant for the back button and the bar.
    loading_->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(state_.get(), &PlayerState::frameChanged, this, [this](const QImage& frame) {
        frame_ = frame;
        update();
    });
    connect(state_.get(), &PlayerState::handOverRequested, this, &VideoPlayerPage::handOverRequested);
    // These cover the values that refresh and paintEvent read; another one read there must join
    // the list, or its change stays unseen until something else triggers a refresh. They are
    // connected before play starts, so its first changes count too.
    for (Observable* value : std::initializer_list<Observable*> {&state_->showErrorView, &state_->isErrorCodeText,
             &state_->isPlaying, &state_->hasController, &state_->isInitialized, &state_->bufferingChanged,
             &state_->showControlBar, &state_->aspectRatio, &list_.titleOverride, &list_.currentIndex}) {
        connect(value, &Observable::changed, this, &VideoPlayerPage::refresh);
    }
    // This ends in refresh, which uses the layers without null checks, so all the widgets must
    // exist by now.
    retranslate();

    const std::optional<int> second = MediaKitPlayerPage::startSecond(start);
    if (!second.has_value()) {
        Log::e(QStringLiteral("VideoPlayerPage: the start is no whole number, nothing plays"));
    } else {
        auto playing = state_->play(list_.currentItem(), *second);
        Q_UNUSED(playing)
    }
    refresh();
}

VideoPlayerPage::~VideoPlayerPage()
{
    // Covers a window that closes without back, such as on a hand-over; after back it returns at
    // once. It needs the controller, so it must run before the members go.
    reportHistory();
    // The sheet and the menus show outside this window and work on its controller, which goes
    // before the bar does.
    if (host_ != nullptr) {
        host_->close(EpisodesPanel::tag);
        for (const QString& menu : {PlayerState::speedMenu, PlayerState::volumeMenu, PlayerState::otherPlayerMenu}) {
            bar_->closeMenu(menu);
        }
    }
}

void VideoPlayerPage::reportHistory()
{
    if (reported_) {
        return;
    }
    // Set before the checks, so the first call counts even when it finds nothing to send.
    reported_ = true;
    const PlayerEntry current = list_.currentItem();
    const PlayableItem* item = PlayerEntries::playable(current);
    SystemVideoBackend* controller = state_->controller();
    if (item == nullptr || item->fileType() != FileTypes::video || controller == nullptr) {
        return;
    }
    using std::chrono::seconds;
    const SystemVideoValue value = controller->value();
    // Milliseconds are cut to whole seconds: a position of 90,500 is sent as 90. Nothing waits for
    // the answer, so closing is not held up by the device.
    auto reporting = NasMisc::addFilmToHistory(seconds(value.duration / 1000), item->absolutePath(),
        seconds(value.position / 1000), item->uname());
    Q_UNUSED(reporting)
}

void VideoPlayerPage::openEpisodes()
{
    if (host_ == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.clearBackdrop = true;
    PlayerState& state = *state_;
    // The lambda copies the frame of this moment, so later frames do not change what the sheet is
    // given. The sheet's actions refer to the state directly, which is why the destructor closes
    // the sheet before the state goes.
    host_->show(EpisodesPanel::tag, [this, &state, frame = frame_, host = host_] {
        EpisodesPanel::Actions actions;
        actions.play = [&state](const PlayerEntry& entry, int row) { state.playEpisode(entry, row); };
        actions.allowHiding = [&state] { state.canHideControls = true; };
        actions.images = ImageLoader::current();
        actions.filmOwner = StreamSession::current().uname;
        actions.typeIcons = true;
        auto* panel = new EpisodesPanel(list_, std::move(actions), frame);
        QObject::connect(panel, &EpisodesPanel::closeRequested, panel, [host] {
            if (host != nullptr) {
                host->close(EpisodesPanel::tag);
            }
        });
        QObject::connect(panel, &EpisodesPanel::switching, panel,
            [&state] { state.showToast(nas_file_manager::t().common().switching()); });
        return panel;
    }, options);
}

void VideoPlayerPage::back()
{
    if (state_->isFullScreen.value()) {
        state_->toggleFullScreen();
        state_->isFullScreen = false;
    }
    // Reported before the signal, whose handler closes this dialog.
    reportHistory();
    Q_EMIT closeRequested();
}

void VideoPlayerPage::refresh()
{
    const bool error = state_->showErrorView.value();
    errorView_->setVisible(error);
    const QString text = state_->isErrorCodeText.value();
    errorText_->setText(text.isEmpty() ? nas_file_manager::t().common().playError() : text);
    // At most one of the icon and the loading layer shows: buffering gives the loading layer, a
    // plain pause the icon, playback neither, and an error hides both.
    playIcon_->setVisible(!error && !state_->isBuffering() && !state_->isPlaying.value());
    loading_->setVisible(!error && state_->isBuffering());
    const bool controls = state_->showControlBar.value();
    top_->setVisible(controls);
    bar_->setVisible(controls);
    title_->setText(list_.titleOverride.value().isEmpty() ? list_.currentTitle() : list_.titleOverride.value());
    placeLayers();
    update();
}

void VideoPlayerPage::retranslate()
{
    loadingText_->setText(nas_file_manager::t().common().videoIsLoading());
    refresh();
}

void VideoPlayerPage::placeLayers()
{
    errorView_->setGeometry(rect());
    loading_->setGeometry(rect());
    playIcon_->move(rect().center() - QPoint(playIcon_->width() / 2, playIcon_->height() / 2));
    top_->setGeometry(0, 0, width(), topHeight);
    bar_->setGeometry(0, height() - MediaControlFooterFullView::barHeight, width(), MediaControlFooterFullView::barHeight);
    // Later calls end up on top, so the loading layer lies above the strip and the bar. The error
    // view is not raised and stays beneath these four.
    playIcon_->raise();
    top_->raise();
    bar_->raise();
    loading_->raise();
}

void VideoPlayerPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().playerBackground);
    if (!state_->hasController.value() || frame_.isNull()) {
        return;
    }
    // A ratio of zero or less becomes 1, which keeps the division below valid.
    const double ratio = state_->aspectRatio.value() > 0 ? state_->aspectRatio.value() : 1.0;
    // Fits the width first, then the height if the result is too tall. In a 1000 by 500 window a
    // ratio of 2.5 gives 1000 by 400, placed 50 down; a ratio of 1.5 would be 667 high, so it
    // becomes 750 by 500, placed 125 in.
    QSizeF box(width(), width() / ratio);
    if (box.height() > height()) {
        box = QSizeF(height() * ratio, height());
    }
    const QRectF target(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, frame_);
}

void VideoPlayerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void VideoPlayerPage::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    state_->setShowControlBar(true);
}

void VideoPlayerPage::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Menus show outside this window, so moving onto one leaves the page. The controls must stay
    // then, because hiding them would close the menu. The flag is not set back here.
    if (!state_->openMenu.value().isEmpty()) {
        state_->canHideControls = false;
    }
    if (state_->canHideControls) {
        state_->setShowControlBar(false);
    }
}

void VideoPlayerPage::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends two releases for a double click, so the bar is switched twice and ends as it began,
    // while mouseDoubleClickEvent switches playback once.
    state_->setShowControlBar(!state_->showControlBar.value());
}

void VideoPlayerPage::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    state_->playPause();
}

void VideoPlayerPage::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        state_->playPause();
        break;
    case Qt::Key_Up:
        state_->increaseVolume();
        break;
    case Qt::Key_Down:
        state_->decreaseVolume();
        break;
    case Qt::Key_Right:
        state_->seekForward();
        break;
    case Qt::Key_Left:
        state_->seekBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        state_->toggleFullScreen();
        state_->isFullScreen = !state_->isFullScreen.value();
        break;
    case Qt::Key_Escape:
        // This can get the dialog closed, so no member is used after the switch.
        back();
        break;
    default:
        // The base class ignores a key it does not use, so that a parent can take it; returning
        // here keeps the accept below from claiming it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void VideoPlayerPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
