#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/video_player/player_entry.h"
#include "app/pages/video_player/player_events.h"
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_value.h"
#include "nas_sdk/api/media/nas_poster.h"
#include "nas_sdk/struct/sdk_media_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class PlayerSdk;
class StrategyModel;
class UserRepository;

// From which list a film's detail page was opened; the detail page picks its playlist by it.
enum class FilmStatus { watching, recent, favorite, recommend, related, allFilm };

// The media library's one controller: the library sources and the poll of their scraping, the
// lists of the home screen (watching records, recently added, unmatched, favourites, recommended,
// content and picture-quality tags), the episodes of a pack, related films, a file's technical
// data, and the addresses of the library's pictures. Every film list is a listing by id and then
// the details of those ids. Each list takes only the answer of its newest request; a failed
// answer is logged and leaves the list as it was. UI thread only.
class ControllerRegistry;

class PosterWallSdk final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds scrapeInterval {5000};

    struct Services {
        std::shared_ptr<UserRepository> users;   // null: the started device library's
        std::shared_ptr<StrategyModel> strategy; // null: the worker's registered one
        std::shared_ptr<PlayerSdk> playerSdk;    // the shared media list the detail pages fill
        Clock* clock = nullptr;                  // null: the worker's
        std::function<QString()> origin;         // empty: the current device origin
    };
    static Services defaultServices();
    // The registry's controller of the library, made (with the default services and the
    // registry's shared media list) when there is none yet.
    static std::shared_ptr<PosterWallSdk> findOrRegister(ControllerRegistry& registry);

    // The loads whose answers are told apart (one sequence each).
    enum class PosterList {
        scrape,
        watching,
        recentAdd,
        unknown,
        favorite,
        recommend,
        tags,
        pack,
        videoClips,
        meta,
    };
    Q_ENUM(PosterList)

    explicit PosterWallSdk(Services services, QObject* parent = nullptr);
    ~PosterWallSdk() override;

    const std::shared_ptr<UserRepository>& users() const { return services_.users; }
    const std::shared_ptr<StrategyModel>& strategyModel() const { return services_.strategy; }
    const std::shared_ptr<PlayerSdk>& playerSdk() const { return services_.playerSdk; }

    QString currentPath = QStringLiteral("/");
    int focusIndex = 0;

    ObservableList<SdkScrapeListData> scrapeList; // the sources, the partner's "/m3u8" left out
    QList<SdkScrapeListData> scrapingList;        // those in status 0 or 1 at the last poll tick
    ObservableList<SdkFilmsDetailList> allList;
    ObservableList<SdkContentTagListData> contentTagList;
    ObservableList<SdkContentTagListData> qualityTagList;
    ObservableValue<bool> isLoading {false};
    ObservableList<SdkFilmsDetailList> unknownFilmList;
    ObservableList<SdkFilmsDetailList> recentAddFilmList;
    ObservableList<SdkFilmsDetailList> watchingRecordList;
    QList<SdkFilmFilesItem> watchingFiles;
    ObservableList<SdkFilmsDetailList> favoriteList;
    ObservableList<SdkFilmsDetailList> recommendFilmList;
    ObservableList<SdkFilmsDetailList> videoClips;
    ObservableList<SdkFilmsDetailList> packInfoList;
    QList<SdkFilmsDetailList> seriesList;
    ObservableValue<SdkMetaFormat> metaFormat {SdkMetaFormat(SdkObject::Json::object())};
    ObservableList<SdkMetaSteamsItem> videoStreams;
    ObservableList<SdkMetaSteamsItem> audioStreams;
    SdkObject::Json metaTags = SdkObject::Json::array();
    ObservableValue<bool> isMetaLoading {true};
    ObservableValue<bool> isMetaError {false};

    // ---- sources and the scrape poll ---------------------------------------------------------
    // The sources; on success the poll (re)starts.
    QCoro::Task<> getScrapeList();
    void startLoopScrape();
    // One poll tick: the sources, then the recently added and unmatched lists; the poll ends
    // (after the recommended list) when no source is scraping.
    QCoro::Task<> loopScrapeList();
    void stopLoopScrape();
    bool isPolling() const;

    // ---- the lists -----------------------------------------------------------------------------
    QCoro::Task<> getWatchingRecordList();
    QCoro::Task<> getRecentAddFileList();
    QCoro::Task<> getUnknownFilmList();
    QCoro::Task<> getFavoriteFilmList();
    QCoro::Task<> getRecommendFilmList();
    QCoro::Task<> getContentTagList();
    // True when this call put episodes into `packInfoList`.
    QCoro::Task<bool> getPackInfoList(qint64 packId, std::optional<QString> oriUrl = std::nullopt);
    QCoro::Task<> getVideoClipsRandomList(qint64 fileId);
    QCoro::Task<> getVideoClipsFilmList(QString tag, qint64 fileId);
    QCoro::Task<> getFilmMetaData(QString absolutePath);

    // ---- the header's refresh -----------------------------------------------------------------
    static constexpr std::chrono::milliseconds refreshWait {15000};
    enum class RefreshOutcome {
        scraping,      // a scrape was running: nothing was sent
        stillScraping, // the device checked and reloaded, and its sources are still scraping
        done,          // the device checked its sources and every list was reloaded
        gone,          // the controller went during the wait
    };
    Q_ENUM(RefreshOutcome)
    // Asks the device to check its sources for new files, waits refreshWait on the clock, then
    // reloads the sources (restarting the poll) and every home list.
    QCoro::Task<RefreshOutcome> refreshLibrary();

    // The episode of the watching record merged into `record` (found by id, not by position);
    // -1 when none is known.
    int watchingEpisodeOf(const SdkFilmsDetailList& record) const;

    // What a click on a watching tile plays.
    struct WatchingPlay {
        QList<PlayerEntry> films;
        int index = 0;
    };
    // The play list of the watching record at `position`: the episodes of its series from the
    // watched episode, or the films of the row from the clicked one. None when a series cannot
    // be played (its episodes could not be loaded, or none bears the watched number).
    QCoro::Task<std::optional<WatchingPlay>> watchingPlayOf(int position);

    // ---- pictures ------------------------------------------------------------------------------
    // The same records, each with `ultra_tag` set.
    static QList<SdkFilmsDetailList> getFilms(const QList<SdkFilmsDetailList>& films);
    // The address of the record's first poster: its library picture, else its web address; "".
    QString getPosterUrl(const SdkFilmsDetailList& record) const;
    // The library picture address of a device path; the fallback for an empty path; "" for a
    // path that may not be asked for.
    QString getImageUrl(const QString& path, const QString& fallback) const;
    static QString getMarkImage(const QString& ultraTag);

Q_SIGNALS:
    // An answer of `list` came: `applied` is false when it failed or a newer request was made.
    void loaded(PosterWallSdk::PosterList list, bool applied);
    void pollTicked();
    void pollStopped();

private:
    struct FilmListLoad {
        PosterList list;
        qint64 size;
        NasPoster::FilmListFilters filters;
        bool sortByUpdateTime = false;
        bool ultraTags = false;
    };
    quint64 begin(PosterList list);
    bool isLatest(PosterList list, quint64 sequence) const;
    // The details of one listing; none when the listing or the details failed or a newer
    // request came; an empty list for a listing without entries.
    QCoro::Task<std::optional<QList<SdkFilmsDetailList>>> loadFilms(FilmListLoad load, quint64 sequence);
    QCoro::Task<> loadInto(FilmListLoad load, ObservableList<SdkFilmsDetailList>* target);
    QCoro::Task<std::optional<QList<SdkFilmsDetailList>>> relatedFilms(NasPoster::FilmListFilters filters, qint64 fileId);
    void takeSources(const QList<SdkScrapeListData>& sources);
    void tick();
    void userChanged();
    QString sessionKey() const;
    Clock& clock() const;

    Services services_;
    std::array<quint64, 10> sequences_ {};
    std::unique_ptr<ClockTimer> scrapeTimer_;
    bool tickRunning_ = false;
    QString session_;
    QPropertyNotifier userNotifier_;
};
