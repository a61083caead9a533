#pragma once

#include "app/pages/poster/widget/poster_picture_view.h"

// A film's backdrop filling the view behind the detail screens: the device's copy of `path` (a
// backdrop's `file`), decoded at the view's size and fading in over the library's background;
// with "" or when the picture fails, the background under a translucent dark blue box. An empty
// path asks nothing of the device. Keep it the size of the window part it fills.
class BackdropImageWidget : public PosterPictureView {
    Q_OBJECT

public:
    BackdropImageWidget(PosterImages images, const QString& path, QWidget* parent = nullptr);

protected:
    void paintUnderlay(QPainter& painter) override;
    void paintFailure(QPainter& painter) override;
};
