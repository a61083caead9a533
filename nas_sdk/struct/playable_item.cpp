/*
 * Converts an entry's kind between text and enum, and derives file names and play-service paths
 * from the uname() and absolutePath() that the record classes supply.
 */
#include "nas_sdk/struct/playable_item.h"

#include <QStringList>

QString toString(FileTypes type)
{
    switch (type) {
    case FileTypes::pic:
        return QStringLiteral("pic");
    case FileTypes::video:
        return QStringLiteral("video");
    case FileTypes::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators. The switch has no default case, so a
    // compiler can warn when a new kind is not handled.
    return QStringLiteral("unknown");
}

FileTypes fileTypesFrom(QStringView text)
{
    if (text == u"PIC") {
        return FileTypes::pic;
    }
    if (text == u"VIDEO") {
        return FileTypes::video;
    }
    return FileTypes::unknown;
}

QString PlayableItem::fileName() const
{
    const QString path = absolutePath();
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString PlayableItem::playInfoPath() const
{
    return mediaPlayPath(QLatin1StringView("/index.list"));
}

QString PlayableItem::stopPath() const
{
    return mediaPlayPath(QLatin1StringView("/index.stop"));
}

FileTypes PlayableItem::fileTypeAt(std::string_view key) const
{
    return fileTypesFrom(getString(key));
}

QString PlayableItem::mediaPlayPath(QLatin1StringView leaf) const
{
    const QString joined = uname() + absolutePath() + leaf;
    return joined.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}
