#pragma once

#include "app/pages/poster/all/film_page_loader.h"
#include "app/pages/poster/all/tile_hover_counter.h"
#include "nas_router/route_entry.h"

#include <QWidget>

#include <memory>

class FilmGridView;
class PosterWallSdk;
class QLabel;

// Every film of one home row ("All"): the back arrow and the counter (hovered tile / total) over
// the library's background, and the paged film grid. The route argument is the list kind (0
// watching, 1 recently added, 2 favourites, 3 recommended; any other shows an empty grid). It
// loads when first shown and on F5; a tile opens the film's detail with the list shown.
class AllListPage : public QWidget {
    Q_OBJECT

public:
    AllListPage(const RouteContext& context, std::shared_ptr<PosterWallSdk> library, QWidget* parent = nullptr);

    static PageFactory factory();

    FilmPageLoader& films() { return films_; }
    FilmGridView& grid() const { return *grid_; }
    QString counterText() const;
    int kind() const { return kind_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showCounter();
    void openFilm(int row);

    RouteContext context_;
    std::shared_ptr<PosterWallSdk> library_;
    int kind_ = -1;
    FilmPageLoader films_;
    TileHoverCounter counter_;
    FilmGridView* grid_ = nullptr;
    QLabel* counterLabel_ = nullptr;
    bool loadedOnce_ = false;
};

// The library's controller of a route's context (the registry's one, registered when none is).
std::shared_ptr<PosterWallSdk> posterLibraryOf(const RouteContext& context);
