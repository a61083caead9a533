#pragma once

#include <QString>
#include <QStringList>

// The disk key of a RAW file's address: the address without its session ("sid", "nas"), the
// extension of its path and the MD5 of the cleaned address. None of these throws.
namespace RawUrl {

struct Key {
    QString cleanedUrl;
    QString extension; // letters and digits only; "" when the path has none
    QString hash;      // 32 lower-case hex digits

    bool operator==(const Key&) const = default;
};

// The address with the query parameters named in `drop` removed, the others kept in order; the
// address unchanged when it does not parse.
QString processUrl(const QString& address, const QStringList& drop);
QString getFileExtension(const QString& address);
QString generateHash(const QString& text);
Key processUrlComplete(const QString& address);

} // namespace RawUrl
