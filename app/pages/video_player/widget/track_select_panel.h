#pragma once

#include "nas_video_player/mpv/mpv_track.h"

#include <QList>
#include <QWidget>

#include <optional>

class PlayerKitState;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The audio-track or subtitle-track selector: a black panel on the right 40 % of the window with
// a row per track of the controller's list, the chosen one in red. A click chooses the track and
// closes; the subtitle list starts with "Loading subtitles", which asks for the device's files.
class TrackSelectPanel final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { audio, subtitle };
    static inline const QString tag = QStringLiteral("playerTrackSelect");

    TrackSelectPanel(Kind kind, PlayerKitState& state, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {16'000'000, 16'000'000}; }

    // The row texts and which rows are chosen, in order (after the subtitle list's first entry).
    QStringList rowTexts() const;
    QList<bool> chosenRows() const;
    QPushButton* row(int index) const;
    QPushButton* loadSubtitlesRow() const { return loadFiles_; }
    QWidget* panel() const { return panel_; }

    // The text of a track's row: "Auto select", "Disable ...", "Unknown" or its language's name.
    static QString rowText(Kind kind, const MpvTrack& track);
    static bool isChosen(Kind kind, const MpvTrack& row, const std::optional<MpvTrack>& current);

Q_SIGNALS:
    void closeRequested();
    void subtitleFilesRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void retranslate();
    const QList<MpvTrack>& tracks() const;

    Kind kind_;
    PlayerKitState& state_;
    QWidget* panel_;
    QLabel* title_;
    QToolButton* close_;
    QScrollArea* scroll_;
    QVBoxLayout* rows_;
    QPushButton* loadFiles_ = nullptr;
    QList<QPushButton*> rowButtons_;
    QList<bool> chosen_;
};
