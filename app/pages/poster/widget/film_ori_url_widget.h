#pragma once

#include "app/pages/poster/widget/poster_picture_view.h"

// A poster at its web address (http or https only, through the request layer, which sends the
// device's session to no other host): corners of 10, the film placeholder panel when it cannot
// be had. An address of another scheme fetches nothing.
class FilmOriUrlWidget : public PosterPictureView {
    Q_OBJECT

public:
    explicit FilmOriUrlWidget(const QString& address, QSize size = QSize(270, 395), QWidget* parent = nullptr);
};
