#pragma once

#include <QString>
#include <QStringView>

// The password digests that account calls send instead of passwords (`pwd_md5`,
// `old_pwd_md5`, `new_pwd_md5`).
namespace PasswordDigest {

// The MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
QString md5(QStringView text);

// The double digest (`NasUser.md5sum`): the MD5 of the MD5 text.
QString md5sum(QStringView text);

} // namespace PasswordDigest
