#pragma once

#include "app/pages/video_player/player_bar_binding.h"

#include "nas_core/dialog/dialog_host.h"

#include <QFlags>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class PlayerKitState;
class PlayerProgressBar;
class PlayerSdk;
class QHBoxLayout;
class QSpacerItem;
class QLabel;
class QPushButton;
class QToolButton;

// Space around the controls of a player bar's row, on each side of a control;
// `languageSide`: 5 in English, 20 in other languages.
struct PlayerRowSpacing {
    static constexpr int languageSide = -1;
    int afterNext = 0;
    int volume = languageSide;
    int externalPlayer = languageSide;
    int episodes = languageSide;
    int audioTrack = languageSide;
    int subtitles = languageSide;
    int quality = languageSide;
    int speed = languageSide;
    int end = 16;
    int beforePosition = 0;
    int afterDuration = 7;
};

// The player windows' bottom bar: the position, the seekable bar and the duration, then one
// row of controls. Which controls it has is its capability set, and what it reads and calls is
// its binding, so the system player's window builds the same bar with fewer controls. Every
// control calls the controller, opens a menu or asks the window for a selector; the bar keeps
// no state of its own.
class MediaControlFooterFullView final : public QWidget {
    Q_OBJECT

public:
    enum class Control {
        previousNext = 0x1,
        volume = 0x2,
        externalPlayer = 0x4,
        episodes = 0x8,
        audioTrack = 0x10,
        subtitles = 0x20,
        quality = 0x40,
        speed = 0x80,
        fullScreen = 0x100,
    };
    Q_DECLARE_FLAGS(Controls, Control)
    static constexpr Controls allControls {0x1ff};

    static constexpr int barHeight = 110;
    // Where the bar goes when the controls hide: this far below the window's bottom.
    static constexpr int hiddenOffset = 165;

    static inline const QString menuTagPrefix = QStringLiteral("playerMenu.");


    // The libmpv window's bar.
    MediaControlFooterFullView(PlayerSdk& list, PlayerKitState& state, DialogHost& host, Controls controls = allControls,
        QWidget* parent = nullptr);
    MediaControlFooterFullView(PlayerBarBinding binding, DialogHost& host, Controls controls, QWidget* parent = nullptr,
        PlayerRowSpacing spacing = {});
    // What the bar reads and calls on the libmpv controller.
    static PlayerBarBinding bindingOf(PlayerSdk& list, PlayerKitState& state, DialogHost& host);
    ~MediaControlFooterFullView() override;

    // "1.0X"; "0P" reads "Original".
    static QString speedText(double rate);
    static QString qualityText(const QString& title);

    PlayerProgressBar* progressBar() const { return progress_; }
    QLabel* positionLabel() const { return position_; }
    QLabel* durationLabel() const { return duration_; }
    QPushButton* qualityButton() const { return quality_; }
    QPushButton* speedButton() const { return speed_; }
    QPushButton* subtitlesButton() const { return subtitles_; }
    QPushButton* audioButton() const { return audio_; }
    QPushButton* externalButton() const { return external_; }
    QToolButton* volumeButton() const { return volume_; }
    QToolButton* playButton() const { return play_; }
    QToolButton* fullScreenButton() const { return fullScreen_; }

    // The pop-up menus (speed, quality, volume, otherPlayer), as the buttons open them.
    void openMenu(const QString& menu);
    void closeMenu(const QString& menu);
    // The two entries of the external-player menu.
    void playWithExternalPlayer();
    void copyStreamLink();

Q_SIGNALS:
    void audioTracksRequested();
    void subtitleTracksRequested();
    void subtitleFilesRequested();
    void episodesRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildMenu(const QString& menu);
    QWidget* textMenu(const QStringList& texts, int highlighted, const std::function<void(int)>& chosen);
    void retranslate();
    void refresh();
    void allowHiding(bool allowed);

    // Puts `widget` into the row between two spacers of `side` (see PlayerRowSpacing).
    void addSpaced(QHBoxLayout* row, QWidget* widget, int side);

    // Sizes the spacers by language and by whether their control shows.
    void applySpacing();

    struct SpacedControl {
        QWidget* widget;
        QSpacerItem* before;
        QSpacerItem* after;
        int side;
    };

    PlayerBarBinding binding_;
    QPointer<DialogHost> host_;
    Controls controls_;
    PlayerRowSpacing spacing_;
    QList<SpacedControl> spaced_;
    PlayerProgressBar* progress_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* duration_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* play_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* volume_ = nullptr;
    QPushButton* external_ = nullptr;
    QPushButton* episodes_ = nullptr;
    QPushButton* audio_ = nullptr;
    QPushButton* subtitles_ = nullptr;
    QPushButton* quality_ = nullptr;
    QPushButton* speed_ = nullptr;
    QToolButton* fullScreen_ = nullptr;
    QHBoxLayout* row_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MediaControlFooterFullView::Controls)
