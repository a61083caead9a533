#pragma once

#include "app/pages/music/music_model.h"

#include <QWidget>

class AnimateMusicBar;
class MusicPlayManager;
class QLabel;

// One row of the playlist: the disc, the entry's name on one line and, on the current entry
// while music plays, the level bars. The name is green on the current entry while music plays.
// Whether the row is current and shows the bars is settled when it is made; the colour follows
// the playing state. A click reports the row.
class MusicItemWidget final : public QWidget {
    Q_OBJECT

public:
    static constexpr int discSize = 34;
    static constexpr int barsBox = 24;

    MusicItemWidget(int row, MusicModel model, MusicPlayManager& music, QWidget* parent = nullptr);

    int row() const { return row_; }
    bool isCurrent() const { return current_; }
    // The level bars, null on a row that does not show them.
    AnimateMusicBar* bars() const { return bars_; }
    QColor nameColor() const;

Q_SIGNALS:
    void tapped(int row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateColor();

    int row_;
    MusicModel model_;
    MusicPlayManager& music_;
    bool current_ = false;
    QLabel* name_ = nullptr;
    AnimateMusicBar* bars_ = nullptr;
};
