#pragma once

#include <QString>

// The MD5 digest of a text, taken over its UTF-8 bytes, as 32 lower-case hexadecimal digits.
// Applied once; the sign-in's doubled digest belongs to the device library.
struct Md5Extension {
    static QString generateMD5(const QString& text);
};
