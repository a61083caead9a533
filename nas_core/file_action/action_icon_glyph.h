#pragma once

#include <QString>

// The glyph the asset loader draws for those icons of the file action catalogue whose name words
// would point elsewhere ("photo/photo_d_favorite" is a favourite, not a picture); the empty text
// for any other name.
QString actionIconGlyph(const QString& assetName);
