#pragma once

#include "nas_sdk/api/media/nas_poster.h"

#include <QString>

#include <optional>

// What one paged film list asks the device: the listing's filters, its page size and how a
// page's entries become tiles.
struct FilmListRequest {
    enum class Shape {
        plain,        // one tile per entry, in the answer's order
        newestFirst,  // one tile per entry, each page sorted by creation time, newest first
        watchMerged,  // watching records: one tile per film or series over every loaded page
    };

    NasPoster::FilmListFilters filters;
    qint64 pageSize = 48;
    Shape shape = Shape::plain;
    bool favourites = false; // a film whose favourite mark goes leaves the list

    // The full list kinds: 0 watching, 1 recently added, 2 favourites, 3 recommended; none for
    // any other kind.
    static std::optional<FilmListRequest> ofKind(int kind);
    // A tag list: a content tag or picture quality by name, else the content type by `tagType`
    // (0 all matched, 1 films, 2 series, 3 not matched); none for anything else.
    static std::optional<FilmListRequest> ofTag(const QString& tagName, int tagType);
};
