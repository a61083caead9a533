/*
 * Fills one ZoomableImageView from up to three sources that finish in no fixed order: a thumbnail,
 * an embedded preview signalled by the shared processor, and the final decoded bytes. The first
 * resize to a non-empty size starts the thumbnail and the RAW processing side by side. Both kinds
 * of bytes pass through showBytes, which decodes them off the GUI thread, and ready_ keeps an
 * earlier stage from replacing the final picture. The coroutines run on after their task objects
 * are dropped, so each checks its PageGuard after waiting before it touches the widget.
 */
#include "app/pages/preview/raw_image_widget.h"

#include "app/image_loader/preview_pictures.h"
#include "app/pages/preview/zoomable_image_view.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/widgets/circular_spinner.h"
#include "nas_picture/raw/raw_image_processor.h"
#include "nas_picture/raw/raw_url.h"
#include "nas_sdk/util/clock.h"
#include "nas_sdk/util/worker_context.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>


// hash_ is computed from the member url_, since the parameter has been moved from by then; url_
// must stay declared before hash_ in the class.
RawImageWidget::RawImageWidget(std::shared_ptr<RawImageProcessor> processor, std::shared_ptr<PreviewPictures> pictures,
    QString url, ImageSource thumbnail, QWidget* parent)
    : QWidget(parent)
    , processor_(std::move(processor))
    , pictures_(std::move(pictures))
    , url_(std::move(url))
    , hash_(RawUrl::processUrlComplete(url_).hash)
    , thumbnail_(std::move(thumbnail))
    , view_(new ZoomableImageView(this))
    , spinner_(new CircularSpinner(this))
{
    setObjectName(QStringLiteral("rawImage"));
    spinner_->setObjectName(QStringLiteral("rawSpinner"));
    spinner_->setFixedSize(36, 36);
    if (processor_ != nullptr) {
        connect(processor_.get(), &RawImageProcessor::previewReady, this, [this](const QString& hash, const QByteArray& bytes) {
            // The signal carries the hash of its picture, so previews of other entries are
            // ignored, as is one that arrives after the final picture.
            if (hash == hash_ && !ready_) {
                auto showing = showBytes(bytes, false);
                Q_UNUSED(showing)
            }
        });
    }
}

RawImageWidget::~RawImageWidget() = default;

void RawImageWidget::setRotation(double radians)
{
    view_->setRotation(radians);
}

bool RawImageWidget::isSpinning() const
{
    return !spinner_->isHidden();
}

void RawImageWidget::resizeEvent(QResizeEvent* /*event*/)
{
    view_->setGeometry(rect());
    spinner_->move(rect().center() - QPoint(18, 18));
    // The size decides how many pixels are decoded, so loading waits for a real one; started_
    // keeps later resizes from loading again.
    if (!started_ && !size().isEmpty()) {
        started_ = true;
        auto thumb = loadThumbnail();
        Q_UNUSED(thumb)
        auto high = loadHighRes();
        Q_UNUSED(high)
    }
}

QCoro::Task<> RawImageWidget::loadThumbnail()
{
    const PageGuard alive {this};
    if (pictures_ == nullptr) {
        co_return;
    }
    const qreal dpr = devicePixelRatioF();
    auto loading = pictures_->load(thumbnail_, size() * dpr);
    PreviewPictures::Decoded decoded = co_await std::move(loading);
    // Once the thumbnail has been retired, a late one must not come back as placeholder.
    if (!alive || !thumbnailShown_) {
        co_return;
    }
    if (decoded.image.isNull()) {
        thumbnailFailed_ = true;
        showFailureIcon();
        co_return;
    }
    decoded.image.setDevicePixelRatio(dpr);
    view_->setPlaceholder(decoded.image);
}

QCoro::Task<> RawImageWidget::loadHighRes()
{
    const PageGuard alive {this};
    if (processor_ == nullptr) {
        failed_ = true;
        spinner_->hide();
        co_return;
    }
    // The local copy keeps the processor alive across the wait even if the widget is destroyed
    // meanwhile.
    const std::shared_ptr<RawImageProcessor> processor = processor_;
    auto processing = processor->processRawImage(url_);
    const RawImageProcessor::Outcome outcome = co_await std::move(processing);
    if (!alive) {
        co_return;
    }
    if (!outcome.ok()) {
        failed_ = true;
        spinner_->hide();
        showFailureIcon();
        co_return;
    }
    auto showing = showBytes(outcome.bytes, true);
    co_await std::move(showing);
}

QCoro::Task<> RawImageWidget::showBytes(QByteArray bytes, bool final)
{
    const PageGuard alive {this};
    const qreal dpr = devicePixelRatioF();
    // Decoding aims at device pixels: an 800x600 widget at ratio 1.5 asks for 1200x900, and the
    // ratio set on the result lets it count as 800x600 again when drawn.
    const QSize pixels = size() * dpr;
    QFuture<PreviewPictures::Decoded> decoding =
        QtConcurrent::run([bytes, pixels] { return PreviewPictures::decodeBytes(bytes, pixels); });
    PreviewPictures::Decoded decoded = co_await decoding;
    if (!alive || (ready_ && !final)) {
        co_return;
    }
    if (decoded.image.isNull()) {
        // A broken embedded preview is no failure, since the final bytes may still come; only the
        // final ones end the spinner.
        if (final) {
            failed_ = true;
            spinner_->hide();
        }
        co_return;
    }
    decoded.image.setDevicePixelRatio(dpr);
    view_->setImage(decoded.image);
    if (final) {
        ready_ = true;
        spinner_->hide();
        scheduleHideThumbnail();
    }
}

void RawImageWidget::showFailureIcon()
{
    // Only once nothing else can come: the spinner stands alone while the decode runs.
    if (failed_ && thumbnailFailed_ && !view_->hasImage()) {
        view_->setFailed(AssetLoader::pixmap(QStringLiteral("file/icon_file_unknown"), QSize(36, 36), devicePixelRatioF()).toImage());
    }
}

void RawImageWidget::scheduleHideThumbnail()
{
    if (hideScheduled_) {
        return;
    }
    hideScheduled_ = true;
    hideTimer_ = WorkerContext::current().clock().singleShot(std::chrono::milliseconds(hideThumbnailMs), [this] {
        if (ready_ && !failed_) {
            thumbnailShown_ = false;
            view_->setPlaceholder(QImage());
        }
    });
}
