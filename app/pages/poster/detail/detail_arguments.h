#pragma once

#include "app/pages/poster/poster_sdk.h"

#include <QList>
#include <QVariant>

#include <optional>

// The arguments of the detail screens: {"data": the record, "index", "status", "allList"}.
// "data" is the opener's record itself (a SdkFilmsDetailList, sharing its map) or its JSON text
// (a copy). Read in that order; a missing or mistyped value stops the reading there and leaves
// it and the ones after it at their start values.
struct DetailArguments {
    SdkFilmsDetailList record;
    int index = 0;
    FilmStatus status = FilmStatus::recent;
    std::optional<QList<SdkFilmsDetailList>> allList;

    // None when there are no arguments at all (the screen closes).
    static std::optional<DetailArguments> read(const QVariant& arguments);
    // Only "data", as the episode, metadata and overview screens take it; none without arguments
    // or without a readable record.
    static std::optional<SdkFilmsDetailList> recordOf(const QVariant& arguments);

    // The argument map for a detail screen.
    static QVariantMap of(const SdkFilmsDetailList& record, int index, FilmStatus status,
        std::optional<QList<SdkFilmsDetailList>> allList = std::nullopt);
};

Q_DECLARE_METATYPE(SdkFilmsDetailList)
