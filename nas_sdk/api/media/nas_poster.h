#pragma once

#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <optional>

// The device's media library ("/moviewall"): scraped films and series, favourites, tags, scrape
// sources with their tasks, watch positions and technical metadata. Each call sends one request
// with a JSON body or none; failures arrive as failed envelopes.
class NasPoster {
public:
    NasPoster() = delete;

    // The optional filters of a film list; each is sent only when given.
    struct FilmListFilters {
        std::optional<qint64> status;   // 2 recognised entries, 5 those the device did not recognise
        std::optional<qint64> type;     // 0 films, 2 TV shows
        std::optional<qint64> favorite; // 1 favourites
        std::optional<bool> play_history; // true: played before
        std::optional<QString> tag;     // a tag's name, or several content tag names joined with ","
        std::optional<qint64> orderby;  // 1 the recommendation order
    };

    enum class FavoriteAction { add, remove };

    // One page (from 0) of the entries that match the filters; `tcount` counts all of them.
    static QCoro::Task<SdkResponse<SdkFilmData>> getFilmList(qint64 page, qint64 size, FilmListFilters filters = {});
    // The full records of these entries.
    static QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> getFilmsDetail(QList<qint64> fileIds);
    // The episodes of a series.
    static QCoro::Task<SdkResponse<QList<SdkFilmsDetailList>>> getPackInfoList(qint64 packId);
    static QCoro::Task<SdkDummyResponse> handleFavorite(QList<qint64> fileIds, FavoriteAction action);
    static QCoro::Task<SdkResponse<QList<SdkContentTagListData>>> getTagList();
    static QCoro::Task<SdkResponse<QList<SdkScrapeListData>>> getScrapeList();
    // Starts scraping a source folder. `storageType` is "local" (a folder on the device) or
    // "Mobile139" (a folder on the 139 cloud drive; then the caller also passes `storage_user`, the
    // phone number of that cloud account, and `name`, the label shown for the folder). `language` is
    // the library's language setting. Never forced.
    static QCoro::Task<SdkResponse<SdkStartScrapeData>> startScrape(QString absolutePath, QString storageType,
        QString language, std::optional<QString> storage_user = std::nullopt, std::optional<QString> name = std::nullopt);
    // Asks the device to look at its scrape tasks again.
    static QCoro::Task<SdkDummyResponse> checkScrape();
    static QCoro::Task<SdkDummyResponse> removeScrape(QList<qint64> taskIds);
    static QCoro::Task<SdkDummyResponse> saveProgress(QString absolutePath, qint64 playPos);
    static QCoro::Task<SdkResponse<SdkFilmMetaData>> getFilmMetaData(QString absolutePath);
};

// "add" or "remove", as the device takes the action.
QString toString(NasPoster::FavoriteAction action);
