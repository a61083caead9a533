/*
 * Keeps the growing film list of one request and decides whether another page may be asked.
 * setRequest() clears the state, refresh() loads page 0 and loadMore() continues from
 * pagesLoaded_; both go through load(), and a good answer is taken in by apply(). Raising
 * generation_ makes answers to older loads stale.
 */
#include "app/pages/poster/all/film_page_loader.h"

#include "app/pages/poster/detail/film_collect_event.h"
#include "nas_core/error/error_extension.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/log/log.h"

namespace {

constexpr int kAnyPageSize = 1; // paging is told by tcount, not by the size of a page

} // namespace

FilmPageLoader::FilmPageLoader(QObject* parent)
    : QObject(parent)
    , BaseListViewModel<SdkFilmsDetailList>(kAnyPageSize)
{
    setHasMore(false);
}

void FilmPageLoader::setRequest(std::optional<FilmListRequest> request)
{
    ++generation_;
    // A stale answer returns from load() without touching loading_, so the flag has to be cleared
    // here or loadMore() would stay blocked.
    loading_ = false;
    request_ = std::move(request);
    pagesLoaded_ = 0;
    listed_ = 0;
    tcount_ = 0;
    records_.clear();
    setHasMore(false);
    setData({});
    total = 0;
    favourites_ = NasEventSubscription();
    if (request_.has_value() && request_->favourites) {
        favourites_ = NasEventBus::on<FilmCollectEvent>([this](const FilmCollectEvent& event) {
            dropUnfavourited(event.fileId);
        });
    }
}

QCoro::Task<> FilmPageLoader::refresh()
{
    // The shown films and paging state stay until the new page 0 is applied, so a failed refresh
    // leaves them as they were.
    ++generation_;
    auto loading = load(0);
    co_await std::move(loading);
}

QCoro::Task<> FilmPageLoader::loadMore()
{
    // With no page taken in yet there is nothing to continue; the first load is refresh().
    if (loading_ || !hasMore() || pagesLoaded_ == 0) {
        co_return;
    }
    auto loading = load(pagesLoaded_);
    co_await std::move(loading);
}

QCoro::Task<> FilmPageLoader::load(int page)
{
    if (!request_.has_value()) {
        Log::i(QStringLiteral("FilmPageLoader: no list to load"));
        Q_EMIT pageLoaded(page, false);
        co_return;
    }
    const PageGuard guard {this};
    const quint64 generation = generation_;
    loading_ = true;
    QHash<qint64, SdkFilmsDetailList> known;
    // Merged lists rebuild all their tiles per page, so the present ones are handed over to spare
    // asking their details again.
    if (page > 0 && request_->shape == FilmListRequest::Shape::watchMerged) {
        for (const SdkFilmsDetailList& film : data()) {
            known.insert(film.file_id(), film);
        }
    }
    auto fetching = FilmPageFetch::fetch(*request_, page, page > 0 ? records_ : QList<SdkFilmFilesItem> {}, known);
    const FilmPage answer = co_await std::move(fetching);
    // The guard is tested before generation_, since members must not be read once this object is
    // gone.
    if (!guard || generation != generation_) {
        co_return;
    }
    loading_ = false;
    if (!answer.ok) {
        Log::i(QStringLiteral("FilmPageLoader: page %1 failed: %2").arg(page).arg(ErrorExtension::getErrorCode(answer.error)));
        Q_EMIT pageLoaded(page, false);
        co_return;
    }
    apply(page, answer);
    Q_EMIT pageLoaded(page, true);
}

void FilmPageLoader::apply(int page, const FilmPage& answer)
{
    const bool merged = request_.has_value() && request_->shape == FilmListRequest::Shape::watchMerged;
    listed_ = page == 0 ? answer.listed : listed_ + answer.listed;
    tcount_ = answer.tcount;
    pagesLoaded_ = page + 1;
    setPage(page);
    // Listing entries are counted, not tiles, as merging or missing details can leave fewer tiles.
    // With tcount 100 and pages of 48, listed_ goes 48, 96, 100 and paging stops after the third.
    // An empty page also stops it, whatever tcount says.
    setHasMore(answer.listed > 0 && listed_ < tcount_);
    if (merged) {
        records_ = answer.records;
        setData(answer.films);
        total = static_cast<qint64>(answer.films.size());
        return;
    }
    QList<SdkFilmsDetailList> films = page == 0 ? QList<SdkFilmsDetailList> {} : data();
    films.append(answer.films);
    setData(std::move(films));
    total = tcount_;
}

void FilmPageLoader::takeFirstPage(std::optional<FilmListRequest> request, const FilmPage& page)
{
    // Runs even for a failed page, which then leaves an empty list under the new request.
    setRequest(std::move(request));
    if (page.ok) {
        apply(0, page);
    }
}

void FilmPageLoader::dropUnfavourited(qint64 fileId)
{
    QList<SdkFilmsDetailList> films = data();
    const qsizetype removed = films.removeIf([fileId](const SdkFilmsDetailList& film) { return film.file_id() == fileId; });
    if (removed > 0) {
        setData(std::move(films));
    }
}
