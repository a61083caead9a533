#pragma once

#include "app/pages/poster/all/film_list_request.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

// One page of a paged film list: the listing, then the details of its entries. Details pair
// with the listing by id (the device may answer them in any order or leave some out); a series
// takes the episode count of its listing entry when that is above 0. Watching records merge
// with those of the earlier pages into one tile per film or series.
struct FilmPage {
    bool ok = false;
    QString error;      // the device's code of a failed call
    qint64 tcount = 0;  // all entries of the listing
    qsizetype listed = 0; // entries of this page's listing
    QList<SdkFilmFilesItem> records; // watching records merged over every page so far
    QList<SdkFilmsDetailList> films; // this page's tiles; every tile for merged watching records
};

namespace FilmPageFetch {

// Page `page` of `request`. `earlier` are the merged watching records and `known` the tiles of
// the pages before (used by watching records only, which ask details only for new tiles).
QCoro::Task<FilmPage> fetch(FilmListRequest request, qint64 page, QList<SdkFilmFilesItem> earlier,
    QHash<qint64, SdkFilmsDetailList> known);

// The id whose details make a listing entry's tile.
qint64 tileIdOf(const FilmListRequest& request, const SdkFilmFilesItem& record);

} // namespace FilmPageFetch
