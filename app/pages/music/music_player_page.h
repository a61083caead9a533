#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

class MusicDiscView;
class MusicPlayManager;
class PlayerProgressBar;
class QLabel;
class QPushButton;

// The full-window music player ("/home/musicPlayer"): minimise and close, the turning disc,
// the current entry's name, the progress bar with its two times, and previous, play or pause,
// next and the playlist. Opened with {"list": records, "index": row} it plays that list from
// that row; opened without them (from the mini player) it shows the music as it is.
class MusicPlayerPage final : public QWidget {
    Q_OBJECT

public:
    MusicPlayerPage(const RouteContext& context, MusicPlayManager& music, QWidget* parent = nullptr);

    // The route's page over the program's one music manager.
    static PageFactory factory();

    MusicDiscView* disc() const { return disc_; }
    QString shownTitle() const;

    // The buttons' actions.
    void minimise();
    void close();
    void openList();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void init(const QVariant& arguments);
    void buildContent();
    QPushButton* iconButton(const QString& name, const QString& asset, int size);
    void updateTitle();
    void updatePlaying();
    // The controls' tooltips in the current language.
    void retranslate();
    QCoro::Task<> closeAndGoBack();

    PageContext context_;
    MusicPlayManager& music_;
    MusicDiscView* disc_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* positionText_ = nullptr;
    QLabel* durationText_ = nullptr;
    PlayerProgressBar* progress_ = nullptr;
    QPushButton* playButton_ = nullptr;
};
