#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/poster/all/film_page_fetch.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/event_bus/nas_event_subscription.h"
#include "nas_sdk/model/base_list_view_model.h"

#include <QCoro/QCoroTask>

#include <optional>

// The films of one paged list (a full list or a tag list), page by page. The page number moves
// on only when a page arrived, so a failed page is asked again; nothing is asked past `tcount`;
// an empty first page clears the list. A new filter, a refresh or a handed-over first page
// drops the answers still on their way for what was asked before. One load at a time: a
// load-more while one runs is ignored. In a favourites list, a film whose mark was removed
// (FilmCollectEvent) leaves the list; the total stays. UI thread only.
class FilmPageLoader final : public QObject, public BaseListViewModel<SdkFilmsDetailList> {
    Q_OBJECT

public:
    explicit FilmPageLoader(QObject* parent = nullptr);

    // The list to load; none: a list that asks nothing and stays empty. Drops what is shown.
    void setRequest(std::optional<FilmListRequest> request);
    const std::optional<FilmListRequest>& request() const { return request_; }

    // Page 0 again (and the first load).
    QCoro::Task<> refresh();
    // The next page, when there may be one and no load runs.
    QCoro::Task<> loadMore();
    // A first page loaded elsewhere (a filter dialog): the filter and its films.
    void takeFirstPage(std::optional<FilmListRequest> request, const FilmPage& page);

    bool isLoading() const { return loading_; }
    // Pages taken in so far (the next page asked is this number).
    int pagesLoaded() const { return pagesLoaded_; }

    // The number after the slash: the listing's `tcount`, or the merged tiles of watching records.
    ObservableValue<qint64> total {0};

Q_SIGNALS:
    // A page's answer came; `applied` is false when it failed or was dropped.
    void pageLoaded(int page, bool applied);

private:
    QCoro::Task<> load(int page);
    void apply(int page, const FilmPage& answer);
    void dropUnfavourited(qint64 fileId);

    std::optional<FilmListRequest> request_;
    quint64 generation_ = 0;
    bool loading_ = false;
    int pagesLoaded_ = 0;
    qsizetype listed_ = 0;
    qint64 tcount_ = 0;
    QList<SdkFilmFilesItem> records_;
    NasEventSubscription favourites_;
};
