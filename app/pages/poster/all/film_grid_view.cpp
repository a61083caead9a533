/*
 * Shows the films of a FilmPageLoader as equal tiles and keeps the image loader informed of the
 * posters in and near view. The model reads the films and fetches further pages through
 * loadMore(), while the delegate paints only posters that are already cached. Scrolling, resizing
 * and row changes lead to wantVisiblePosters(), which asks for the pictures; the loader's ready
 * signal then repaints the viewport, and that paint finds them. Both sides build their request
 * with posterRequestOf(), so that they ask for the same thing.
 */
#include "app/pages/poster/all/film_grid_view.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/poster/all/film_page_loader.h"
#include "app/pages/poster/detail/detail_arguments.h"

#include <QScrollBar>

#include <vector>

namespace {

constexpr int kSpacing = 5;
constexpr int kAhead = 500; // pixels beyond the visible area whose posters are asked too

} // namespace

std::optional<ImageRequest> FilmGridView::posterRequestOf(const SdkFilmsDetailList& film, QSize size, qreal dpr)
{
    // Only the first poster counts: if its file is empty the film has no request, even when later
    // ones have a file.
    const QList<SdkFilmDetailImages> posters = film.poster();
    if (posters.isEmpty() || posters.first().file().isEmpty()) {
        return std::nullopt;
    }
    ImageRequest request;
    request.source.path = posters.first().file();
    request.source.quality = ImageQuality::origin;
    request.size = size;
    request.dpr = dpr;
    return request;
}

AllFilmItemWidget::PosterSource FilmGridView::posterSourceOf(ImageLoader* images)
{
    // The loader is captured as a plain pointer and has to outlive the returned source. This view
    // ensures that by holding it in images_ and changing the source whenever images_ changes.
    return [images](const SdkFilmsDetailList& film, QSize size, qreal dpr) {
        const auto request = posterRequestOf(film, size, dpr);
        if (images == nullptr || !request.has_value()) {
            return QPixmap();
        }
        return images->cached(*request).value_or(QPixmap());
    };
}

FilmGridView::FilmGridView(FilmPageLoader& loader, double aspect, QWidget* parent)
    : QListView(parent)
    , loader_(loader)
    , model_(loader,
          [](const SdkFilmsDetailList& film, int role) -> QVariant {
              if (role == AllFilmItemWidget::filmRole) {
                  return QVariant::fromValue(film);
              }
              return role == Qt::DisplayRole ? QVariant(AllFilmItemWidget::captionOf(film)) : QVariant();
          })
    , delegate_(new AllFilmItemWidget(this))
    , aspect_(aspect)
{
    model_.setLoader([this] { return loader_.loadMore(); });
    setModel(&model_);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // Lets the view measure one item for all, which holds because the delegate returns the same
    // size for each index.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, entered() would come only while a mouse button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    connect(this, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        delegate_->setHoveredRow(index.row());
        viewport()->update();
        Q_EMIT tileEntered(index.row());
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { Q_EMIT tileClicked(index.row()); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &FilmGridView::wantVisiblePosters);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &FilmGridView::wantVisiblePosters);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &FilmGridView::wantVisiblePosters);
    usePosterLoader(ImageLoader::current());
}

FilmGridView::~FilmGridView()
{
    // The loader is shared and may outlive the view, so what was asked under this pointer is
    // withdrawn first.
    if (images_ != nullptr) {
        images_->forget(this);
    }
}

void FilmGridView::setPosterSource(AllFilmItemWidget::PosterSource source)
{
    delegate_->setPosterSource(std::move(source));
    viewport()->update();
}

void FilmGridView::usePosterLoader(std::shared_ptr<ImageLoader> loader)
{
    // The old loader is released before images_ is replaced, since afterwards there is no pointer
    // left to withdraw the requests or cut its ready signal.
    if (images_ != nullptr) {
        images_->forget(this);
        disconnect(images_.get(), nullptr, this, nullptr);
    }
    images_ = std::move(loader);
    if (images_ == nullptr) {
        setPosterSource({});
        return;
    }
    connect(images_.get(), &ImageLoader::ready, this, [this] { viewport()->update(); });
    setPosterSource(posterSourceOf(images_.get()));
    wantVisiblePosters();
}

void FilmGridView::layoutTiles()
{
    const int width = std::max(columns, viewport()->width());
    // With a viewport 1003 px wide and, say, 5 columns, a cell is 200 and a tile 199 wide, so a
    // row takes 995 px. At an aspect of 0.75 the height is 265 + 10 = 275. Below 40 px per cell
    // the tiles stop shrinking and fewer fit in a row.
    const int cell = std::max(40, width / columns);
    const int tileWidth = cell - 1;
    tile_ = QSize(tileWidth, static_cast<int>(tileWidth / aspect_) + kSpacing * 2);
    delegate_->setTileSize(tile_);
    setGridSize(tile_);
    setSpacing(0);
}

void FilmGridView::resizeEvent(QResizeEvent* event)
{
    // The tile size is set first so that the base class lays out with it. The posters come last,
    // because they are chosen by where the tiles lie.
    layoutTiles();
    QListView::resizeEvent(event);
    wantVisiblePosters();
}

void FilmGridView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    wantVisiblePosters();
}

void FilmGridView::leaveEvent(QEvent* event)
{
    // No row is -1, so this removes the border from every tile.
    delegate_->setHoveredRow(-1);
    viewport()->update();
    QListView::leaveEvent(event);
}

void FilmGridView::wantVisiblePosters()
{
    if (images_ == nullptr || model_.rowCount() == 0) {
        return;
    }
    const QRect visible = viewport()->rect();
    const QRect ahead = visible.adjusted(0, 0, 0, kAhead);
    std::vector<ImageRequest> shown;
    std::vector<ImageRequest> later;
    const qreal dpr = devicePixelRatioF();
    // Has to equal the size paint() asks for, or the cached poster is not found: a 199 by 275 tile
    // less 5 px on each side gives 189 by 265. kSpacing here and kMargin in the delegate must
    // therefore change together.
    const QSize inner = tile_ - QSize(kSpacing * 2, kSpacing * 2);
    const QModelIndex first = indexAt(QPoint(1, 1));
    // Starts at the tile in the top left corner, or at row 0 when none lies there, which spares a
    // walk over the rows scrolled past.
    for (int row = first.isValid() ? first.row() : 0; row < model_.rowCount(); ++row) {
        const QModelIndex index = model_.index(row);
        const QRect place = visualRect(index);
        // Tiles run from top to bottom in row order, so the first one beyond the margin ends the
        // search.
        if (place.top() > ahead.bottom()) {
            break;
        }
        const auto request = posterRequestOf(index.data(AllFilmItemWidget::filmRole).value<SdkFilmsDetailList>(), inner, dpr);
        if (request.has_value()) {
            (place.intersects(visible) ? shown : later).push_back(*request);
        }
    }
    // Posters in view are listed ahead of those up to 500 px below it.
    shown.insert(shown.end(), later.begin(), later.end());
    images_->want(this, shown);
}
