#pragma once

#include "nas_sdk/struct/sdk_media_records.h"

#include <QSize>

class QWidget;

// Where the library's picture views come into the detail screens: each returns the view of one
// picture. Posters show the film placeholder panel until the device's picture is there (through
// the image loader); the backdrop is the film's first backdrop over the library's background.
namespace LibraryPictureSeams {

// The poster of a film at a size (the detail's poster column, 199 x 300).
QWidget* posterView(const SdkFilmsDetailList& film, QSize size, QWidget* parent);
// The backdrop behind a detail screen, kept the size of its parent; null without a parent.
QWidget* backdropView(const SdkFilmsDetailList& film, QWidget* parent);

} // namespace LibraryPictureSeams
