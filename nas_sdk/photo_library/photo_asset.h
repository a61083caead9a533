#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One picture or video of the photo library.
struct PhotoAsset {
    // The asset's subtypes (bits of `subtype`).
    static constexpr int subtypeScreenshot = 4;
    static constexpr int subtypeLivePhoto = 8;

    enum class Kind { image, video };

    QString id;           // stable within the library: the file's path under the library's root
    QString title;        // the file name
    QString relativePath; // the folder under the library's root, "/"-separated, ending in "/"; empty at the root
    Kind kind = Kind::image;
    int subtype = 0;
    QString file;         // the local file
    QString liveVideo;    // the paired video of a live photo; empty otherwise
    QDateTime createTime; // from the file's metadata where present, else its modification time
    qint64 size = 0;      // the file's length

    bool isLivePhoto() const { return (subtype & subtypeLivePhoto) != 0; }
    bool operator==(const PhotoAsset&) const = default;
};
