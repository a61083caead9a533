/*
 * Builds the player's bottom bar: a progress row, a row of buttons, and the pop-up menus those
 * buttons open. The bar reaches the player only through a PlayerBarBinding, a set of observable
 * values and functions; one constructor fills it from PlayerSdk and PlayerKitState, the other
 * takes it ready-made. Changes to the bound values lead to refresh, which rewrites texts and icons
 * and then the spacing, while clicks call the binding's functions, open menus or emit signals.
 * Menus are shown by the DialogHost under a tag made from the menu's name and call back into this
 * bar.
 */
#include "app/pages/video_player/media_control_footer_full_view.h"

#include "app/pages/video_player/external_player.h"
#include "app/pages/video_player/player_kit_state.h"
#include "app/pages/video_player/player_sdk.h"
#include "app/pages/video_player/quality_list.h"
#include "app/pages/video_player/widget/player_progress_bar.h"
#include "app/pages/video_player/widget/player_ui.h"
#include "app/pages/video_player/widget/stream_link_dialog.h"
#include "app/pages/video_player/widget/volume_progress_widget.h"

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/shell/clipboard_util.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/utils/toast.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_video_player/i18n/strings.g.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A black pop-up panel with corners of 5.
class MenuPanel final : public QWidget {
public:
    explicit MenuPanel(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(NasPalette::current().playerPanel);
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
    }
};

QString menuEntryStyle(const QColor& colour)
{
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 15px 20px; }")
        .arg(cssColor(colour));
}

bool englishInterface()
{
    return nas_file_manager::LocaleSettings::currentLocale() == nas_file_manager::AppLocale::en;
}

} // namespace

MediaControlFooterFullView::MediaControlFooterFullView(
    PlayerSdk& list, PlayerKitState& state, DialogHost& host, Controls controls, QWidget* parent)
    : MediaControlFooterFullView(bindingOf(list, state, host), host, controls, parent)
{
}

// The binding holds pointers into state and references to state and list, so both must outlive the
// bar. The host is held through a QPointer instead.
PlayerBarBinding MediaControlFooterFullView::bindingOf(PlayerSdk& list, PlayerKitState& state, DialogHost& host)
{
    PlayerBarBinding binding;
    binding.progress.duration = &state.totalDuration;
    binding.progress.position = &state.position;
    binding.progress.dragging = &state.isDragging;
    binding.progress.pointer = &state.pointerPosition;
    binding.progress.gate = &state.isSeekable;
    binding.progress.seek = [&state](qint64 seconds) { state.seekTo(seconds); };
    binding.isPlaying = &state.isPlaying;
    binding.startTimeDuration = &state.startTimeDuration;
    binding.totalTimeDuration = &state.totalTimeDuration;
    binding.isFullScreen = &state.isFullScreen;
    binding.volume = &state.volume;
    binding.rate = &state.rate;
    binding.openMenu = &state.openMenu;
    binding.canHideControls = &state.canHideControls;
    binding.playPause = [&state] { state.playPause(); };
    binding.pause = [&state] { state.pause(); };
    binding.toggleFullScreen = [&state] { state.toggleFullScreen(); };
    binding.setSpeed = [&state](double speed) { state.setSpeed(speed); };
    binding.afterSpeedChosen = [&state] { state.setShowControlBar(true); };
    binding.step = [&list, &state, host = QPointer<DialogHost>(&host)](bool forward) {
        const auto& common = nas_file_manager::t().common();
        // Checks for the end of the list before anything else: at the last entry going forward, or
        // the first going back, only a toast is shown and playback is left alone.
        if (forward ? list.isPlayerLast() : list.isPlayerFirst()) {
            showToast(host, forward ? common.onTheLastOne() : common.onTheFirstOne());
            return;
        }
        showToast(host, forward ? common.switchingToNext() : common.switchingToPrevious());
        if (forward) {
            state.playNext();
        } else {
            state.playPrevious();
        }
    };
    binding.currentMediaUrl = [&state] { return state.currentMediaUrl(); };
    binding.externalPlayerUrl = [&state] { return state.currentMediaUrl(); };
    binding.volumeBar = [&state](QWidget* parent) { return new VolumeProgressWidget(state, parent); };
    binding.qualityTitles = &state.qualityTitles;
    binding.videoSizeIndex = &state.videoSizeIndex;
    binding.videoSizes = [&state] { return state.videoSizes(); };
    binding.videoSize = [&state] { return state.videoSize(); };
    binding.switchQuality = [&state](const QString& title) { state.switchQuality(title); };
    binding.hasSubtitleTracks = [&state] { return !state.subtitleTracks.value().isEmpty(); };
    // receiver is the context of the connection, so the connection ends by itself when the bar is
    // destroyed.
    binding.onMenuHide = [&state](QObject* receiver, std::function<void(const QString&)> close) {
        QObject::connect(&state, &PlayerKitState::menuHideRequested, receiver, std::move(close));
    };
    return binding;
}

// Controls that are not asked for are never created, so code that touches an optional button tests
// its pointer first. The progress row and the play button are always made.
MediaControlFooterFullView::MediaControlFooterFullView(
    PlayerBarBinding binding, DialogHost& host, Controls controls, QWidget* parent, PlayerRowSpacing spacing)
    : QWidget(parent)
    , binding_(std::move(binding))
    , host_(&host)
    , controls_(controls)
    , spacing_(spacing)
{
    setFixedHeight(barHeight);
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(17, 8, 17, 17);
    column->setSpacing(4);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(7);
    position_ = PlayerUi::text(this, 14);
    duration_ = PlayerUi::text(this, 14);
    progress_ = new PlayerProgressBar(binding_.progress,
        PlayerProgressBar::Colors {palette.playerTrack, palette.playerAccent, palette.playerAccent, palette.playerBuffered}, this);
    progressRow->addSpacing(spacing_.beforePosition);
    progressRow->addWidget(position_);
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(duration_);
    progressRow->addSpacing(spacing_.afterDuration);
    column->addLayout(progressRow);

    auto* row = new QHBoxLayout;
    row_ = row;
    row->setSpacing(0);
    if (controls_.testFlag(Control::previousNext)) {
        previous_ = PlayerUi::iconButton(QStringLiteral("play/icon_video_up"), 22, this);
        previous_->setObjectName(QStringLiteral("playerPrevious"));
        connect(previous_, &QToolButton::clicked, this, [this] { binding_.step(false); });
    }
    play_ = PlayerUi::iconButton(QStringLiteral("play/icon_video_pause"), 24, this);
    play_->setObjectName(QStringLiteral("playerPlayPause"));
    connect(play_, &QToolButton::clicked, this, [this] { binding_.playPause(); });
    if (previous_ != nullptr) {
        row->addWidget(previous_);
    }
    row->addWidget(play_);
    if (controls_.testFlag(Control::previousNext)) {
        next_ = PlayerUi::iconButton(QStringLiteral("play/icon_video_next"), 22, this);
        next_->setObjectName(QStringLiteral("playerNext"));
        connect(next_, &QToolButton::clicked, this, [this] { binding_.step(true); });
        row->addWidget(next_);
    }
    row->addSpacing(spacing_.afterNext);
    if (controls_.testFlag(Control::volume)) {
        volume_ = PlayerUi::iconButton(QStringLiteral("play/icon_volume_up"), 22, this);
        volume_->setObjectName(QStringLiteral("playerVolume"));
        connect(volume_, &QToolButton::clicked, this, [this] { openMenu(PlayerKitState::volumeMenu); });
        addSpaced(row, volume_, spacing_.volume);
    }
    row->addStretch(1);
    // button is a reference to the member pointer, so the member is set only when the control is
    // wanted. The texts come later, from retranslate and refresh.
    const auto addBox = [this, row](Control control, QPushButton*& button, int side, const std::function<void()>& action) {
        if (!controls_.testFlag(control)) {
            return;
        }
        button = PlayerUi::boxButton(this);
        connect(button, &QPushButton::clicked, this, action);
        addSpaced(row, button, side);
    };
    addBox(Control::externalPlayer, external_, spacing_.externalPlayer, [this] { openMenu(PlayerKitState::otherPlayerMenu); });
    addBox(Control::episodes, episodes_, spacing_.episodes, [this] {
        // Hiding is switched off before the signal, so a slot that runs at once already finds it
        // off.
        allowHiding(false);
        Q_EMIT episodesRequested();
    });
    addBox(Control::audioTrack, audio_, spacing_.audioTrack, [this] { Q_EMIT audioTracksRequested(); });
    // With no tracks, or no function to ask for them, the button requests subtitle files instead
    // of the track list.
    addBox(Control::subtitles, subtitles_, spacing_.subtitles, [this] {
        if (!binding_.hasSubtitleTracks || !binding_.hasSubtitleTracks()) {
            Q_EMIT subtitleFilesRequested();
        } else {
            Q_EMIT subtitleTracksRequested();
        }
    });
    addBox(Control::quality, quality_, spacing_.quality, [this] { openMenu(PlayerKitState::qualityMenu); });
    addBox(Control::speed, speed_, spacing_.speed, [this] { openMenu(PlayerKitState::speedMenu); });
    if (quality_ != nullptr) {
        quality_->setObjectName(QStringLiteral("playerQuality"));
    }
    if (external_ != nullptr) {
        external_->setObjectName(QStringLiteral("playerExternal"));
    }
    if (episodes_ != nullptr) {
        episodes_->setObjectName(QStringLiteral("playerEpisodes"));
    }
    if (speed_ != nullptr) {
        speed_->setObjectName(QStringLiteral("playerSpeed"));
    }
    if (controls_.testFlag(Control::fullScreen)) {
        fullScreen_ = PlayerUi::iconButton(QStringLiteral("play/icon_full_screen"), 35, this);
        fullScreen_->setObjectName(QStringLiteral("playerFullScreen"));
        connect(fullScreen_, &QToolButton::clicked, this, [this] {
            binding_.toggleFullScreen();
            *binding_.isFullScreen = !binding_.isFullScreen->value();
        });
        row->addWidget(fullScreen_);
    }
    row->addSpacing(spacing_.end);
    column->addLayout(row);

    // A change to any of these values updates the whole bar through refresh; null ones are
    // skipped. The running position and the dragging are not listed, because the progress bar gets
    // them through binding_.progress.
    for (Observable* value : std::initializer_list<Observable*> {binding_.isPlaying, binding_.startTimeDuration,
             binding_.totalTimeDuration, binding_.isFullScreen, binding_.volume, binding_.rate, binding_.qualityTitles,
             binding_.videoSizeIndex}) {
        if (value != nullptr) {
            connect(value, &Observable::changed, this, &MediaControlFooterFullView::refresh);
        }
    }
    if (binding_.onMenuHide) {
        binding_.onMenuHide(this, [this](const QString& menu) { closeMenu(menu); });
    }
    // Must come last: it needs the buttons above, and its closing call to refresh gives the bar
    // its first texts, icons and spacing.
    retranslate();
}

MediaControlFooterFullView::~MediaControlFooterFullView()
{
    // The builders and click handlers of these menus hold a plain this, so none of the menus may
    // outlive the bar.
    if (host_ != nullptr) {
        for (const QString& menu : {PlayerKitState::speedMenu, PlayerKitState::qualityMenu, PlayerKitState::volumeMenu,
                 PlayerKitState::otherPlayerMenu}) {
            host_->close(menuTagPrefix + menu);
        }
    }
}

// Formats with two decimals and removes trailing zeros, but keeps one digit after the point: 1
// goes from 1.00 to 1.0X, 1.5 from 1.50 to 1.5X, and 1.25 stays 1.25X.
QString MediaControlFooterFullView::speedText(double rate)
{
    QString number = QString::number(rate, 'f', 2);
    while (number.endsWith(QLatin1Char('0')) && !number.endsWith(QLatin1String(".0"))) {
        number.chop(1);
    }
    return number + QLatin1Char('X');
}

// Changes only the text on show; switchQuality still gets the title itself.
QString MediaControlFooterFullView::qualityText(const QString& title)
{
    return title == QualityList::untranscodedTitle ? nas_file_manager::t().mine().original() : title;
}

// Reads the values afresh instead of asking which one changed, so it can be called at any time
// once the constructor has made the widgets.
void MediaControlFooterFullView::refresh()
{
    position_->setText(*binding_.startTimeDuration);
    duration_->setText(*binding_.totalTimeDuration);
    // The icon shows what a click will do: pause while playing, play while paused.
    PlayerUi::setIcon(play_, *binding_.isPlaying ? QStringLiteral("play/icon_video_pause") : QStringLiteral("play/icon_video_play"), 24);
    if (volume_ != nullptr) {
        PlayerUi::setIcon(volume_,
            binding_.volume->value() > 0 ? QStringLiteral("play/icon_volume_up") : QStringLiteral("play/icon_volume_off"), 22);
    }
    if (fullScreen_ != nullptr) {
        PlayerUi::setIcon(fullScreen_,
            *binding_.isFullScreen ? QStringLiteral("play/icon_zoom_out_video") : QStringLiteral("play/icon_full_screen"), 35);
    }
    if (quality_ != nullptr) {
        quality_->setVisible(binding_.videoSizes && !binding_.videoSizes().isEmpty());
        quality_->setText(binding_.videoSize ? qualityText(binding_.videoSize()) : QString());
    }
    if (speed_ != nullptr) {
        speed_->setText(speedText(*binding_.rate));
    }
    // Has to follow the setVisible call above, because the spacing beside a hidden button is 0.
    applySpacing();
}

void MediaControlFooterFullView::retranslate()
{
    const auto& mine = nas_file_manager::t().mine();
    if (external_ != nullptr) {
        // The file name of the program found is put after the text; with none found the text
        // stands alone.
        const QString program = ExternalPlayer::programName();
        external_->setText(program.isEmpty() ? mine.useExternalPlayer() : mine.useExternalPlayer() + QStringLiteral("  ") + program);
    }
    if (episodes_ != nullptr) {
        episodes_->setText(mine.episodes());
    }
    if (audio_ != nullptr) {
        audio_->setText(mine.audioTrack());
    }
    if (subtitles_ != nullptr) {
        subtitles_->setText(mine.subtitles());
    }
    refresh();
}

void MediaControlFooterFullView::applySpacing()
{
    // Controls spaced by language keep 5 on each side in English, 20 in other languages; a
    // hidden control takes no room.
    const int languageDependent = englishInterface() ? 5 : 20;
    bool changed = false;
    for (const SpacedControl& control : spaced_) {
        // languageSide is a marker, not a width: it is replaced by the value for the language, and
        // any other side is used as given. Neighbouring spacers add up, so two such controls side
        // by side are 10 apart in English.
        const int configured = control.side == PlayerRowSpacing::languageSide ? languageDependent : control.side;
        // isHidden, unlike a test for not being visible, does not count a control as hidden just
        // because the bar has not been shown yet, so its room is kept.
        const int side = control.widget->isHidden() ? 0 : configured;
        // Both spacers are always changed together, so before stands for the pair.
        if (control.before->sizeHint().width() != side) {
            control.before->changeSize(side, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            control.after->changeSize(side, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
            changed = true;
        }
    }
    if (changed) {
        // A layout does not notice changeSize by itself; it has to be invalidated before it uses
        // the new widths.
        row_->invalidate();
    }
}

// The spacers start at width 0 and get their real one in applySpacing. The layout owns them and
// spaced_ keeps only pointers, so they must stay in the row as long as the bar uses them.
void MediaControlFooterFullView::addSpaced(QHBoxLayout* row, QWidget* widget, int side)
{
    auto* before = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* after = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(before);
    row->addWidget(widget);
    row->addSpacerItem(after);
    spaced_.append(SpacedControl {widget, before, after, side});
}

void MediaControlFooterFullView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void MediaControlFooterFullView::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().playerScrim);
}

void MediaControlFooterFullView::allowHiding(bool allowed)
{
    // canHideControls is optional in a binding; without it the call does nothing.
    if (binding_.canHideControls != nullptr) {
        *binding_.canHideControls = allowed;
    }
}

// ---- menus --------------------------------------------------------------------------------

QWidget* MediaControlFooterFullView::textMenu(const QStringList& texts, int highlighted, const std::function<void(int)>& chosen)
{
    const NasPalette& palette = NasPalette::current();
    auto* panel = new MenuPanel;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int index = 0; index < texts.size(); ++index) {
        auto* entry = new QPushButton(texts[index], panel);
        entry->setFocusPolicy(Qt::NoFocus);
        entry->setCursor(Qt::PointingHandCursor);
        entry->setFont(NasTextStyles::font(18));
        // A highlighted of -1 matches no index, so every entry keeps the normal colour.
        entry->setStyleSheet(menuEntryStyle(index == highlighted ? palette.playerAccent : palette.onPlayer));
        // chosen is copied into each connection, since the reference ends with this call while the
        // panel lives on.
        connect(entry, &QPushButton::clicked, panel, [chosen, index] { chosen(index); });
        column->addWidget(entry);
    }
    return panel;
}

// Lists and the current choice are read when the menu is built, not when the bar is. A name that
// matches no branch, and the quality menu without videoSizes, falls through to the external player
// menu at the end.
QWidget* MediaControlFooterFullView::buildMenu(const QString& menu)
{
    const NasPalette& palette = NasPalette::current();
    if (menu == PlayerKitState::speedMenu) {
        QStringList texts;
        int current = -1;
        for (int index = 0; index < PlayerKitState::speeds.size(); ++index) {
            texts.append(speedText(PlayerKitState::speeds[index]));
            // Speeds are doubles, so they are compared with a small tolerance. A rate outside the
            // list leaves current at -1 and highlights nothing.
            if (std::abs(PlayerKitState::speeds[index] - binding_.rate->value()) < 1e-6) {
                current = index;
            }
        }
        // The new speed is set before the menu closes. afterSpeedChosen is optional; bindingOf
        // uses it to have the control bar shown after the choice.
        return textMenu(texts, current, [this](int index) {
            binding_.setSpeed(PlayerKitState::speeds[index]);
            closeMenu(PlayerKitState::speedMenu);
            if (binding_.afterSpeedChosen) {
                binding_.afterSpeedChosen();
            }
            allowHiding(true);
        });
    }
    if (menu == PlayerKitState::qualityMenu && binding_.videoSizes) {
        const QStringList titles = binding_.videoSizes();
        QStringList texts;
        for (const QString& title : titles) {
            texts.append(qualityText(title));
        }
        // titles is copied into the handler, so index still picks the title that was shown even if
        // the sizes change while the menu is open. indexOf gives -1 for a current size that is not
        // in the list, and then nothing is highlighted.
        return textMenu(texts, static_cast<int>(titles.indexOf(binding_.videoSize())), [this, titles](int index) {
            binding_.switchQuality(titles[index]);
            closeMenu(PlayerKitState::qualityMenu);
            allowHiding(true);
        });
    }
    if (menu == PlayerKitState::volumeMenu) {
        auto* panel = new MenuPanel;
        panel->setFixedWidth(64);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 23, 0, 23);
        column->setSpacing(20);
        auto* percent = PlayerUi::text(panel, 14);
        percent->setObjectName(QStringLiteral("playerVolumePercent"));
        percent->setAlignment(Qt::AlignCenter);
        // The label follows the volume while the menu is open, rounded to a whole number: 49.6
        // reads 50%.
        binding_.volume->bind(percent, [this, percent] {
            percent->setText(QString::number(std::lround(binding_.volume->value())) + QLatin1Char('%'));
        });
        column->addWidget(percent);
        column->addWidget(binding_.volumeBar(panel), 0, Qt::AlignHCenter);
        return panel;
    }
    auto* panel = new MenuPanel;
    panel->setFixedWidth(220);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    // This lambda is used only within the call, so it may hold palette by reference; action is
    // copied into the connection, which lasts longer.
    const auto entry = [panel, column, &palette](const QString& text, const std::function<void()>& action) {
        auto* button = new QPushButton(text, panel);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(40);
        button->setFont(NasTextStyles::font(15));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                  .arg(cssColor(palette.onPlayer)));
        connect(button, &QPushButton::clicked, panel, action);
        column->addWidget(button);
        return button;
    };
    const QString program = ExternalPlayer::programName();
    // With no player found the entry stays in the menu, disabled and with its own text. The search
    // is made again each time this menu is built.
    QPushButton* open = entry(program.isEmpty() ? nas_video_player::t().player().noExternalPlayer() : program,
        [this] { playWithExternalPlayer(); });
    open->setEnabled(!program.isEmpty());
    entry(nas_file_manager::t().mine().copyPlayerStream(), [this] { copyStreamLink(); });
    return panel;
}

void MediaControlFooterFullView::openMenu(const QString& menu)
{
    if (host_ == nullptr) {
        return;
    }
    // Speed, quality and volume have their own buttons; every other name is placed at the external
    // player button. If the button was not created, there is nothing to place the menu at and it
    // is not opened.
    QWidget* anchor = menu == PlayerKitState::speedMenu     ? static_cast<QWidget*>(speed_)
        : menu == PlayerKitState::qualityMenu               ? static_cast<QWidget*>(quality_)
        : menu == PlayerKitState::volumeMenu                ? static_cast<QWidget*>(volume_)
                                                            : static_cast<QWidget*>(external_);
    if (anchor == nullptr) {
        return;
    }
    DialogOptions options;
    options.keepSingle = true;
    options.anchor = anchor;
    options.anchorPlacement = DialogOptions::AnchorPlacement::above;
    // Clears openMenu only while it still names this menu. If the speed menu closes after the
    // quality menu has been opened, openMenu already holds the quality name and must keep it. The
    // lambda holds the value through a QPointer, and not the bar, so it does not depend on either
    // still being there.
    options.onClosed = [open = QPointer<ObservableValue<QString>>(binding_.openMenu), menu](const DialogResult&) {
        if (open != nullptr && open->value() == menu) {
            *open = QString();
        }
    };
    *binding_.openMenu = menu;
    host_->show(menuTagPrefix + menu, [this, menu] { return buildMenu(menu); }, options);
}

// Does not touch openMenu itself; that is left to the onClosed function set in openMenu.
void MediaControlFooterFullView::closeMenu(const QString& menu)
{
    if (host_ != nullptr) {
        host_->close(menuTagPrefix + menu);
    }
}

// Pauses here before the other program is started, so the film does not play in both at once.
void MediaControlFooterFullView::playWithExternalPlayer()
{
    allowHiding(true);
    closeMenu(PlayerKitState::otherPlayerMenu);
    binding_.pause();
    ExternalPlayer::open(binding_.externalPlayerUrl());
}

void MediaControlFooterFullView::copyStreamLink()
{
    allowHiding(true);
    binding_.pause();
    if (host_ != nullptr) {
        DialogOptions options;
        options.keepSingle = true;
        // The dialog's handler holds the host and not the bar, so it can still close the dialog
        // after the bar is gone; the null check covers a host that went first.
        host_->show(StreamLinkDialog::tag, [host = host_] {
            auto* dialog = new StreamLinkDialog;
            QObject::connect(dialog, &StreamLinkDialog::closeRequested, dialog, [host] {
                if (host != nullptr) {
                    host->close(StreamLinkDialog::tag);
                }
            });
            return dialog;
        }, options);
    }
    // With no portal host set, the address is copied as it is. The source is currentMediaUrl, not
    // externalPlayerUrl: a binding may give the other program a different address from the one
    // copied.
    const QString link = ExternalPlayer::shareableLink(binding_.currentMediaUrl().toString(), ExternalPlayer::portalHost());
    ClipboardUtil::copy(link);
    closeMenu(PlayerKitState::otherPlayerMenu);
}
