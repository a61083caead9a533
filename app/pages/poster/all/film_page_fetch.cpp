/*
 * Fetches one page of a film list in two device calls: the listing, then the details of its
 * entries in one batch. The listing is sorted or merged first, because its final order decides the
 * order of the tiles. Details are then looked up by id and placed in that order. A failure of
 * either call ends the fetch with ok still false.
 */
#include "app/pages/poster/all/film_page_fetch.h"

#include "app/pages/poster/poster_sdk.h"
#include "nas_poster/rules/poster_rules.h"
#include "nas_sdk/log/log.h"

#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Turns a std::exception from the call into a response with status false, so fetch() has one
// failure path for refused calls and unreadable answers.
template <class T>
QCoro::Task<SdkResponse<T>> unthrown(QCoro::Task<SdkResponse<T>> task)
{
    SdkResponse<T> answer;
    try {
        answer = co_await std::move(task);
    } catch (const std::exception& error) {
        Log::i(QStringLiteral("FilmPageFetch: unreadable answer: %1").arg(QString::fromUtf8(error.what())));
        answer = SdkResponse<T> {};
        answer.status = false;
    }
    co_return answer;
}

} // namespace

qint64 FilmPageFetch::tileIdOf(const FilmListRequest& request, const SdkFilmFilesItem& record)
{
    return request.shape == FilmListRequest::Shape::watchMerged
        ? PosterRules::detailIdOf(record.fileId(), record.packId())
        : record.fileId();
}

QCoro::Task<FilmPage> FilmPageFetch::fetch(FilmListRequest request, qint64 page, QList<SdkFilmFilesItem> earlier,
    QHash<qint64, SdkFilmsDetailList> known)
{
    FilmPage result;
    auto listing = unthrown(NasPoster::getFilmList(page, request.pageSize, request.filters));
    const auto listed = co_await std::move(listing);
    if (!listed.status) {
        result.error = listed.msg;
        co_return result;
    }
    QList<SdkFilmFilesItem> files = listed.data.files();
    result.tcount = std::max<qint64>(0, listed.data.tcount());
    result.listed = files.size();
    const bool merged = request.shape == FilmListRequest::Shape::watchMerged;
    if (request.shape == FilmListRequest::Shape::newestFirst) {
        // A stable sort keeps the device's order among entries with equal creation times.
        std::stable_sort(files.begin(), files.end(), [](const SdkFilmFilesItem& a, const SdkFilmFilesItem& b) {
            return a.createTime() > b.createTime();
        });
    }
    // The merge runs over the earlier records plus this page, so a series watched on pages 0 and 1
    // still ends as one tile.
    if (merged) {
        QList<SdkFilmFilesItem> all = std::move(earlier);
        all.append(files);
        files = PosterRules::mergeWatchingFiles(all);
        result.records = files;
    }
    QList<qint64> asked;
    QSet<qint64> askedIds;
    for (const SdkFilmFilesItem& file : files) {
        const qint64 id = tileIdOf(request, file);
        // An id is asked once however many entries share it, and merged lists skip ids whose tile
        // is already known.
        if (!(merged && known.contains(id)) && !askedIds.contains(id)) {
            asked.append(id);
            askedIds.insert(id);
        }
    }
    QHash<qint64, SdkFilmsDetailList> details = merged ? std::move(known) : QHash<qint64, SdkFilmsDetailList> {};
    if (!asked.isEmpty()) {
        auto detailing = unthrown(NasPoster::getFilmsDetail(asked));
        const auto answer = co_await std::move(detailing);
        if (!answer.status) {
            result.error = answer.msg;
            co_return result;
        }
        for (const SdkFilmsDetailList& film : PosterWallSdk::getFilms(answer.data)) {
            // Films that were not asked for are ignored; of two answers for one id the first
            // stays.
            if (askedIds.contains(film.file_id()) && !details.contains(film.file_id())) {
                details.insert(film.file_id(), film);
            }
        }
    }
    QSet<qint64> placed;
    for (const SdkFilmFilesItem& file : files) {
        const qint64 id = tileIdOf(request, file);
        const auto found = details.constFind(id);
        // An entry without details, or a repeated id, gives no tile, yet it stays counted in
        // listed, which paging relies on.
        if (found == details.cend() || placed.contains(id)) {
            continue;
        }
        SdkFilmsDetailList film = *found;
        if (film.ftype() == 10 && file.episode() > 0) {
            film.set("total_episode", file.episode());
        }
        placed.insert(id);
        result.films.append(film);
    }
    result.ok = true;
    co_return result;
}
