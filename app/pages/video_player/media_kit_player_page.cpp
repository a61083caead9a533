/*
 * Stacks the player window's layers over one video output and turns mouse, keys and state changes
 * into actions. Input goes to PlayerKitState; its observables come back into slideControls(),
 * refreshError() and refreshLoading(), which move, show or hide the layers. The constructor
 * depends on its order: the state first, then the layers that refer to it, then their texts, and
 * playback last, when the views already listen. The page does not close itself but emits
 * closeRequested. controlsShown_ links the sliding of the controls with placeLayers(), which puts
 * everything back in place after a resize.
 */
#include "app/pages/video_player/media_kit_player_page.h"

#include "app/pages/video_player/media_control_footer_full_view.h"
#include "app/pages/video_player/media_control_view.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/widget/player_ui.h"
#include "app/util/label_text.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"
#include "nas_video_player/mpv/mpv_player.h"
#include "nas_video_player/mpv/mpv_video_widget.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QPainter>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int slideMs = 200;

// Over the picture: one click shows or hides the controls, a double click plays or pauses.
class TapArea final : public QWidget {
public:
    TapArea(PlayerKitState& state, QWidget* parent)
        : QWidget(parent)
        , state_(state)
    {
        // Without tracking, Qt reports moves only while a button is held, and a plain move could
        // not bring the controls back.
        setMouseTracking(true);
        single_.setSingleShot(true);
        // The click waits for as long as a second one could still make it a double click;
        // otherwise each double click would also toggle the controls.
        single_.setInterval(QApplication::doubleClickInterval());
        connect(&single_, &QTimer::timeout, this, [this] { state_.setShowControlBar(!state_.showControlBar.value()); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends a double click as press, release, double click, release. The first release
        // starts the timer, the double click stops it and sets doubled_, and the last release must
        // not start it again. That release then clears the flag for the next click.
        if (event->button() == Qt::LeftButton && !doubled_) {
            single_.start();
        }
        doubled_ = false;
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            single_.stop();
            doubled_ = true;
            state_.playPause();
        }
    }
    void mouseMoveEvent(QMouseEvent* /*event*/) override
    {
        if (!state_.showControlBar) {
            state_.setShowControlBar(true);
        }
    }

private:
    PlayerKitState& state_;
    QTimer single_;
    bool doubled_ = false;
};

} // namespace

MediaKitPlayerPage::MediaKitPlayerPage(PlayerSdk& list, DialogHost& host, QVariant start, Services services, QWidget* parent)
    : QWidget(parent)
    , list_(list)
    , host_(&host)
    , state_(std::make_unique<PlayerKitState>(list, services.kit))
{
    setFocusPolicy(Qt::StrongFocus);
    buildLayers(services);
    makeHotKeys();
    retranslate();
    const std::optional<int> second = startSecond(start);
    // Nothing is played from a start argument that can't be used. The loading flag is cleared
    // because the spinner would otherwise go on turning for a video that never starts.
    if (!second.has_value()) {
        Log::e(QStringLiteral("MediaKitPlayerPage: the start argument is no whole number; nothing plays"));
        state_->isLoading = false;
        return;
    }
    state_->play(list_.currentItem(), *second);
}

MediaKitPlayerPage::~MediaKitPlayerPage()
{
    if (state_->isFullScreen) {
        state_->exitFullScreen();
    }
    // The bar closes its menus; the controller stops and saves while the views still hear it.
    delete bar_;
    bar_ = nullptr;
    state_->stop();
    // Cuts the state's own signals to this page, so that a late handedOver can't make a page under
    // destruction ask to be closed.
    disconnect(state_.get(), nullptr, this, nullptr);
    state_.reset();
}

// Turns the start argument into whole seconds. A missing or null value means the beginning, 0. A
// number must lie between 0 and the largest int and have no fraction: 90 and 90.0 give 90, while
// -1 and 90.5 give no value. Other types, a string "90" included, give no value either, and the
// constructor then plays nothing.
std::optional<int> MediaKitPlayerPage::startSecond(const QVariant& start)
{
    if (!start.isValid() || start.isNull()) {
        return 0;
    }
    switch (start.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong value = start.toLongLong(&ok);
        if (ok && value >= 0 && value <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value);
        }
        return std::nullopt;
    }
    case QMetaType::Double: {
        const double value = start.toDouble();
        if (std::isfinite(value) && value >= 0 && value <= std::numeric_limits<int>::max() && std::trunc(value) == value) {
            return static_cast<int>(value);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Siblings stack in the order they are created, so this order decides what covers what and what
// gets the mouse: the video at the bottom, the tap area over it, then the play icon, the on-screen
// text, the error view, the strip, the bar and the loading layer. refreshError() and showOsc()
// raise some of them later.
void MediaKitPlayerPage::buildLayers(const Services& services)
{
    PlayerKitState& state = *state_;
    video_ = services.videoOutput ? services.videoOutput(state.player(), this) : new MpvVideoWidget(state.player(), QStringLiteral("auto"), this);
    // The page becomes the parent, and so the owner, of the output even when the factory didn't
    // use the parent it was given.
    video_->setParent(this);
    tapArea_ = new TapArea(state, this);

    playIcon_ = PlayerUi::iconButton(QStringLiteral("play/icon_play"), 60, this, 60);
    playIcon_->setObjectName(QStringLiteral("playerBigPlay"));
    PlayerUi::setIcon(playIcon_, QStringLiteral("play/icon_play"), 36);
    // A disc under the icon, so that it reads over a bright picture.
    playIcon_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 30px; padding-left: 4px; }")
                                 .arg(cssColor(NasPalette::current().playerScrim)));
    connect(playIcon_, &QToolButton::clicked, this, [this] { state_->playPause(); });

    osc_ = PlayerUi::text(this, 26);
    osc_->hide();

    // Instead of the picture while it shows; the mouse goes through to the tap area, so that a
    // move brings the controls back as over the picture.
    errorView_ = new QWidget(this);
    errorView_->setObjectName(QStringLiteral("playerError"));
    errorView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    errorView_->setAttribute(Qt::WA_StyledBackground);
    errorView_->setStyleSheet(QStringLiteral("#playerError { background: %1; }").arg(cssColor(NasPalette::current().playerBackground)));
    auto* errorColumn = new QVBoxLayout(errorView_);
    errorColumn->setSpacing(20);
    errorColumn->addStretch(1);
    errorColumn->addWidget(new LoadAssetImage(QStringLiteral("mine/icon_web_play_error"), 80, 80, errorView_,
                               NasPalette::current().onPlayer),
        0, Qt::AlignHCenter);
    errorText_ = PlayerUi::text(errorView_, 16);
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    errorColumn->addWidget(errorText_);
    errorColumn->addStretch(1);

    top_ = new MediaControlView(list_, state, this);
    connect(top_, &MediaControlView::backRequested, this, &MediaKitPlayerPage::back);
    bar_ = new MediaControlFooterFullView(list_, state, *host_, MediaControlFooterFullView::allControls, this);
    connect(bar_, &MediaControlFooterFullView::episodesRequested, this, &MediaKitPlayerPage::episodesRequested);
    connect(bar_, &MediaControlFooterFullView::audioTracksRequested, this, &MediaKitPlayerPage::audioTracksRequested);
    connect(bar_, &MediaControlFooterFullView::subtitleTracksRequested, this, &MediaKitPlayerPage::subtitleTracksRequested);
    connect(bar_, &MediaControlFooterFullView::subtitleFilesRequested, this, &MediaKitPlayerPage::subtitleFilesRequested);

    loading_ = new QWidget(this);
    // This layer fills the page and lies over the strip and the bar; without this attribute it
    // would swallow their clicks while a video loads.
    loading_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->setSpacing(5);
    loadingColumn->addStretch(1);
    CircularSpinner::Options spinner;
    spinner.diameter = 36;
    spinner.lineWidth = 3;
    spinner.arc = NasPalette::current().onPlayer;
    spinner.track = Qt::transparent;
    loadingColumn->addWidget(new CircularSpinner(spinner, loading_), 0, Qt::AlignHCenter);
    loadingText_ = PlayerUi::text(loading_, 14);
    loadingText_->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(loadingText_);
    loadingColumn->addStretch(1);

    // No start value is set, so each slide begins where the strip is at that moment; a slide
    // turned round halfway goes back from there without a jump. The same holds for the bar.
    topSlide_ = new QPropertyAnimation(top_, "pos", this);
    topSlide_->setDuration(slideMs);
    barSlide_ = new QPropertyAnimation(bar_, "pos", this);
    barSlide_->setDuration(slideMs);

    connect(&state.isPlaying, &Observable::changed, this, &MediaKitPlayerPage::refreshLoading);
    state.showControlBar.bind(this, [this] { slideControls(state_->showControlBar); });
    connect(&state.isShowErrorPlayerWidget, &Observable::changed, this, &MediaKitPlayerPage::refreshError);
    connect(&state.isErrorCodeText, &Observable::changed, this, &MediaKitPlayerPage::refreshError);
    for (Observable* value : std::initializer_list<Observable*> {&state.isShowErrorPlayerWidget, &state.isLoading, &state.hasChangeVideo}) {
        connect(value, &Observable::changed, this, &MediaKitPlayerPage::refreshLoading);
    }
    connect(&state, &PlayerKitState::handedOver, this, &MediaKitPlayerPage::closeRequested);
    // The connections above report only later changes, so the first look of the error, the spinner
    // and the play icon is set by hand.
    refreshError();
    refreshLoading();
}

void MediaKitPlayerPage::makeHotKeys()
{
    const auto key = [this](Qt::Key code, const char* name, std::function<void()> action) {
        auto* shortcut = new QShortcut(QKeySequence(code), this);
        // The whole window: the player covers it, and its buttons never hold the focus.
        shortcut->setContext(Qt::WindowShortcut);
        // Applies to all keys made here: a held arrow key goes on stepping, and a held Space or
        // Enter fires again as well.
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, [name, action = std::move(action)] {
            Log::i(QStringLiteral("MediaKitPlayerPage: key ") + QLatin1String(name));
            action();
        });
    };
    const auto volumeText = [this] {
        // The texts are fetched at each key press, so the label follows a change of language
        // without making the shortcuts again.
        const auto& texts = nas_file_manager::t();
        return label_text::withColon(texts.common().volume(), texts) + QString::number(static_cast<qint64>(state_->volume.value()));
    };
    const auto timeText = [this] { return state_->startTimeDuration.value() + QLatin1Char('/') + state_->totalTimeDuration.value(); };
    key(Qt::Key_Space, "Space", [this] { state_->playPause(); });
    key(Qt::Key_Up, "Up", [this, volumeText] {
        showOsc(volumeText());
        state_->increaseVolume();
    });
    key(Qt::Key_Down, "Down", [this, volumeText] {
        showOsc(volumeText());
        state_->decreaseVolume();
    });
    key(Qt::Key_Right, "Right", [this, timeText] {
        showOsc(timeText());
        state_->seekForward();
    });
    key(Qt::Key_Left, "Left", [this, timeText] {
        showOsc(timeText());
        state_->seekBack();
    });
    const auto fullScreen = [this] {
        state_->toggleFullScreen();
        state_->isFullScreen = !state_->isFullScreen.value();
    };
    // Qt has separate codes for the main key (Return) and the one on the number pad (Enter); both
    // need a shortcut.
    key(Qt::Key_Return, "Enter", fullScreen);
    key(Qt::Key_Enter, "Enter", fullScreen);
}

QImage MediaKitPlayerPage::grabFrame() const
{
    // An OpenGL output is read from its framebuffer. Another kind of output, such as one supplied
    // through the services, is rendered by the general widget grab.
    if (auto* output = qobject_cast<QOpenGLWidget*>(video_)) {
        return output->grabFramebuffer();
    }
    return video_->grab().toImage();
}

bool MediaKitPlayerPage::isOscVisible() const
{
    // Asks for the text's own hidden flag. isVisible() would also be false whenever the page
    // itself isn't on screen.
    return !osc_->isHidden();
}

void MediaKitPlayerPage::showOsc(const QString& text)
{
    oscTimer_ = WorkerContext::current().clock().singleShot(oscTime, [this] { osc_->hide(); });
    osc_->setText(text);
    // The size must fit the new text before placeLayers() runs, since that centres the text by its
    // height. raise() brings it over layers created later, such as the error view.
    osc_->adjustSize();
    osc_->show();
    osc_->raise();
    placeLayers();
}

void MediaKitPlayerPage::back()
{
    // Full screen ends before the window is asked to close. Clearing the flag also keeps the
    // destructor from leaving full screen a second time.
    if (state_->isFullScreen) {
        state_->exitFullScreen();
        state_->isFullScreen = false;
    }
    Q_EMIT closeRequested();
}

// Hidden, the strip of 80 goes to -100, so its lower edge is 20 above the window. In a page 720
// high, a bar 110 high stands at 610 when shown and at 775 when hidden, 55 below the edge.
// controlsShown_ is set before anything moves, so that a resize places both for the same state.
// placeLayers() repeats these sums; change them together.
void MediaKitPlayerPage::slideControls(bool shown)
{
    controlsShown_ = shown;
    const QPoint topTarget(0, shown ? 0 : -MediaControlView::stripHeight - 20);
    const QPoint barTarget(0, shown ? height() - bar_->height() : height() - bar_->height() + MediaControlFooterFullView::hiddenOffset);
    topSlide_->stop();
    barSlide_->stop();
    // While the page isn't visible there is no slide to watch, so both go straight to their
    // targets.
    if (!isVisible()) {
        top_->move(topTarget);
        bar_->move(barTarget);
        return;
    }
    topSlide_->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    barSlide_->setEasingCurve(shown ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    topSlide_->setEndValue(topTarget);
    barSlide_->setEndValue(barTarget);
    topSlide_->start();
    barSlide_->start();
}

void MediaKitPlayerPage::refreshError()
{
    const bool shown = state_->isShowErrorPlayerWidget;
    errorView_->setVisible(shown);
    const QString text = state_->isErrorCodeText;
    // The state's own message comes first; an empty one gives way to the general playback error in
    // the current language.
    errorText_->setText(text.isEmpty() ? nas_file_manager::t().common().playError() : text);
    if (shown) {
        // The order matters: the error view covers the whole page, so the strip and the bar are
        // raised after it and stay usable, the back arrow among them.
        errorView_->raise();
        top_->raise();
        bar_->raise();
    }
}

void MediaKitPlayerPage::refreshLoading()
{
    const bool error = state_->isShowErrorPlayerWidget;
    // An error wins over loading. With the error shown and isLoading still true, only the error
    // appears; with neither and playback paused, the play icon does.
    const bool loading = !error && (state_->isLoading || state_->hasChangeVideo);
    loading_->setVisible(loading);
    // One thing in the middle at a time: the error, the spinner, or the play icon.
    playIcon_->setVisible(!state_->isPlaying && !error && !loading);
}

void MediaKitPlayerPage::retranslate()
{
    loadingText_->setText(nas_file_manager::t().common().videoIsLoading());
    // Picks the general error text again in the new language. This and the line above need the
    // labels, so the constructor calls it only after buildLayers().
    refreshError();
}

// Puts all layers where they belong for the page's present size, without animation. The strip and
// the bar follow controlsShown_, so a resize while they are hidden leaves them outside the window.
void MediaKitPlayerPage::placeLayers()
{
    const QRect area = rect();
    video_->setGeometry(area);
    tapArea_->setGeometry(area);
    playIcon_->move(area.center() - QPoint(playIcon_->width() / 2, playIcon_->height() / 2));
    osc_->move(20, (height() - osc_->height()) / 2);
    errorView_->setGeometry(area);
    loading_->setGeometry(area);
    top_->setGeometry(0, controlsShown_ ? 0 : -MediaControlView::stripHeight - 20, width(), MediaControlView::stripHeight);
    const int barTop = controlsShown_ ? height() - bar_->height() : height() - bar_->height() + MediaControlFooterFullView::hiddenOffset;
    bar_->setGeometry(0, barTop, width(), bar_->height());
}

void MediaKitPlayerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
}

void MediaKitPlayerPage::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().playerBackground);
}

void MediaKitPlayerPage::enterEvent(QEnterEvent* event)
{
    state_->setShowControlBar(true);
    QWidget::enterEvent(event);
}

void MediaKitPlayerPage::leaveEvent(QEvent* event)
{
    // The pointer may leave the page to reach an open menu. Clearing the flag first makes the
    // check below fail, so the controls stay while the menu is open.
    if (!state_->openMenu.value().isEmpty()) {
        state_->canHideControls = false;
    }
    if (state_->canHideControls) {
        state_->setShowControlBar(false);
    }
    QWidget::leaveEvent(event);
}

void MediaKitPlayerPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeLayers();
    setFocus(Qt::OtherFocusReason);
}

void MediaKitPlayerPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
