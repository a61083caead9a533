/*
 * Builds the two picture widgets that the detail screens embed. The poster widget asks the shared
 * image loader for its picture when it is built, repaints whenever the loader reports something
 * ready, and withdraws its request when it is destroyed. The backdrop function takes the path of
 * the film's first backdrop, hands it to a background widget and attaches a FillParent that ties
 * the view to its parent.
 */
#include "app/pages/poster/detail/library_picture_seams.h"

#include "app/image_loader/image_loader.h"
#include "app/pages/poster/all/all_film_item_widget.h"
#include "app/pages/poster/all/film_grid_view.h"
#include "app/pages/poster/widget/backdrop_image_widget.h"
#include "app/pages/poster/widget/fill_parent.h"
#include "app/pages/poster/widget/poster_images.h"

#include <QPainter>
#include <QWidget>

namespace {

// A poster without its caption band: the picture when loaded, else the placeholder panel.
class PosterPicture final : public QWidget {
public:
    PosterPicture(SdkFilmsDetailList film, QSize size, QWidget* parent)
        : QWidget(parent)
        , film_(std::move(film))
        , images_(ImageLoader::current())
    {
        setFixedSize(size);
        if (images_ != nullptr) {
            // The request is made from the same film, size and pixel ratio that paintEvent looks
            // the picture up with, so a change to one belongs in the other too.
            if (const auto request = FilmGridView::posterRequestOf(film_, size, devicePixelRatioF())) {
                images_->want(this, {*request});
            }
            // The signal is not filtered by picture, so another widget's poster arriving repaints
            // this one as well.
            connect(images_.get(), &ImageLoader::ready, this, [this] { update(); });
        }
    }
    ~PosterPicture() override
    {
        // The loader is shared and can outlive this widget, so it must not keep a request under a
        // dead pointer.
        if (images_ != nullptr) {
            images_->forget(this);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPixmap poster = FilmGridView::posterSourceOf(images_.get())(film_, size(), devicePixelRatioF());
        AllFilmItemWidget::paintTile(painter, QRectF(rect()), film_, poster, false, false);
    }

private:
    SdkFilmsDetailList film_;
    std::shared_ptr<ImageLoader> images_;
};

} // namespace

QWidget* LibraryPictureSeams::posterView(const SdkFilmsDetailList& film, QSize size, QWidget* parent)
{
    return new PosterPicture(film, size, parent);
}

QWidget* LibraryPictureSeams::backdropView(const SdkFilmsDetailList& film, QWidget* parent)
{
    if (parent == nullptr) {
        return nullptr;
    }
    const QList<SdkFilmDetailImages> backdrops = film.backdrop();
    // A film without backdrops gives an empty path, and the view is still created, so a caller
    // with a parent gets a widget either way.
    const QString path = backdrops.isEmpty() ? QString() : backdrops.first().file();
    auto* view = new BackdropImageWidget(PosterImages::current(), path, parent);
    new FillParent(view, parent);
    return view;
}
