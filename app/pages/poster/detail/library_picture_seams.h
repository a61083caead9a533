#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QSize>

class QWidget;

// Where the library's picture views come into the detail screens: each returns the view of one
// picture, which its caller places and sizes. Until the picture views exist they show the film
// placeholder panel (posters, through the image loader when the device holds the picture) and
// the library's background colour (backdrops).
namespace LibraryPictureSeams {

// The poster of a film at a size (the detail's poster column, 199 x 300).
QWidget* posterView(const SdkFilmsDetailList& film, QSize size, QWidget* parent);
// The backdrop behind a detail screen, filling its parent; null: the background shows.
QWidget* backdropView(const SdkFilmsDetailList& film, QWidget* parent);

} // namespace LibraryPictureSeams
