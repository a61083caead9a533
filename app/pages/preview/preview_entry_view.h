#pragma once

#include "app/pages/preview/preview_view_services.h"
#include "app/pages/preview/preview_rules.h"

#include "app/image_loader/image_key.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class PlayerHasLivpWidget;
class PlayerNewLivePhotosWidget;
class QPushButton;
class RawImageWidget;
class ZoomableImageView;

// One entry of the preview (device files, timeline photos, favourites, history and chat
// pictures): decides which picture to load (the high thumbnail, the full-size file, or a decoded
// RAW image), tells the page when the full-size picture shows, turns with the shared rotation,
// plays a live photo's clip behind its still and offers a play button for videos.
class PreviewEntryView final : public QWidget {
    Q_OBJECT

public:
    PreviewEntryView(PlayerEntry entry, PreviewViewServices services, std::function<void(bool)> onOriginChanged, bool isOrigin,
        QWidget* parent = nullptr);
    ~PreviewEntryView() override;

    const PlayerEntry& entry() const { return entry_; }
    // The zoomable picture; null while a RAW view shows (the zoom steps do nothing then).
    ZoomableImageView* image() const;
    RawImageWidget* rawView() const { return raw_; }
    PlayerHasLivpWidget* badge() const { return badge_; }
    PlayerNewLivePhotosWidget* livePhoto() const { return live_; }
    QPushButton* playButton() const { return play_; }

    bool isFullSize() const { return fullSize_; }
    bool isRaw() const { return raw_flag_; }
    // The picture asked for now.
    ImageSource shownSource() const { return shown_; }
    // The full-size decision has ended (reported or not).
    bool isDecided() const { return decided_; }

    // The page's flag changed (after "look at full size").
    void setOrigin(bool isOrigin);
    // Plays the live clip (the badge's hover); logs when there is none.
    void playClip();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> decide();
    void report(bool shown);
    void rebuildPicture();
    void loadPicture(double zoom);
    QCoro::Task<> loadInto(ImageSource source, ImageSource placeholder, QSize pixels);
    ImageSource sourceOf(ImageQuality quality) const;
    void appendViewed();
    void openPlayer();

    PlayerEntry entry_;
    PreviewViewServices services_;
    std::function<void(bool)> onOriginChanged_;
    PreviewRules::Family family_;
    bool fullSize_ = false;
    bool raw_flag_ = false;
    bool decided_ = false;
    std::optional<QUrl> clip_;
    ImageSource shown_;
    double loadedZoom_ = 0;
    QSize loadedPixels_;
    quint64 loadNumber_ = 0;

    QWidget* pictureHolder_ = nullptr;
    QPointer<ZoomableImageView> image_;
    RawImageWidget* raw_ = nullptr;
    PlayerNewLivePhotosWidget* live_ = nullptr;
    PlayerHasLivpWidget* badge_ = nullptr;
    QPushButton* play_ = nullptr;
};
