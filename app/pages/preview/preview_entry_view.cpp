/*
 * Shows one entry of the preview and works out how much of its picture to load. The constructor
 * builds the layers and starts a first picture, then decide() runs from the event loop and may
 * raise fullSize_ once it knows whether the file is on disk or how big it is. rebuildPicture()
 * turns fullSize_, the family and the file type into a RAW view or an image source; loadPicture()
 * sizes the decode and loadInto() awaits it. Zooming and resizing re-enter at loadPicture(), the
 * page's flag at setOrigin().
 */
#include "app/pages/preview/preview_entry_view.h"

#include "app/pages/preview/live_photo_views.h"
#include "app/pages/preview/livp_sdk.h"
#include "app/image_loader/preview_pictures.h"
#include "app/pages/preview/raw_image_widget.h"
#include "app/pages/preview/zoomable_image_view.h"
#include "app/pages/video_player/player_sdk.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QImage unknownIcon(qreal dpr)
{
    return AssetLoader::pixmap(QStringLiteral("file/icon_file_unknown"), QSize(36, 36), dpr).toImage();
}

} // namespace

// family_ is computed from entry_, not from the moved-from parameter, which relies on entry_ being
// declared before it in the class.
PreviewEntryView::PreviewEntryView(PlayerEntry entry, PreviewViewServices services, std::function<void(bool)> onOriginChanged,
    bool isOrigin, QWidget* parent)
    : QWidget(parent)
    , entry_(std::move(entry))
    , services_(std::move(services))
    , onOriginChanged_(std::move(onOriginChanged))
    , family_(PreviewRules::familyOf(entry_))
{
    setObjectName(QStringLiteral("previewEntry"));
    const PlayableItem* item = entry_.playable();
    const QString name = item != nullptr ? item->fileName() : QString();
    raw_flag_ = family_ != PreviewRules::Family::chat && FileTypeUtils::isRaw(name);
    // A chat or HEIC picture starts on its thumbnail even when the page passes isOrigin; for
    // others the page's flag is the first answer, which decide() can raise later.
    fullSize_ = family_ != PreviewRules::Family::chat && !PreviewRules::isHeic(name) && isOrigin;

    auto* layers = new QGridLayout(this);
    layers->setContentsMargins(0, 0, 0, 0);
    // The zoomable view and the RAW view both live in this holder, so rebuildPicture() can swap
    // one for the other without touching the live photo layer around it.
    pictureHolder_ = new QWidget(this);
    pictureHolder_->setObjectName(QStringLiteral("previewPicture"));
    auto* pictureLayers = new QGridLayout(pictureHolder_);
    pictureLayers->setContentsMargins(0, 0, 0, 0);
    if (item != nullptr && item->livp() && family_ != PreviewRules::Family::chat) {
        // The session is a local copy, so putting the owner's name into it affects this clip's
        // address alone.
        StreamSession session = services_.session ? services_.session() : StreamSession::current();
        if (!item->uname().isEmpty()) {
            session.uname = item->uname(); // the clip is the entry owner's
        }
        clip_ = LivpSdk::clipAddress(session, item->absolutePath());
        live_ = new PlayerNewLivePhotosWidget(pictureHolder_, services_.livp, this);
        badge_ = new PlayerHasLivpWidget(true, [this] { playClip(); }, services_.livp, this);
    }
    // The live widget has already been given the holder, so only the outer one of the two goes
    // into the grid.
    layers->addWidget(live_ != nullptr ? static_cast<QWidget*>(live_) : pictureHolder_, 0, 0);
    if (PreviewRules::isVideo(entry_)) {
        play_ = new QPushButton(this);
        play_->setObjectName(QStringLiteral("previewPlay"));
        play_->setFixedSize(60, 60);
        play_->setFlat(true);
        play_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
        play_->setIcon(AssetLoader::pixmap(QStringLiteral("play/icon_play"), QSize(60, 60), devicePixelRatioF()));
        play_->setIconSize(QSize(60, 60));
        connect(play_, &QPushButton::clicked, this, [this] { openPlayer(); });
    }
    if (services_.player != nullptr) {
        // Both views are looked up when the rotation changes, because either may be absent and the
        // RAW view replaces the zoomable one. A view created later takes the current rotation in
        // rebuildPicture().
        services_.player->rotation.bind(this, [this] {
            if (image_ != nullptr) {
                image_->setRotation(services_.player->rotation.value());
            }
            if (raw_ != nullptr) {
                raw_->setRotation(services_.player->rotation.value());
            }
        });
    }
    appendViewed();
    rebuildPicture();
    // Deferred until the constructor has returned: report() reaches the page, which calls back
    // through its own pointer to this view, and that pointer is not set yet during construction.
    // The timer is dropped if the view is deleted first.
    QTimer::singleShot(0, this, [this] {
        auto deciding = decide();
        Q_UNUSED(deciding)
    });
}

PreviewEntryView::~PreviewEntryView() = default;

ZoomableImageView* PreviewEntryView::image() const
{
    return raw_ != nullptr ? nullptr : image_.data();
}

// Records the entry for the history the page sends when it closes. A photo entry counts only if it
// is a picture; a history entry counts unless it is a shortcut to a video or a recent item of type
// 5; chat entries are not recorded.
void PreviewEntryView::appendViewed()
{
    if (services_.player == nullptr) {
        return;
    }
    const PlayableItem* item = entry_.playable();
    bool viewed = false;
    if (family_ == PreviewRules::Family::photo) {
        viewed = item->fileType() == FileTypes::pic;
    } else if (family_ == PreviewRules::Family::history) {
        const auto* shortcut = dynamic_cast<const SdkShortcutItem*>(item);
        const auto* history = dynamic_cast<const SdkRecentHistoryItem*>(item);
        viewed = !(shortcut != nullptr && item->fileType() == FileTypes::video) && !(history != nullptr && history->type() == 5);
    }
    if (viewed) {
        services_.player->viewedPictures.append(entry_);
    }
}

// A chat picture takes its path from the message data and its owner from the session; other
// entries carry both themselves, plus their modification time as the revision. Without a playable
// item the source stays unfilled.
ImageSource PreviewEntryView::sourceOf(ImageQuality quality) const
{
    ImageSource source;
    source.quality = quality;
    if (family_ == PreviewRules::Family::chat) {
        const auto* message = dynamic_cast<const SdkWxMsgListItem*>(entry_.playable());
        source.path = message->data().getString("absolute_path");
        source.owner = services_.session ? services_.session().uname : StreamSession::current().uname;
        return source;
    }
    if (const PlayableItem* item = entry_.playable()) {
        source.path = item->absolutePath();
        source.owner = item->uname();
        source.revision = entry_->getString("modify_time");
    }
    return source;
}

// Settles fullSize_ by the cheapest evidence first: the file on disk, then the name, then a size
// the item already holds, and last a request for the file's information. Each ending sets
// decided_, except when the view was deleted during a wait.
QCoro::Task<> PreviewEntryView::decide()
{
    const PageGuard alive {this};
    const PlayableItem* item = entry_.playable();
    if (item == nullptr || services_.pictures == nullptr) {
        decided_ = true;
        co_return;
    }
    const QString name = item->fileName();
    const ImageSource whole = sourceOf(ImageQuality::origin);
    auto asking = services_.pictures->isOnDisk(whole);
    const bool onDisk = co_await std::move(asking);
    // The view can be deleted while the task waits, so no member may be touched before this check;
    // the same holds after the later wait.
    if (!alive) {
        co_return;
    }
    if (family_ == PreviewRules::Family::chat) {
        const auto* message = dynamic_cast<const SdkWxMsgListItem*>(entry_.playable());
        fullSize_ = onDisk || PreviewRules::isSmallEnough(message->data().file_size());
        decided_ = true;
        co_return; // takes effect at the next rebuild, as the message's own flag
    }
    if (onDisk && !PreviewRules::isHeic(name)) {
        // fullSize_ is set before report() because the page answers with setOrigin(true), which
        // then finds nothing to change, and the picture is rebuilt once.
        fullSize_ = true;
        report(true);
        rebuildPicture();
        decided_ = true;
        co_return;
    }
    report(onDisk);
    const bool history = family_ == PreviewRules::Family::history;
    // The page is told true although fullSize_ stays false, so its own flag and this view's differ
    // for a HEIC picture outside the history.
    if (PreviewRules::isHeic(name)) {
        fullSize_ = false; // a HEIC picture shows its high thumbnail
        if (!history) {
            report(true);
        }
        decided_ = true;
        co_return;
    }
    if (history && raw_flag_) {
        decided_ = true;
        co_return;
    }
    const auto* file = dynamic_cast<const SdkFileItem*>(item);
    // A file item knows its size, so no request is needed. A GIF is skipped because
    // rebuildPicture() loads a GIF picture whole whatever fullSize_ says.
    if (!history && file != nullptr) {
        if (!FileTypeUtils::isGif(name)) {
            fullSize_ = fullSize_ || PreviewRules::isSmallEnough(file->fileSize());
            rebuildPicture();
            report(fullSize_);
        }
        decided_ = true;
        co_return;
    }
    if (!services_.fileInfo) {
        decided_ = true;
        co_return;
    }
    auto info = services_.fileInfo(item->absolutePath(), item->uname());
    const SdkResponse<SdkSearchFileItem> answer = co_await std::move(info);
    if (!alive) {
        co_return;
    }
    // A failed answer has no size: read as -1, small.
    fullSize_ = fullSize_ || PreviewRules::isSmallEnough(answer.status ? answer.data.fileSize() : -1);
    rebuildPicture();
    report(fullSize_);
    decided_ = true;
}

void PreviewEntryView::report(bool shown)
{
    if (onOriginChanged_) {
        onOriginChanged_(shown);
    }
}

// The flag can raise the quality but not lower it: with fullSize_ true and isOrigin false, next is
// still true and nothing is rebuilt. This lets the page echo a report of false without undoing the
// view's choice. HEIC always yields false.
void PreviewEntryView::setOrigin(bool isOrigin)
{
    const PlayableItem* item = entry_.playable();
    const bool heic = item != nullptr && PreviewRules::isHeic(item->fileName());
    const bool next = !heic && (isOrigin || fullSize_);
    if (next != fullSize_) {
        fullSize_ = next;
        rebuildPicture();
    }
}

void PreviewEntryView::rebuildPicture()
{
    const PlayableItem* item = entry_.playable();
    const QString name = item != nullptr ? item->fileName() : QString();
    const bool gif = FileTypeUtils::isGif(name);
    const bool picture = item != nullptr && item->fileType() == FileTypes::pic;
    const double rotation = services_.player != nullptr ? services_.player->rotation.value() : 0.0;
    // The RAW view is made once and kept by later calls. Deleting the zoomable view clears image_,
    // which makes a load still under way give up when it resumes.
    if (raw_flag_ && fullSize_) {
        if (raw_ == nullptr) {
            delete image_.data();
            const QString origin = services_.originAddress ? services_.originAddress(item->absolutePath(), item->uname()) : QString();
            raw_ = new RawImageWidget(services_.raw, services_.pictures, origin, sourceOf(ImageQuality::high), pictureHolder_);
            raw_->setRotation(rotation);
            pictureHolder_->layout()->addWidget(raw_);
        }
        return;
    }
    if (image_ == nullptr) {
        image_ = new ZoomableImageView(pictureHolder_);
        image_->setRotation(rotation);
        pictureHolder_->layout()->addWidget(image_);
        connect(image_, &ZoomableImageView::scaleChanged, this, [this](double scale) {
            // Decodes again only when zoomed beyond the pixels at hand, rounding up to save
            // repeats: from zoom 1, a scale of 1.2 loads at 2, and the next decode waits until the
            // scale passes 2.01. Zooming out reuses the larger picture.
            if (scale > loadedZoom_ + 0.01) {
                loadPicture(std::ceil(scale));
            }
        });
    }
    // Videos stay on the high thumbnail in every family, even with fullSize_ true, since their
    // original is not a picture. Chat messages of type "emotion" load whole regardless of size.
    bool whole = false;
    if (family_ == PreviewRules::Family::chat) {
        const auto* message = dynamic_cast<const SdkWxMsgListItem*>(entry_.playable());
        whole = message->msgtype() != QLatin1String("video")
                && (fullSize_ || gif || message->msgtype() == QLatin1String("emotion"));
    } else if (family_ == PreviewRules::Family::history) {
        whole = item->fileType() != FileTypes::video && (fullSize_ || gif);
    } else {
        whole = picture && (fullSize_ || gif);
    }
    const ImageSource next = sourceOf(whole ? ImageQuality::origin : ImageQuality::high);
    // A zoom of 0 means no load has started for this source, for example because the view had no
    // size, so the same source is tried again.
    if (next == shown_ && loadedZoom_ > 0) {
        return;
    }
    shown_ = next;
    loadedZoom_ = 0;
    loadPicture(1.0);
}

void PreviewEntryView::loadPicture(double zoom)
{
    if (image_ == nullptr || services_.pictures == nullptr || !shown_.isValid() || size().isEmpty()) {
        return;
    }
    // Zoom and pixels are noted when the load starts, not when it ends, so further scale signals
    // do not ask for the same decode twice. A view 800 wide at ratio 2 and zoom 2 asks for 3200
    // pixels.
    loadedZoom_ = zoom;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels(static_cast<int>(width() * dpr * zoom), static_cast<int>(height() * dpr * zoom));
    loadedPixels_ = pixels;
    const PlayableItem* item = entry_.playable();
    const bool gif = item != nullptr && FileTypeUtils::isGif(item->fileName());
    // Left invalid, the placeholder is skipped by loadInto(). Photos other than GIFs, and chat
    // pictures, show their thumbnail while the original loads.
    ImageSource placeholder;
    if (shown_.quality == ImageQuality::origin && !gif && family_ == PreviewRules::Family::photo) {
        placeholder = sourceOf(ImageQuality::high);
    } else if (family_ == PreviewRules::Family::chat && shown_.quality == ImageQuality::origin) {
        placeholder = sourceOf(ImageQuality::high);
    }
    auto loading = loadInto(shown_, placeholder, pixels);
    Q_UNUSED(loading)
}

QCoro::Task<> PreviewEntryView::loadInto(ImageSource source, ImageSource placeholder, QSize pixels)
{
    const PageGuard alive {this};
    // Loads can overlap, and the newest wins: if load 4 starts while load 3 waits, load 3 finds a
    // different number on resuming and leaves the view alone.
    const quint64 number = ++loadNumber_;
    const std::shared_ptr<PreviewPictures> pictures = services_.pictures;
    const qreal dpr = devicePixelRatioF();
    // Used only while the view is blank, so a sharper decode after zooming does not fall back to
    // the thumbnail first.
    if (placeholder.isValid() && image_ != nullptr && !image_->hasImage()) {
        auto first = pictures->load(placeholder, pixels);
        const PreviewPictures::Decoded still = co_await std::move(first);
        if (!alive || number != loadNumber_) {
            co_return;
        }
        if (!still.image.isNull() && image_ != nullptr && !image_->hasImage()) {
            QImage shown = still.image;
            shown.setDevicePixelRatio(dpr);
            image_->setPlaceholder(shown);
        }
    }
    auto loading = pictures->load(source, pixels);
    const PreviewPictures::Decoded decoded = co_await std::move(loading);
    if (!alive || number != loadNumber_ || image_ == nullptr) {
        co_return;
    }
    // If the original fails, a thumbnail already on show stays; the unknown-file icon appears when
    // no placeholder is showing.
    if (decoded.image.isNull()) {
        if (family_ == PreviewRules::Family::chat && !placeholder.isValid()) {
            image_->setFailed(unknownIcon(dpr));
        } else if (!image_->isShowingPlaceholder()) {
            image_->setFailed(unknownIcon(dpr));
        }
        co_return;
    }
    QImage shown = decoded.image;
    // The ratio includes the zoom so that a sharper decode keeps its size on screen: 3200 pixels
    // at ratio 2 and zoom 2 are still 800 units wide. loadedZoom_ belongs to this load, as the
    // number check has just passed.
    shown.setDevicePixelRatio(dpr * loadedZoom_);
    image_->setSourceSize(decoded.sourceSize);
    image_->setImage(shown);
}

void PreviewEntryView::playClip()
{
    if (services_.livp == nullptr) {
        return;
    }
    services_.livp->play(clip_);
}

// A history entry resumes at its recorded position; others start at 0.
void PreviewEntryView::openPlayer()
{
    qint64 start = 0;
    if (const auto* history = dynamic_cast<const SdkRecentHistoryItem*>(entry_.playable())) {
        start = history->pos();
    }
    if (services_.openPlayer) {
        services_.openPlayer(entry_, start);
    }
}

void PreviewEntryView::resizeEvent(QResizeEvent* /*event*/)
{
    const QRect whole = rect();
    if (badge_ != nullptr) {
        badge_->move(46, 90);
        badge_->raise();
    }
    if (play_ != nullptr) {
        // 30 is half the button's side: in a view of 800 by 600 the centre is (399, 299) and the
        // button goes to (369, 269).
        play_->move(whole.center() - QPoint(30, 30));
        play_->raise();
    }
    // The first size, or a view grown past the pixels decoded for it: decode at the new size.
    const qreal dpr = devicePixelRatioF();
    // Compared without the zoom, while loadedPixels_ includes it: at ratio 1, a picture decoded
    // 1600 wide for zoom 2 still serves a view that grows from 800 to 1200.
    const QSize wanted(static_cast<int>(width() * dpr), static_cast<int>(height() * dpr));
    if (image_ != nullptr && !whole.isEmpty()
        && (loadedZoom_ == 0 || wanted.width() > loadedPixels_.width() || wanted.height() > loadedPixels_.height())) {
        loadPicture(std::max(loadedZoom_, 1.0));
    }
}
