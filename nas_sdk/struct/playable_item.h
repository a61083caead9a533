#pragma once

#include "nas_sdk/struct/sdk_object.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <string_view>

// The kind of a playable entry.
enum class FileTypes { pic, video, unknown };

// The value's name: "pic", "video" or "unknown".
QString toString(FileTypes type);
// The kind the device words as `text`: "PIC" is pic, "VIDEO" is video, anything else (other
// letter cases and the empty text included) unknown.
FileTypes fileTypesFrom(QStringView text);

// The common view of every entry that the preview and the players handle alike: its owner,
// its path on the device, its kind, whether a live-photo clip belongs to it, and the two paths
// of the device's media-play service derived from them. Each record class says from which
// keys of its JSON these are read.
class PlayableItem : public SdkObject {
public:
    using SdkObject::SdkObject;
    PlayableItem() = default;
    PlayableItem(const PlayableItem&) = default;
    PlayableItem& operator=(const PlayableItem&) = default;
    virtual ~PlayableItem() = default;

    // The device user who owns the entry.
    virtual QString uname() const = 0;
    // The entry's absolute path on the device.
    virtual QString absolutePath() const = 0;
    virtual FileTypes fileType() const = 0;
    // True when a live-photo clip belongs to the picture.
    virtual bool livp() const = 0;

    // What follows the last "/" of absolutePath(): all of it when there is no "/", an empty text
    // when it ends in one. Records with a name of their own override this.
    virtual QString fileName() const;

    // uname + absolutePath + "/index.list" with every empty part between slashes dropped and
    // no leading "/" ("U1000/Movies/a.mp4/index.list"): the item's path under the play service.
    QString playInfoPath() const;
    // The same with "/index.stop": releases the device's transcoding of the item.
    QString stopPath() const;

protected:
    // The kind read from the text under `key` (fileTypesFrom).
    FileTypes fileTypeAt(std::string_view key) const;

private:
    QString mediaPlayPath(QLatin1StringView leaf) const;
};

// A playable entry that list pages let the user select. The selection itself is kept by the
// pages, not by the records.
class SelectableItem : public PlayableItem {
public:
    using PlayableItem::PlayableItem;
};
