#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/poster/detail/detail_arguments.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// The rules of a film's detail screen: its buttons, the list a Play plays in, the favourite
// mark, the record fetched again when the screen opens and after the player saved a position
// (the device's value, not the position of whichever film was saved), and the related films it
// asks for. UI thread only.
class FilmDetailController final : public QObject {
    Q_OBJECT

public:
    struct Buttons {
        bool play = false;     // a playable film or episode
        bool episodes = false; // a series
        bool detail = false;   // not on the 139 cloud
        bool favourite = true;
    };
    static Buttons buttonsOf(const SdkFilmsDetailList& record);

    // What a Play plays: the playable entries of a list and the position of the record there.
    struct Play {
        QList<SdkFilmsDetailList> films;
        int index = 0;
    };
    // The record found in `list` by identity (the same shared record), else at `index` when that
    // is a valid position of the playable entries, else alone.
    static Play playOf(const SdkFilmsDetailList& record, int index, const QList<SdkFilmsDetailList>& list);

    enum class FavouriteOutcome { ignored, failed, added, removed };
    Q_ENUM(FavouriteOutcome)

    FilmDetailController(std::shared_ptr<PosterWallSdk> library, DetailArguments arguments, QObject* parent = nullptr);

    // Copies the related films shown so far, asks for this record's related films, follows the
    // player's saves and fetches the record again.
    void start();

    const SdkFilmsDetailList& record() const { return arguments_.record; }
    const DetailArguments& arguments() const { return arguments_; }
    // The names of the picture-quality tags (the chips under the title).
    QStringList qualityTags() const;
    // The content tags' names joined with ","; "" without any.
    QString contentTags() const;

    // The list a Play plays in: "allList" when given, else by the opener's status.
    QList<SdkFilmsDetailList> playList() const;
    Play play() const { return playOf(arguments_.record, arguments_.index, playList()); }

    // Adds or removes the favourite mark; a tap while one runs is ignored. A removal posts
    // FilmCollectEvent; both reload the library's favourites row.
    QCoro::Task<FavouriteOutcome> toggleFavourite();
    bool isFavouriteRunning() const { return favouriteRunning_; }

    // The record's favourite mark and play position from the device.
    QCoro::Task<bool> fetchRecord();

    // The first episode of the series (for its metadata); none when it has none.
    QCoro::Task<std::optional<SdkFilmsDetailList>> firstEpisode();

    PosterWallSdk& library() const { return *library_; }

Q_SIGNALS:
    void recordChanged();

private:
    std::shared_ptr<PosterWallSdk> library_;
    DetailArguments arguments_;
    QList<SdkFilmsDetailList> relatedCopy_;
    bool favouriteRunning_ = false;
    quint64 fetches_ = 0;
};
