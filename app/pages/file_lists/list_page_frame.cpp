/*
 * Supplies what the list pages have in common: the empty state, the trigger for loading and the
 * choice of registry. refreshWhenShown() gives one callback to two triggers, an event filter for
 * the first showing and a shortcut for F5. Both are children of the page and are deleted with it.
 */
#include "app/pages/file_lists/list_page_frame.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/controller_registry.h"
#include "nas_router/page_context.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace {
// The empty state's picture in its 300 x 300 place: the asset's glyph in the accent on a pale
// disc, drawn at the screen's pixel ratio so that it is sharp at every scale.
class EmptyPicture final : public QWidget {
public:
    EmptyPicture(QString image, QWidget* parent)
        : QWidget(parent)
        , image_(std::move(image))
    {
        setObjectName(QStringLiteral("emptyPicture"));
        setFixedSize(ListEmptyState::pictureSize, ListEmptyState::pictureSize);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        const NasPalette& palette = NasPalette::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentPale);
        painter.drawEllipse(centre, discRadius, discRadius);
        // In the 300 px box the centre is at 150, so the 80 px glyph starts at 150 - 40 = 110 in
        // both directions. Its corners lie about 57 px from the centre, inside the disc's radius
        // of 86.
        const QRect glyph(QPoint(qRound(centre.x()) - glyphSize / 2, qRound(centre.y()) - glyphSize / 2), QSize(glyphSize, glyphSize));
        painter.drawPixmap(glyph, AssetLoader::pixmap(image_, glyph.size(), devicePixelRatioF(), palette.accent));
    }

private:
    static constexpr qreal discRadius = 86;
    static constexpr int glyphSize = 80;
    QString image_;
};
} // namespace

ListEmptyState::ListEmptyState(QString image, QWidget* parent)
    : QWidget(parent)
    , text_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    // Together with the stretch of 2 at the end this places the content above the middle: of 300
    // px to spare, 100 go above it and 200 below.
    column->addStretch(1);
    if (!image.isEmpty()) {
        column->addWidget(new EmptyPicture(std::move(image), this), 0, Qt::AlignHCenter);
    }
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    NasTextStyles::style(NasPalette::current().secondaryText, 15).applyTo(text_);
    // The whole width, so that a long sentence wraps instead of being cut.
    column->addWidget(text_);
    column->addStretch(2);
}

namespace {
// Runs the callback on the page's first Show event. shown_ is never reset, so hiding the page and
// showing it again does not load again.
class FirstShowWatch final : public QObject {
public:
    FirstShowWatch(QWidget* page, std::function<void()> refresh)
        : QObject(page)
        , refresh_(std::move(refresh))
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !shown_) {
            // Set before the call, so that a Show event raised during the refresh cannot start a
            // second one.
            shown_ = true;
            refresh_();
        }
        // The base class returns false, so the page still receives the event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> refresh_;
    bool shown_ = false;
};
} // namespace

void refreshWhenShown(QWidget* page, std::function<void()> refresh)
{
    // The watch gets a copy because the original is moved into the F5 connection below.
    new FirstShowWatch(page, refresh);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), page);
    f5->setContext(Qt::WindowShortcut); // a hidden page's shortcut does not fire
    QObject::connect(f5, &QShortcut::activated, page, std::move(refresh));
}

ControllerRegistry& controllersOf(const PageContext& context)
{
    return context.controllers != nullptr ? *context.controllers : ControllerRegistry::global();
}
