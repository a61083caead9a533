#pragma once

#include "app/pages/video_player/player_entry.h"

#include "nas_core/file_action/file_action.h"

#include <QString>

#include <vector>

// What the preview decides from one entry alone: its family, its title, the actions of its bar
// and more menu, and whether the full-size picture is worth loading. Every rule reads the entry
// it is given (the current one), never the list's first.
namespace PreviewRules {

// The families of entries the preview shows, each with a view of its own.
enum class Family {
    photo,   // device files (and their subclasses) and timeline photos
    history, // favourites and history entries
    chat,    // the chat assistant's saved messages
    other,   // anything else: an empty page
};
Family familyOf(const PlayerEntry& entry);

// The entry's file name (photo and history families); none for other classes.
std::optional<QString> titleOf(const PlayerEntry& entry);

// The entry is on a USB disk (only device files know).
bool isUsb(const PlayerEntry& entry);
// The entry is a video (a chat message of type "video" included).
bool isVideo(const PlayerEntry& entry);
// "Look at full size" is offered: a picture, not a GIF, and no full-size picture shown yet.
bool offersLookOrigin(const PlayerEntry& entry, bool isOrigin);

// The bar's actions for the entry; `signedIn` is the signed-in user's id.
std::vector<FileAction> actions(const PlayerEntry& entry, bool isOrigin, const QString& signedIn);
// The more menu offers "move": not for timeline photos.
bool isShowRemove(const PlayerEntry& entry);

// Files at or above this size show the high thumbnail until the user asks for the full size.
inline constexpr qint64 fullSizeLimit = 1'024'000;

// The name's extension, upper-cased, contains "HEIC".
bool isHeic(const QString& name);
// A size read as small enough for the full-size picture; a missing size (-1) counts as small.
bool isSmallEnough(qint64 size);

} // namespace PreviewRules
