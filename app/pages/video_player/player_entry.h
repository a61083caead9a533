#pragma once

#include "nas_sdk/struct/playable_item.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_object.h"

#include <QString>

#include <concepts>
#include <cstddef>
#include <memory>

class SdkWxMsgListItem;

// One entry of the shared media list: any device record (a file, photo, shortcut, history
// entry, chat message, media-library film, or something else the list only carries). The list
// holds the records themselves, so a change made through one holder is seen by all; entries
// compare by identity. Made from a shared pointer of the record's own class, which decides its
// kind.
class PlayerEntry {
public:
    PlayerEntry() = default;
    PlayerEntry(std::nullptr_t) {} // NOLINT(google-explicit-constructor)

    template <class T>
        requires std::derived_from<T, PlayableItem>
    PlayerEntry(std::shared_ptr<T> item) // NOLINT(google-explicit-constructor)
        : object_(item)
        , playable_(std::move(item))
    {
    }
    template <class T>
        requires std::derived_from<T, SdkFilmsDetailList>
    PlayerEntry(std::shared_ptr<T> film) // NOLINT(google-explicit-constructor)
        : object_(film)
        , film_(std::move(film))
    {
    }
    template <class T>
        requires(std::derived_from<T, SdkObject> && !std::derived_from<T, PlayableItem>
                 && !std::derived_from<T, SdkFilmsDetailList>)
    PlayerEntry(std::shared_ptr<T> other) // NOLINT(google-explicit-constructor)
        : object_(std::move(other))
    {
    }

    SdkObject* get() const { return object_.get(); }
    SdkObject* operator->() const { return object_.get(); }
    explicit operator bool() const { return object_ != nullptr; }

    // The entry as a playable device record or a film; null when it is none.
    PlayableItem* playable() const { return playable_.get(); }
    SdkFilmsDetailList* film() const { return film_.get(); }

    friend bool operator==(const PlayerEntry& left, const PlayerEntry& right) { return left.get() == right.get(); }
    friend bool operator==(const PlayerEntry& entry, std::nullptr_t) { return entry.get() == nullptr; }

private:
    std::shared_ptr<SdkObject> object_;
    std::shared_ptr<PlayableItem> playable_;
    std::shared_ptr<SdkFilmsDetailList> film_;
};

namespace PlayerEntries {

// The entry as a playable device record, a chat message, a film; null when it is none.
const PlayableItem* playable(const PlayerEntry& entry);
const SdkWxMsgListItem* chatMessage(const PlayerEntry& entry);
const SdkFilmsDetailList* film(const PlayerEntry& entry);

// A chat message of type "video", another playable entry of video type, or a film.
bool isVideo(const PlayerEntry& entry);

// The title of an entry: a playable entry's file name with wrap points, a film's title (its
// name when the title is empty), "" for anything else.
QString title(const PlayerEntry& entry);

} // namespace PlayerEntries
