/*
 * Builds paged listing requests from the numbers and names that screens pass in. Both functions
 * start from a default request and change just the fields a case needs, so page size 48 and plain
 * shape hold unless set. An unknown number gives no request, which the page loader treats as
 * nothing to load.
 */
#include "app/pages/poster/all/film_list_request.h"

std::optional<FilmListRequest> FilmListRequest::ofKind(int kind)
{
    FilmListRequest request;
    switch (kind) {
    case 0:
        request.filters.play_history = true;
        request.pageSize = 27;
        request.shape = Shape::watchMerged;
        return request;
    case 1:
        request.filters.status = 2;
        request.shape = Shape::newestFirst;
        return request;
    case 2:
        request.filters.favorite = 1;
        request.favourites = true;
        return request;
    case 3:
        request.filters.status = 2;
        request.filters.orderby = 1;
        return request;
    default:
        return std::nullopt;
    }
}

std::optional<FilmListRequest> FilmListRequest::ofTag(const QString& tagName, int tagType)
{
    FilmListRequest request;
    // A name wins over the type: with a non-empty tagName, tagType is not read, so even 9 gives a
    // request.
    if (!tagName.isEmpty()) {
        request.filters.status = 2;
        request.filters.tag = tagName;
        return request;
    }
    switch (tagType) {
    case 0:
        request.filters.status = 2;
        return request;
    case 1:
        request.filters.type = 0;
        request.filters.status = 2;
        return request;
    case 2:
        request.filters.type = 2;
        request.filters.status = 2;
        return request;
    case 3:
        request.filters.status = 5;
        return request;
    default:
        return std::nullopt;
    }
}
