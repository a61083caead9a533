#pragma once

#include <QString>
#include <QWidget>

class PlayerKitState;
class PlayerSdk;
class QLabel;
class QToolButton;

// The player window's top strip: the back arrow and the title of the entry that plays (the
// list's title override while it has one). The window slides it in and out with the controls.
class MediaControlView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 80;

    MediaControlView(PlayerSdk& list, PlayerKitState& state, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QToolButton* backButton() const { return back_; }

Q_SIGNALS:
    void backRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void elide();

    PlayerSdk& list_;
    QToolButton* back_;
    QLabel* label_;
    QString title_;
};
