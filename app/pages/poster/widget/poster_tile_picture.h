#pragma once

#include "app/pages/poster/widget/poster_images.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QSize>

class QWidget;

// The picture view of a wall tile, by the row it sits in:
// - watching: the first backdrop's device copy, then its web address; without a backdrop the
//   device's thumbnail of the file;
// - recently added: the first poster's device copy (its web address when it has no `file`), then
//   its web address; without a poster the placeholder;
// - favourites, recommended: as recently added, but the device's thumbnail of the file without
//   a poster.
namespace PosterTilePicture {

enum class Row { watching, recent, poster };

QWidget* make(Row row, const SdkFilmsDetailList& film, const PosterImages& images, QSize size);

} // namespace PosterTilePicture
