#pragma once

#include <QString>
#include <QStringView>

// The glyph the asset loader draws for a file icon name of FileTypeUtils::getFileType
// ("filelogo/icon_t_docx", "filelogo/ic_ogg", "filelogo/icon_default_video"): by the kind of the
// extension in it, "video", "music", "image", "archive" or "file". The empty text for a name
// outside "filelogo/".
QString fileLogoGlyph(QStringView assetName);
