#pragma once

#include "app/pages/video_player/player_entry.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PlayerKitState;
class PlayerSdk;
class ImageLoader;
struct ImageRequest;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The episodes sheet at the bottom of the window: the list's videos over one blurred frame of
// the picture (grabbed when the sheet opens, not live video), the playing one highlighted. A
// row plays its entry; the close button and a click beside the sheet close it.
class EpisodesPanel final : public QWidget {
    Q_OBJECT

public:
    static inline const QString tag = QStringLiteral("playerEpisodes");
    static constexpr int sheetHeight = 350;

    // What the rows and the close button call on the window's controller.
    struct Actions {
        std::function<void(const PlayerEntry& entry, int row)> play;
        // The controls may hide again.
        std::function<void()> allowHiding;
        // The rows' pictures (the device's thumbnails); null: the type icons only.
        std::shared_ptr<ImageLoader> images;
        // Whose picture a film of the media library shows: the signed-in user.
        QString filmOwner;
        // The system player's icons: the entry's file-type icon while its picture loads, the
        // unknown-file icon when it fails or the entry has none. Else the video icon throughout.
        bool typeIcons = false;
    };

    static constexpr int pictureSize = 60;

    // `frame`: the picture as it was when the sheet opened (may be null).
    EpisodesPanel(PlayerSdk& list, PlayerKitState& state, const QImage& frame, QWidget* parent = nullptr);
    EpisodesPanel(PlayerSdk& list, Actions actions, const QImage& frame, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {16'000'000, 16'000'000}; }
    QStringList rowTexts() const;
    int currentRow() const { return currentRow_; }
    QPushButton* row(int index) const;
    // Whether row `index` shows its device picture (not the type icon).
    bool showsPicture(int index) const;
    // The asset name of the icon row `index` shows while it has no picture.
    QString placeholderOf(int index) const;

    // One frame blurred (scaled down and up smoothly) and darkened.
    static QImage blurred(const QImage& frame, QSize size);

Q_SIGNALS:
    void closeRequested();
    void switching();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect sheetRect() const;
    void rebuild();
    // Asks the loader for the rows' pictures and sets those it has.
    void refreshPictures();
    std::optional<ImageRequest> pictureOf(const PlayerEntry& entry) const;
    // The icon of an entry without its picture; `failed`: its picture cannot be had.
    QString placeholderName(const PlayerEntry& entry, bool failed) const;
    void setPlaceholder(int index, bool failed);

    PlayerSdk& list_;
    Actions actions_;
    QImage frame_;
    QImage backdrop_;
    QWidget* sheet_;
    QVBoxLayout* rows_;
    QList<QPushButton*> rowButtons_;
    QList<PlayerEntry> rowEntries_;
    QList<bool> rowPictures_;
    QStringList rowPlaceholders_;
    int currentRow_ = -1;
    QLabel* title_;
};
