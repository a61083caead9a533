/*
 * Maps a few catalogue icon names to glyph names through a hash that is built on the first call
 * and kept.
 */
#include "nas_core/file_action/action_icon_glyph.h"

#include <QHash>

QString actionIconGlyph(const QString& assetName)
{
    // Keys are whole asset names with their folder: "dialog/icon_dialog_beifen" gives "sync",
    // while "icon_dialog_beifen" alone finds nothing.
    static const QHash<QString, QString> glyphs {
        {QStringLiteral("photo/photo_d_favorite"), QStringLiteral("favorite")},
        {QStringLiteral("photo/photo_d_kuaijie"), QStringLiteral("link")},
        {QStringLiteral("photo/photo_d_baoxian"), QStringLiteral("lock")},
        {QStringLiteral("dialog/icon_dialog_file"), QStringLiteral("folder")},
        {QStringLiteral("dialog/icon_dialog_beifen"), QStringLiteral("sync")},
        {QStringLiteral("dialog/icon_dialog_unbeifen"), QStringLiteral("close")},
    };
    return glyphs.value(assetName);
}
