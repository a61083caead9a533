/*
 * Builds the texts that tell accounts and pictures apart. ImageKey::text() adds the size to
 * fetchText(), so two sizes of one picture have different cache keys but the same fetch text.
 */
#include "app/image_loader/image_key.h"

#include <QCryptographicHash>

QString toString(ImageQuality quality)
{
    switch (quality) {
    case ImageQuality::normal:
        return QStringLiteral("Normal");
    case ImageQuality::high:
        return QStringLiteral("High");
    case ImageQuality::origin:
        return QStringLiteral("Origin");
    }
    return QStringLiteral("Normal");
}

QString ImageAccount::folderName() const
{
    // The line break keeps "ab" with "c" apart from "a" with "bc"; 32 hex digits of the hash
    // remain.
    const QByteArray both = (device + QLatin1Char('\n') + uname).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(both, QCryptographicHash::Sha256).toHex().left(32));
}

QString ImageKey::fetchText() const
{
    return device + QLatin1Char('\n') + source.owner + QLatin1Char('\n') + source.path + QLatin1Char('\n')
        + toString(source.quality) + QLatin1Char('\n') + source.revision;
}

QString ImageKey::text() const
{
    return fetchText() + QLatin1Char('\n') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
}
