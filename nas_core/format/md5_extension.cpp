/*
 * Encodes a text as UTF-8, hashes it and returns the digest as hexadecimal text.
 */
#include "nas_core/format/md5_extension.h"

#include <QCryptographicHash>

QString Md5Extension::generateMD5(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
