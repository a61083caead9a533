#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Zip archives through libarchive: what the device's unpacking needs (a check that the archive
// can be read with the given password, then the extraction), and the writing of small archives
// for tests and trials.
namespace ZipArchive {

enum class Check {
    readable,        // every entry can be read (with the password, when one is needed)
    needsPassword,   // an entry is encrypted and the password is missing or wrong
    broken,          // not an archive, or damaged
};

Check check(const QString& archivePath, const std::optional<QString>& password);

// Extracts every file and folder into `targetFolder` (which must exist). Entries whose path is
// absolute, climbs out with "..", or that are links or devices are skipped. False when the
// archive could not be read to its end.
bool extract(const QString& archivePath, const QString& targetFolder, const std::optional<QString>& password);

// Writes a zip of the given files ("a.txt", "photos/b.jpg": folders are made from the paths),
// encrypted (traditional zip encryption) when a password is given.
bool write(const QString& archivePath, const std::vector<std::pair<QString, QByteArray>>& files,
    const std::optional<QString>& password = std::nullopt);

} // namespace ZipArchive
