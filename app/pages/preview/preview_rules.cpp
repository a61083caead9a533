/*
 * Sorts a preview entry into a family by the runtime class of its playable object, then answers
 * what depends on it, such as title, video or not, and action set. The functions keep no state, so
 * an answer follows from the arguments alone. titleOf, isVideo and actions rely on familyOf, whose
 * null check lets them dereference the object without one of their own.
 */
#include "app/pages/preview/preview_rules.h"

#include "nas_core/file_action/data_utils.h"
#include "nas_core/file_type/file_type_utils.h"
#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <QFileInfo>

namespace PreviewRules {

Family familyOf(const PlayerEntry& entry)
{
    const PlayableItem* object = entry.playable();
    if (object == nullptr) {
        return Family::other;
    }
    // dynamic_cast also accepts subclasses, so an object derived from one of these classes lands
    // here before the later checks run.
    if (dynamic_cast<const SdkFileItem*>(object) != nullptr || dynamic_cast<const SdkPhotoRemote*>(object) != nullptr) {
        return Family::photo;
    }
    if (dynamic_cast<const SdkShortcutItem*>(object) != nullptr || dynamic_cast<const SdkRecentHistoryItem*>(object) != nullptr
        || dynamic_cast<const SdkRecentHistoryPicture*>(object) != nullptr) {
        return Family::history;
    }
    if (dynamic_cast<const SdkWxMsgListItem*>(object) != nullptr) {
        return Family::chat;
    }
    return Family::other;
}

std::optional<QString> titleOf(const PlayerEntry& entry)
{
    const Family family = familyOf(entry);
    if (family == Family::photo || family == Family::history) {
        return entry.playable()->fileName();
    }
    return std::nullopt;
}

bool isUsb(const PlayerEntry& entry)
{
    // A null playable gives a null cast result, so an empty entry answers false.
    const auto* file = dynamic_cast<const SdkFileItem*>(entry.playable());
    return file != nullptr && file->isUSB();
}

bool isVideo(const PlayerEntry& entry)
{
    switch (familyOf(entry)) {
    case Family::photo:
    case Family::history:
        return entry.playable()->fileType() == FileTypes::video;
    case Family::chat:
        return dynamic_cast<const SdkWxMsgListItem*>(entry.playable())->msgtype() == QLatin1String("video");
    case Family::other:
        break;
    }
    return false;
}

bool offersLookOrigin(const PlayerEntry& entry, bool isOrigin)
{
    const PlayableItem* item = entry.playable();
    return item != nullptr && item->fileType() == FileTypes::pic && !isOrigin && !FileTypeUtils::isGif(item->fileName());
}

std::vector<FileAction> actions(const PlayerEntry& entry, bool isOrigin, const QString& signedIn)
{
    const bool showOrigin = offersLookOrigin(entry, isOrigin);
    switch (familyOf(entry)) {
    case Family::history:
        return DataUtils::getHistoryAction();
    case Family::photo: {
        if (isUsb(entry)) {
            return DataUtils::getUsbPhotoAction(showOrigin);
        }
        // An entry without an owner name counts as the signed-in user's own; only a non-empty,
        // different name gets the shared set.
        const QString owner = entry.playable()->uname();
        if (owner.isEmpty() || owner == signedIn) {
            return DataUtils::getRemotePhotoAction(showOrigin);
        }
        return DataUtils::getOtherSharedAction(showOrigin);
    }
    case Family::chat:
        return DataUtils::getWxRobotAction();
    case Family::other:
        break;
    }
    return {};
}

bool isShowRemove(const PlayerEntry& entry)
{
    // An entry with no playable object also answers true, since the cast yields null.
    return dynamic_cast<const SdkPhotoRemote*>(entry.playable()) == nullptr;
}

bool isHeic(const QString& name)
{
    // suffix() is the part after the last dot: "IMG.1.heic" gives "HEIC" and matches, while
    // "heic.jpg" gives "JPG" and does not.
    return QFileInfo(name).suffix().toUpper().contains(QLatin1String("HEIC"));
}

bool isSmallEnough(qint64 size)
{
    // The limit itself is excluded: 1,023,999 passes, 1,024,000 does not.
    return size < fullSizeLimit;
}

} // namespace PreviewRules
