#pragma once

#include "app/pages/poster/widget/poster_picture_view.h"

// The device's larger thumbnail of a video file, for a film without a poster: corners of 12,
// the film placeholder panel when the device has none.
class FilmThumbnailWidget : public PosterPictureView {
    Q_OBJECT

public:
    FilmThumbnailWidget(PosterImages images, const QString& path, QSize size = QSize(270, 395), QWidget* parent = nullptr);
};
