/*
 * Hashes the text with MD5 into hex; the double digest hashes that 32-digit text, not the 16 raw
 * bytes.
 */
#include "nas_sdk/network/password_digest.h"

#include <QCryptographicHash>

namespace PasswordDigest {

QString md5(QStringView text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString md5sum(QStringView text)
{
    return md5(md5(text));
}

} // namespace PasswordDigest
