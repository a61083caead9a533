/*
 * Walks a list of picture sources until one gives a pixmap. Painting a waiting view moves it to
 * loading and queues start(); tryStep() then answers from a cache, asks the loader and waits for
 * onReady(), or starts fetchWeb(). Success ends in present(), which fades the picture in, and a
 * failed step goes on through tryNextStep() until the list runs out. Hiding a loading or shown
 * view puts it back to waiting, and attempt_ and waitingKey_ let late answers be told apart and
 * dropped.
 */
#include "app/pages/poster/widget/poster_picture_view.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/poster/widget/film_placeholder_panel.h"
#include "app/pages/poster/widget/web_picture_memo.h"
#include "app/util/web_picture.h"
#include "nas_core/state/page_guard.h"
#include "nas_poster/rules/poster_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// Takes absolute paths of at most 4096 QChars. Whole segments are compared, so "/films/..a/x.jpg"
// passes while "/films/../x.jpg" does not.
bool isLibraryPath(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.size() > 4096) {
        return false;
    }
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control) {
            return false;
        }
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString& segment : segments) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

// The part of `picture` that covers `box`, cut around its centre.
QRectF coverSource(QSizeF picture, QSizeF box)
{
    // Also keeps the scale below from dividing by zero.
    if (picture.isEmpty() || box.isEmpty()) {
        return {};
    }
    // The larger ratio is the one that leaves no side uncovered: a 1000 by 500 picture in a 200 by
    // 200 box has scale 0.4, so 500 by 500 is taken, starting at x 250.
    const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF taken = box / scale;
    return {(picture.width() - taken.width()) / 2, (picture.height() - taken.height()) / 2, taken.width(), taken.height()};
}

} // namespace

PictureStep PictureStep::library(const QString& devicePath)
{
    PictureStep step;
    // A refused path leaves the step empty, and the view's constructor then drops it.
    if (isLibraryPath(devicePath)) {
        step.device = ImageSource {QString(), devicePath, ImageQuality::origin, QString()};
    }
    return step;
}

PictureStep PictureStep::thumbnail(const QString& devicePath, const QString& uname)
{
    PictureStep step;
    if (isLibraryPath(devicePath)) {
        step.device = ImageSource {uname, devicePath, ImageQuality::high, QString()};
    }
    return step;
}

PictureStep PictureStep::web(const QString& address)
{
    PictureStep step;
    step.address = address;
    return step;
}

PosterPictureView::PosterPictureView(PosterImages images, QList<PictureStep> steps, qreal radius, QWidget* parent)
    : QWidget(parent)
    , images_(std::move(images))
    , radius_(radius)
{
    for (PictureStep& step : steps) {
        // steps_ holds usable steps only; if none is left, the first load goes straight to failed.
        if (!step.isEmpty()) {
            steps_.append(std::move(step));
        }
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (images_.images != nullptr) {
        // The loader is shared, so the signal may be about another view's picture; onReady()
        // compares the key.
        connect(images_.images.get(), &ImageLoader::ready, this, &PosterPictureView::onReady);
    }
}

PosterPictureView::~PosterPictureView()
{
    // want() gave the loader this pointer, so it is withdrawn before the view is gone.
    if (images_.images != nullptr) {
        images_.images->forget(this);
    }
}

void PosterPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintUnderlay(painter);
    if (state_ == State::waiting) {
        // Drawn means on screen: load now, after this frame.
        setState(State::loading);
        // Runs after the paint event has returned. The view may be hidden by then, which is why
        // start() checks the state again.
        QTimer::singleShot(0, this, &PosterPictureView::start);
        return;
    }
    if (state_ == State::failed) {
        paintFailure(painter);
        return;
    }
    if (state_ != State::shown || picture_.isNull()) {
        return;
    }
    const QRectF box = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(box, radius_, radius_);
    painter.setClipPath(rounded);
    painter.setOpacity(opacity_);
    // The source rectangle counts in the pixmap's own pixels, so its size is used without dividing
    // by the pixel ratio.
    painter.drawPixmap(box, picture_, coverSource(picture_.size(), box.size()));
}

void PosterPictureView::paintUnderlay(QPainter&)
{
}

void PosterPictureView::paintFailure(QPainter& painter)
{
    FilmPlaceholderPanel::paint(painter, rect(), radius_, devicePixelRatioF());
}

void PosterPictureView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (state_ == State::loading || state_ == State::shown) {
        // Nobody sees it now: what is queued for it goes, and its picture leaves with it (the
        // caches keep it); it loads again when drawn again.
        if (images_.images != nullptr) {
            images_.images->forget(this);
        }
        // A web fetch still under way carries the old number and ends without showing or keeping
        // its picture.
        ++attempt_;
        waitingKey_.clear();
        picture_ = QPixmap();
        // start() goes ahead only from -1, so the next drawing begins with the first step again.
        step_ = -1;
        setState(State::waiting);
    }
}

void PosterPictureView::start()
{
    // Hiding and drawing again quickly can leave two timers queued; the first to run moves step_
    // on and the second returns here.
    if (state_ != State::loading || step_ >= 0) {
        return;
    }
    tryNextStep();
}

void PosterPictureView::tryNextStep()
{
    ++step_;
    waitingKey_.clear();
    // After the last step step_ equals steps_.size(), so it is no valid index in the failed state.
    if (step_ >= steps_.size()) {
        if (images_.images != nullptr) {
            images_.images->forget(this);
        }
        setState(State::failed);
        update();
        return;
    }
    tryStep();
}

// Handles the step at step_, which must be in range. A step that cannot be used calls
// tryNextStep(), which comes back here for the one after; the recursion is no deeper than the list
// is long.
void PosterPictureView::tryStep()
{
    const PictureStep& step = steps_.at(step_);
    const qreal dpr = devicePixelRatioF();
    if (step.device.isValid()) {
        if (images_.images == nullptr) {
            tryNextStep();
            return;
        }
        const ImageRequest request {step.device, size(), dpr};
        const QString key = images_.images->keyOf(request);
        if (key.isEmpty() || images_.images->hasFailed(request)) {
            tryNextStep();
            return;
        }
        if (const auto cached = images_.images->cached(request)) {
            present(*cached);
            return;
        }
        // The key, size and ratio are stored before want(), so onReady() can match an answer
        // however soon it comes.
        waitingKey_ = key;
        waitingSize_ = request.size;
        waitingDpr_ = request.dpr;
        images_.images->want(this, {request});
        return;
    }
    // Web pictures are fetched and remembered by device pixels: a 270 by 395 view at ratio 2 uses
    // 540 by 790.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (!PosterRules::isWebPictureUrl(step.address) || WebPictureMemo::hasFailed(step.address)) {
        tryNextStep();
        return;
    }
    if (const auto kept = WebPictureMemo::find(step.address, pixels)) {
        present(*kept);
        return;
    }
    // A QCoro task starts at once and runs on after its handle is destroyed, so letting the handle
    // go does not cancel the fetch.
    auto fetching = fetchWeb(step.address, pixels, ++attempt_);
    Q_UNUSED(fetching)
}

// The arguments are taken by value because the coroutine can outlast the step and the call they
// came from.
QCoro::Task<> PosterPictureView::fetchWeb(QString address, QSize pixels, quint64 attempt)
{
    const PageGuard alive {this};
    auto fetching = WebPicture::fetchAtSize(QUrl(address, QUrl::StrictMode), maxWebBytes, pixels);
    const QImage image = co_await std::move(fetching);
    // The guard is tested first: the view may have been destroyed during the wait, and its members
    // may be read only if it was not.
    if (!alive || attempt != attempt_ || state_ != State::loading) {
        co_return;
    }
    if (image.isNull()) {
        // Noting the failure lets tryStep() skip this address while the memo reports it as failed.
        WebPictureMemo::fail(address);
        tryNextStep();
        co_return;
    }
    QPixmap picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(devicePixelRatioF());
    WebPictureMemo::keep(address, pixels, picture);
    present(picture);
}

void PosterPictureView::onReady(const QString& key)
{
    if (state_ != State::loading || waitingKey_.isEmpty() || key != waitingKey_ || step_ < 0) {
        return;
    }
    const ImageRequest request {steps_.at(step_).device, waitingSize_, waitingDpr_};
    // If the loader has neither a picture nor a failure for the request, the view stays in loading
    // and waits for a further signal.
    if (const auto cached = images_.images->cached(request)) {
        images_.images->forget(this);
        present(*cached);
    } else if (images_.images->hasFailed(request)) {
        tryNextStep();
    }
}

// Cached, loaded and fetched pictures all arrive here. The animation is made for the first
// picture, owned by the view and used again for later ones.
void PosterPictureView::present(const QPixmap& picture)
{
    waitingKey_.clear();
    picture_ = picture;
    if (fade_ == nullptr) {
        fade_ = new QVariantAnimation(this);
        fade_->setDuration(200);
        fade_->setStartValue(0.0);
        fade_->setEndValue(1.0);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            opacity_ = value.toReal();
            update();
        });
    }
    // Set before the state changes, so that no frame shows the picture at full strength ahead of
    // the fade.
    opacity_ = 0.0;
    setState(State::shown);
    fade_->start();
    update();
}

void PosterPictureView::setState(State state)
{
    if (state_ == state) {
        return;
    }
    state_ = state;
    Q_EMIT stateChanged(state);
}
