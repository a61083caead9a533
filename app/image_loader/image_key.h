#pragma once

#include <QSize>
#include <QString>

// Which picture of a device file is wanted.
enum class ImageQuality {
    normal, // the device's thumbnail
    high,   // the device's larger thumbnail
    origin, // the file itself (animated pictures: their first frame)
};

// "Normal", "High", "Origin": the device's names, also used in cache keys.
QString toString(ImageQuality quality);

// A picture of a device file, as the lists name it. Nothing in it belongs to a session.
struct ImageSource {
    QString owner;    // the owner's device user id (`uname`)
    QString path;     // absolute device path
    ImageQuality quality = ImageQuality::normal;
    QString revision; // the entry's modify time, so that a replaced file is a new picture

    bool isValid() const { return !path.isEmpty(); }
    bool operator==(const ImageSource&) const = default;
};

// The signed-in account whose pictures are cached: the device's serial and the user's id. Each
// account has a cache of its own; one account never sees another's pictures.
struct ImageAccount {
    QString device;
    QString uname;

    bool isValid() const { return !device.isEmpty(); }
    // A short name made of both, for the account's cache folder.
    QString folderName() const;
    bool operator==(const ImageAccount&) const = default;
};

// What a cached picture is kept under: the device, the picture and the size it is drawn at, in
// device pixels. Never a session value.
struct ImageKey {
    QString device;
    ImageSource source;
    QSize size;

    // One line per part; two keys are the same picture when their texts are equal.
    QString text() const;
    // The device's address of the picture, for the fetch: pictures of several sizes share one.
    QString fetchText() const;
};
