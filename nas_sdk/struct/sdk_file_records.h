#pragma once

#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/struct/sdk_value_traits.h"

#include <QList>
#include <QString>

#include <cstddef>

// The records in which the device lists files and folders (folder pages, search hits,
// recycle-bin, shared, shortcut and recent-history entries) and the answers of the existence
// check and the counted listing with exclusions. Getters read the record's JSON when called: a
// missing value gives "", -1 or false.

// One entry of a device folder listing.
class SdkFileItem : public SelectableItem {
public:
    using SelectableItem::SelectableItem;

    QString absolutePath() const override;          // absolute_path
    SDK_STRING(absolutePathParent, "absolute_path_parent")
    QString fileName() const override;              // file_name, not derived from the path
    SDK_STRING(fileExtName, "file_ext_name")
    SDK_STRING(filePath, "file_path")
    SDK_INT(fileSize, "file_size")
    FileTypes fileType() const override;            // file_type: "PIC" / "VIDEO"
    SDK_BOOL(isFile, "is_file")                     // false for a folder
    virtual bool isUSB() const;                     // is_usb
    SDK_BOOL(isShared, "is_shared")
    virtual bool isSystem() const;                  // is_sys_dir
    SDK_BOOL(isDual, "is_dual")                     // double backup is on for the folder
    SDK_BOOL(isShortcut, "is_shortcut")
    SDK_BOOL(isSandbox, "is_sandbox")
    SDK_BOOL(is_zuvevo, "is_zuvevo")                // the chat assistant's folder
    bool livp() const override;                     // has_livp
    QString uname() const override;                 // uname: the device user who owns the entry
    SDK_STRING(createTime, "create_time")
    SDK_STRING(modifyTime, "modify_time")
    SDK_STRING(address, "address")
    SDK_INT(width, "width")
    SDK_INT(height, "height")
    SDK_INT(downloadStatus, "status")

    // In-place updates by the pages: a rename, placeholders while details load, the state of
    // a local download.
    SDK_SET_STRING(setAbsolutePath, "absolute_path")
    SDK_SET_STRING(setFileName, "file_name")
    SDK_SET_INT(setFileSize, "file_size")
    SDK_SET_STRING(setModifyTime, "modify_time")
    SDK_SET_STRING(setCreateTime, "create_time")
    SDK_SET_INT(setDownloadStatus, "status")
};

// One result of the device's file search; also the answer for one file's details.
class SdkSearchFileItem : public SdkFileItem {
public:
    using SdkFileItem::SdkFileItem;
};

// An entry of the recycle bin: its kind comes from `ftype` (any `file_type` is ignored), and
// it is never a USB or system entry.
class SdkRecycleAllItem : public SdkFileItem {
public:
    using SdkFileItem::SdkFileItem;

    SDK_INT(recycle_id, "recycle_id")               // what restore and delete send back
    SDK_STRING(org_path, "org_path")                // where the entry was before deletion
    SDK_STRING(delete_time, "delete_time")
    SDK_INT(left_days, "left_days")                 // days before the device purges it
    SDK_STRING(filename, "file_name")
    SDK_INT(file_size, "file_size")
    FileTypes fileType() const override;            // ftype
    bool isUSB() const override;                    // always false
    bool isSystem() const override;                 // always false
};

// A shared file or folder: its name comes from `name`, not from `file_name`.
class SdkShareListItem : public SdkFileItem {
public:
    using SdkFileItem::SdkFileItem;

    QString fileName() const override;              // name
    SDK_STRING(name, "name")
    SDK_STRING(absolute_path, "absolute_path")
    SDK_STRING(file_path, "file_path")
    SDK_STRING(ftype, "ftype")
    SDK_STRING(nick_name, "nick_name")              // the sharing user's nickname

    // One record per map element of `list`, in order; other elements (and a non-list) give none.
    static QList<SdkShareListItem> getListList(const Json& list);
};

// A shortcut (favourite) to a device path. Its owner is read from `path_uname`.
class SdkShortcutItem : public PlayableItem {
public:
    using PlayableItem::PlayableItem;

    SDK_INT(id, "shortcut_id")                      // what removal sends back
    QString uname() const override;                 // path_uname
    QString absolutePath() const override;          // absolute_path
    QString fileName() const override;              // file_name
    SDK_STRING(fileExtName, "file_ext_name")
    SDK_STRING(filePath, "file_path")
    SDK_INT(fileSize, "file_size")
    SDK_STRING(modifyTime, "modify_time")
    SDK_BOOL(isFile, "is_file")
    FileTypes fileType() const override;            // file_type
    bool livp() const override;                     // has_livp
    SDK_INT(downloadStatus, "status")
    SDK_SET_INT(setDownloadStatus, "status")
};

// One picture of a recent-history entry. Two pictures are the same picture when their owner
// (`path_uname`) and path (`absolute_path`) texts are equal; other keys do not count.
class SdkRecentHistoryPicture : public PlayableItem {
public:
    using PlayableItem::PlayableItem;

    // The picture {path_uname, absolute_path, has_livp} that the pages report as viewed.
    static SdkRecentHistoryPicture create(const QString& uname, const QString& absolutePath, bool livp);

    QString uname() const override;                 // path_uname
    QString absolutePath() const override;          // absolute_path
    bool livp() const override;                     // has_livp
    FileTypes fileType() const override;            // file_type

    friend bool operator==(const SdkRecentHistoryPicture& left, const SdkRecentHistoryPicture& right);
};

// Agrees with operator==: the hashes of the owner and path texts combined by exclusive or.
std::size_t qHash(const SdkRecentHistoryPicture& picture, std::size_t seed = 0);

// Generic values (SdkResponse, lists) compare and hash pictures by the same rule.
template <>
struct SdkValueTraits<SdkRecentHistoryPicture> {
    static QString name() { return QStringLiteral("SdkRecentHistoryPicture"); }
    static QString text(const SdkRecentHistoryPicture& value) { return value.toString(); }
    static bool equal(const SdkRecentHistoryPicture& left, const SdkRecentHistoryPicture& right)
    {
        return left == right;
    }
    static std::size_t hash(const SdkRecentHistoryPicture& value, std::size_t seed) { return qHash(value, seed); }
};

// An entry of the recent-activity history. Its owner is read from `path_uname`; it is always
// played as a video.
class SdkRecentHistoryItem : public PlayableItem {
public:
    using PlayableItem::PlayableItem;

    SDK_INT(history_id, "history_id")               // what removal sends back
    SDK_INT(type, "type")                           // the kind of the entry
    SDK_STRING(name, "name")
    QString uname() const override;                 // path_uname
    QString absolutePath() const override;          // absolute_path
    bool livp() const override;                     // has_livp
    SDK_INT(pos, "pos")                             // play position of a watched video
    SDK_STRING(term_model, "term_model")            // model of the terminal that recorded it
    SDK_RECORD_LIST(pictureL, SdkRecentHistoryPicture, "pictureL")
    FileTypes fileType() const override;            // always video
};

// The answer of the existence check: `infoM` holds, for each path asked about, 1 when the path
// exists on the device.
class SdkFileListExist : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP(infoM, "infoM")
    // True when `infoM` holds 1 (or the text 1) for `path`.
    bool exists(const QString& path) const;
};

// The answer of the counted listing with exclusions.
class SdkFileListWidthExclude : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_INT(count, "count")
};
