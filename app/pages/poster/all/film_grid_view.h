#pragma once

#include "app/pages/poster/all/all_film_item_widget.h"
#include "nas_sdk/model/paged_list_model.h"

#include <QListView>

#include <memory>
#include <optional>

struct ImageRequest;
class FilmPageLoader;
class ImageLoader;

// A paged film grid: a QListView in icon mode over the loader's films (pages appended without a
// reset), six tiles a row sized from the viewport width at a fixed aspect, painted by
// AllFilmItemWidget. The next page is asked when the view scrolls near its end; posters are
// asked of the image loader for the visible tiles first. Emits the tile the pointer entered and
// the tile clicked.
class FilmGridView final : public QListView {
    Q_OBJECT

public:
    static constexpr int columns = 6;

    // `aspect` is a tile's width to its height.
    FilmGridView(FilmPageLoader& loader, double aspect, QWidget* parent = nullptr);
    ~FilmGridView() override;

    // Where posters come from; the image loader of the device's pictures by default.
    void setPosterSource(AllFilmItemWidget::PosterSource source);
    // Posters through this loader (null: none, the placeholder panel shows).
    void usePosterLoader(std::shared_ptr<ImageLoader> loader);

    // Posters out of `images`' memory; what is shown must also be wanted (posterRequestOf).
    static AllFilmItemWidget::PosterSource posterSourceOf(ImageLoader* images);
    // The request of a film's first poster at a size; none without a device poster.
    static std::optional<ImageRequest> posterRequestOf(const SdkFilmsDetailList& film, QSize size, qreal dpr);

    QSize tileSize() const { return tile_; }
    int rowCount() const { return model_.rowCount(); }

Q_SIGNALS:
    void tileEntered(int row);
    void tileClicked(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void leaveEvent(QEvent* event) override;

private:
    void layoutTiles();
    void wantVisiblePosters();

    FilmPageLoader& loader_;
    PagedListModel<SdkFilmsDetailList> model_;
    AllFilmItemWidget* delegate_;
    std::shared_ptr<ImageLoader> images_;
    double aspect_;
    QSize tile_ {270, 360};
};
