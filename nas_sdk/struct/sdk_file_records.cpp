/*
 * Maps getters to the JSON keys of several file listings. The same getter may read a different key
 * in another record: the user is "uname" in one and "path_uname" in others, and the type is
 * "file_type" or "ftype". Check the key per record before sharing code between them. Some answers
 * are fixed by the kind of record instead of being read.
 */
#include "nas_sdk/struct/sdk_file_records.h"

#include "nas_sdk/struct/json_text.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <QHash>

QString SdkFileItem::absolutePath() const { return getString("absolute_path"); }
QString SdkFileItem::fileName() const { return getString("file_name"); }
FileTypes SdkFileItem::fileType() const { return fileTypeAt("file_type"); }
bool SdkFileItem::isUSB() const { return getBool("is_usb"); }
bool SdkFileItem::isSystem() const { return getBool("is_sys_dir"); }
bool SdkFileItem::livp() const { return getBool("has_livp"); }
QString SdkFileItem::uname() const { return getString("uname"); }

FileTypes SdkRecycleAllItem::fileType() const { return fileTypeAt("ftype"); }
// Recycle-bin items answer false here whatever their JSON holds.
bool SdkRecycleAllItem::isUSB() const { return false; }
bool SdkRecycleAllItem::isSystem() const { return false; }

QString SdkShareListItem::fileName() const { return getString("name"); }

QList<SdkShareListItem> SdkShareListItem::getListList(const Json& list)
{
    return SdkListReaders::mapElements<SdkShareListItem>(list);
}

QString SdkShortcutItem::uname() const { return getString("path_uname"); }
QString SdkShortcutItem::absolutePath() const { return getString("absolute_path"); }
QString SdkShortcutItem::fileName() const { return getString("file_name"); }
FileTypes SdkShortcutItem::fileType() const { return fileTypeAt("file_type"); }
bool SdkShortcutItem::livp() const { return getBool("has_livp"); }

SdkRecentHistoryPicture SdkRecentHistoryPicture::create(const QString& uname, const QString& absolutePath, bool livp)
{
    // The keys must match those read by uname(), absolutePath() and livp() below. No "file_type"
    // is stored, so fileType() on a created picture looks up a missing key.
    return SdkRecentHistoryPicture(Json{
        {"path_uname", uname.toStdString()},
        {"absolute_path", absolutePath.toStdString()},
        {"has_livp", livp},
    });
}

QString SdkRecentHistoryPicture::uname() const { return getString("path_uname"); }
QString SdkRecentHistoryPicture::absolutePath() const { return getString("absolute_path"); }
bool SdkRecentHistoryPicture::livp() const { return getBool("has_livp"); }
FileTypes SdkRecentHistoryPicture::fileType() const { return fileTypeAt("file_type"); }

bool operator==(const SdkRecentHistoryPicture& left, const SdkRecentHistoryPicture& right)
{
    // A picture is identified by user and path alone; two records that differ only in livp or file
    // type are equal.
    return left.uname() == right.uname() && left.absolutePath() == right.absolutePath();
}

std::size_t qHash(const SdkRecentHistoryPicture& picture, std::size_t seed)
{
    // Hashes exactly the two texts operator== compares. Mixing in livp would let equal pictures
    // hash differently and break lookups in a QSet or QHash.
    return qHash(picture.uname(), seed) ^ qHash(picture.absolutePath(), seed);
}

QString SdkRecentHistoryItem::uname() const { return getString("path_uname"); }
QString SdkRecentHistoryItem::absolutePath() const { return getString("absolute_path"); }
bool SdkRecentHistoryItem::livp() const { return getBool("has_livp"); }
// Entries of this history are videos by definition, so the JSON is not consulted.
FileTypes SdkRecentHistoryItem::fileType() const { return FileTypes::video; }

bool SdkFileListExist::exists(const QString& path) const
{
    const Json* info = find("infoM");
    // The whole path is a single key, not a route through nested maps. With "infoM" holding
    // "/a/b": 1 and "/a/c": 0, only "/a/b" exists; a path that is not listed, or a missing
    // "infoM", gives false.
    const Json* value = info != nullptr ? JsonText::find(*info, path.toStdString()) : nullptr;
    return value != nullptr && JsonText::intOf(*value) == 1;
}
