/*
 * Sorts a list entry into chat message, playable record or film, returning pointers that stay
 * owned by the record's holders, and derives its title and whether it is a video from that.
 */
#include "app/pages/video_player/player_entry.h"

#include "nas_core/format/fix_auto_lines.h"
#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_sync_records.h"

namespace PlayerEntries {

const PlayableItem* playable(const PlayerEntry& entry)
{
    return entry.playable();
}

const SdkWxMsgListItem* chatMessage(const PlayerEntry& entry)
{
    return dynamic_cast<const SdkWxMsgListItem*>(entry.playable());
}

const SdkFilmsDetailList* film(const PlayerEntry& entry)
{
    return entry.film();
}

bool isVideo(const PlayerEntry& entry)
{
    // Asked first: a chat message is a playable record too, so the next test would judge it by
    // file type instead of message type.
    if (const SdkWxMsgListItem* message = chatMessage(entry)) {
        return message->msgtype() == QLatin1String("video");
    }
    if (const PlayableItem* item = playable(entry)) {
        return item->fileType() == FileTypes::video;
    }
    return film(entry) != nullptr;
}

QString title(const PlayerEntry& entry)
{
    if (const PlayableItem* item = playable(entry)) {
        return FixAutoLines::fixAutoLines(item->fileName());
    }
    if (const SdkFilmsDetailList* movie = film(entry)) {
        return movie->title().isEmpty() ? movie->name() : movie->title();
    }
    return {};
}

} // namespace PlayerEntries
