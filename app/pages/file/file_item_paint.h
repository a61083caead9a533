#pragma once

#include "app/image_loader/image_loader.h"
#include "app/pages/widgets/entry_image.h"

#include <QRect>

class FileEntryModel;
class FileState;
class QPainter;

// What the row and tile painters read besides the row itself: the folder's selection and the
// picture loader.
struct FileItemPaintContext {
    const FileEntryModel* model = nullptr;
    const FileState* state = nullptr;
    ImageLoader* images = nullptr;
};

// The pieces the row and the tile share.
namespace FileItemPaint {

inline constexpr int checkSize = 18;
inline constexpr int spinnerSize = 14;

// The entry's check box: an 18 x 18 rounded square, the accent with a check mark when ticked,
// clear with a grey border otherwise; `inert`: the grey square of an entry nobody may select.
void buildCheck(QPainter& painter, const QRect& box, bool ticked, bool inert);
// The small turning arc beside a name while its file is fetched.
void spinner(QPainter& painter, const QRect& box);
// The blue tint of a selected entry (20 %).
void selectionTint(QPainter& painter, const QRect& box);

// The picture of a request for `box`: what the loader holds, else the icon standing in.
ImageRequest requestOf(const EntryImage& image, QSize box, qreal dpr);
void entryImage(QPainter& painter, const QRect& box, const EntryImage& image, ImageLoader* images, qreal dpr);

} // namespace FileItemPaint
