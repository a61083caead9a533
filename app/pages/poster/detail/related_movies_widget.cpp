/*
 * Lays out the related films of a detail screen as poster tiles, six a row, and reports clicks on
 * them and on the "All" link. The widget follows the library's videoClips: a change rebuilds the
 * tiles, decides whether the link shows and sizes the tiles to the width. Each tile asks the
 * shared image loader for a poster at its current size and repaints when the loader has something
 * ready. A new width therefore runs from the widget's resizeEvent through sizeTiles to each tile's
 * own resizeEvent and a new request.
 */
#include "app/pages/poster/detail/related_movies_widget.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/poster/all/all_film_item_widget.h"
#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/detail/episode_rules.h"
#include "app/pages/poster/poster_sdk.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The largest tile size, and also the proportion that smaller tiles keep.
constexpr QSize kTile {270, 395};
} // namespace

RelatedMoviesItemWidget::RelatedMoviesItemWidget(int index, SdkFilmsDetailList film, std::shared_ptr<ImageLoader> images,
    QWidget* parent)
    : QWidget(parent)
    , index_(index)
    , film_(std::move(film))
    , images_(std::move(images))
{
    setFixedSize(kTile);
    setCursor(Qt::PointingHandCursor);
    setToolTip(AllFilmItemWidget::captionOf(film_).left(200));
    if (images_ != nullptr) {
        connect(images_.get(), &ImageLoader::ready, this, [this] { update(); });
    }
    // Comes after setFixedSize, since the request is made for the current size().
    wantPoster();
}

void RelatedMoviesItemWidget::wantPoster()
{
    if (images_ == nullptr) {
        return;
    }
    if (const auto request = FilmGridView::posterRequestOf(film_, size(), devicePixelRatioF())) {
        images_->want(this, {*request});
    }
}

// The request depends on the tile's size, so a resized tile has to ask again; paintEvent looks the
// poster up by the new size.
void RelatedMoviesItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    wantPoster();
}

// The loader is shared with other widgets and may live on, so the tile withdraws its requests.
RelatedMoviesItemWidget::~RelatedMoviesItemWidget()
{
    if (images_ != nullptr) {
        images_->forget(this);
    }
}

void RelatedMoviesItemWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap poster = FilmGridView::posterSourceOf(images_.get())(film_, size(), devicePixelRatioF());
    AllFilmItemWidget::paintTile(painter, QRectF(rect()), film_, poster, hovered_);
}

void RelatedMoviesItemWidget::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void RelatedMoviesItemWidget::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void RelatedMoviesItemWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked(index_);
    }
}

RelatedMoviesWidget::RelatedMoviesWidget(std::shared_ptr<PosterWallSdk> library, QWidget* parent)
    : QWidget(parent)
    , library_(std::move(library))
{
    setObjectName(QStringLiteral("RelatedMoviesWidget"));
    const QString light = cssColor(NasPalette::current().onPlayer);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 36, 0);
    auto* header = new QHBoxLayout;
    heading_ = new QLabel(this);
    heading_->setStyleSheet(QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(light));
    all_ = new QPushButton(this);
    all_->setObjectName(QStringLiteral("all"));
    all_->setCursor(Qt::PointingHandCursor);
    all_->setFlat(true);
    all_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 14px; border: none; background: transparent; }").arg(light));
    connect(all_, &QPushButton::clicked, this, &RelatedMoviesWidget::allClicked);
    header->addWidget(heading_);
    header->addStretch(1);
    header->addWidget(all_);
    column->addLayout(header);
    column->addSpacing(24);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(5);
    grid_->setVerticalSpacing(15);
    column->addLayout(grid_);
    // The heading, link and grid must exist by now, as retranslate and rebuild use them without a
    // check. The explicit rebuild shows films that were already in the list before this widget
    // connected.
    connect(&library_->videoClips, &Observable::changed, this, &RelatedMoviesWidget::rebuild);
    retranslate();
    rebuild();
}

bool RelatedMoviesWidget::showsAll() const
{
    return EpisodeRules::showsAllRelated(library_->videoClips.values());
}

// Deletes the old tiles, which also leaves their grid cells free, and creates new ones from the
// current list. The new tiles start at full size, so sizeTiles has to follow.
void RelatedMoviesWidget::rebuild()
{
    qDeleteAll(tiles_);
    tiles_.clear();
    const QList<SdkFilmsDetailList> shown = EpisodeRules::relatedTiles(library_->videoClips.values());
    const auto images = ImageLoader::current();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        auto* tile = new RelatedMoviesItemWidget(static_cast<int>(i), shown.at(i), images, this);
        // The film is captured by value, so a click reports the film this tile was made for
        // without looking it up by index again.
        connect(tile, &RelatedMoviesItemWidget::clicked, this,
            [this, film = shown.at(i)](int index) { Q_EMIT filmClicked(index, film); });
        // Tile 7, for example, goes to row 1, column 1.
        grid_->addWidget(tile, static_cast<int>(i / 6), static_cast<int>(i % 6), Qt::AlignLeft | Qt::AlignTop);
        tiles_.append(tile);
    }
    all_->setVisible(showsAll());
    sizeTiles();
}

void RelatedMoviesWidget::sizeTiles()
{
    // Six a row in the width there is, at most 270 wide, 270 to 395 in shape.
    const int available = width() - 36 - 5 * 5;
    // The width loses the right margin of 36 and five gaps of 5. A widget 1261 wide leaves 1200,
    // so tiles are 200 wide and 200 * 395 / 270 = 292 high. From a width of 1681 on they stay at
    // 270; below 421 they stay at 60 and no longer fit six to the row.
    const int tileWidth = std::clamp(available / 6, 60, kTile.width());
    const QSize size(tileWidth, tileWidth * kTile.height() / kTile.width());
    for (RelatedMoviesItemWidget* tile : tiles_) {
        tile->setFixedSize(size);
    }
}

// During construction the widget does not have its laid out width yet, so the sizes set by rebuild
// are corrected here.
void RelatedMoviesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeTiles();
}

void RelatedMoviesWidget::retranslate()
{
    const auto& poster = nas_file_manager::t().poster();
    heading_->setText(poster.relatedFilms());
    all_->setText(poster.all() + QStringLiteral("  ›"));
}

void RelatedMoviesWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
