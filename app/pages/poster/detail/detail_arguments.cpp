/*
 * Packs and unpacks the loosely typed argument map of the detail screens. Reading goes key by key
 * and returns what it has at the first value it can't use, so a bad index still keeps the record.
 * of() writes types that read() accepts, which keeps the two in step.
 */
#include "app/pages/poster/detail/detail_arguments.h"

#include <QVariantMap>

namespace {

std::optional<SdkFilmsDetailList> readRecord(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<SdkFilmsDetailList>()) {
        return value.value<SdkFilmsDetailList>();
    }
    if (value.typeId() == QMetaType::QString) {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so ends as no record; so do valid arrays and plain numbers.
        auto parsed = SdkObject::Json::parse(value.toString().toStdString(), nullptr, false);
        if (parsed.is_object()) {
            return SdkFilmsDetailList(std::move(parsed));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<DetailArguments> DetailArguments::read(const QVariant& arguments)
{
    if (!arguments.isValid() || arguments.isNull()) {
        return std::nullopt;
    }
    DetailArguments read;
    if (arguments.typeId() != QMetaType::QVariantMap) {
        return read;
    }
    const QVariantMap map = arguments.toMap();
    const auto record = readRecord(map.value(QStringLiteral("data")));
    if (!record) {
        return read;
    }
    read.record = *record;
    const QVariant index = map.value(QStringLiteral("index"));
    // The type must be exactly Int: a missing key, a double or the text "3" is not converted and
    // ends the reading.
    if (index.typeId() != QMetaType::Int) {
        return read;
    }
    read.index = index.toInt();
    const QVariant status = map.value(QStringLiteral("status"));
    // Stays -1 for a missing or mistyped status, so the range check below rejects it together with
    // numbers out of range.
    int statusValue = -1;
    if (status.typeId() == QMetaType::Int) {
        statusValue = status.toInt();
    } else if (status.metaType() == QMetaType::fromType<FilmStatus>()) {
        statusValue = static_cast<int>(status.value<FilmStatus>());
    }
    if (statusValue < 0 || statusValue > static_cast<int>(FilmStatus::allFilm)) {
        return read;
    }
    read.status = static_cast<FilmStatus>(statusValue);
    const QVariant all = map.value(QStringLiteral("allList"));
    if (all.metaType() == QMetaType::fromType<QList<SdkFilmsDetailList>>()) {
        read.allList = all.value<QList<SdkFilmsDetailList>>();
    }
    return read;
}

std::optional<SdkFilmsDetailList> DetailArguments::recordOf(const QVariant& arguments)
{
    if (arguments.typeId() != QMetaType::QVariantMap) {
        return std::nullopt;
    }
    return readRecord(arguments.toMap().value(QStringLiteral("data")));
}

QVariantMap DetailArguments::of(const SdkFilmsDetailList& record, int index, FilmStatus status,
    std::optional<QList<SdkFilmsDetailList>> allList)
{
    QVariantMap map {{QStringLiteral("data"), QVariant::fromValue(record)}, {QStringLiteral("index"), index},
        {QStringLiteral("status"), static_cast<int>(status)}};
    // The key is left out when there is no list, so read() gives none and the status picks the
    // play list.
    if (allList.has_value()) {
        map.insert(QStringLiteral("allList"), QVariant::fromValue(*allList));
    }
    return map;
}
