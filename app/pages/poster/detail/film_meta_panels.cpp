/*
 * Converts the JSON answer about a media file into headed lists of text rows. panelsOf() sorts the
 * streams into video and audio, then builds the General panel, a Video panel if there is a stream
 * for it, and one panel for each audio stream kept. The small helpers accept missing or mistyped
 * fields and give a substitute text, so an incomplete answer still yields panels.
 */
#include "app/pages/poster/detail/film_meta_panels.h"

#include "nas_core/format/file_size.h"

#include <QStringList>

#include <cmath>

namespace {

using Json = SdkObject::Json;

// Keeps the value well inside qint64, since converting a larger double to an integer is undefined.
constexpr double kLongestDuration = 1e12;

// Being a static object, it lets the conditional loops below choose between two references. A
// temporary array there would make the loop run over a copy.
const Json& emptyList()
{
    static const Json none = Json::array();
    return none;
}

// Numbers become their JSON text, so 48000 and "48000" read the same; other types, including null,
// give an empty text.
QString textOf(const Json& value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number()) {
        return QString::fromStdString(value.dump());
    }
    return {};
}

// A missing key or a map that is not an object gives a shared null value, so lookups can be
// chained without tests between them. The result refers into the map, which must outlive it.
const Json& member(const Json& map, const char* key)
{
    static const Json none;
    if (!map.is_object()) {
        return none;
    }
    const auto found = map.find(key);
    return found == map.end() ? none : *found;
}

QString integerText(const Json& value)
{
    // Only a real JSON integer counts: the text "41" gives "-1" as well.
    return value.is_number_integer() ? QString::number(value.get<qint64>()) : QStringLiteral("-1");
}

QString two(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString durationOf(const Json& value)
{
    if (value.is_number()) {
        // Rounds to three decimals before the whole seconds are taken: the number 59.9999 becomes
        // "60.000" and shows 00:01:00, while the text "59.9999" shows 00:00:59.
        return FilmMetaPanels::formatDuration(QString::number(value.get<double>(), 'f', 3));
    }
    return FilmMetaPanels::formatDuration(textOf(value));
}

QString bitRateOf(const Json& value)
{
    return FilmMetaPanels::bitRateText(textOf(value));
}

} // namespace

QString FilmMetaPanels::formatDuration(const QString& seconds)
{
    bool read = false;
    const double x = seconds.trimmed().toDouble(&read);
    if (!read || !std::isfinite(x) || x < 0 || x > kLongestDuration) {
        return QStringLiteral("-");
    }
    // Fractions are dropped: 3725.9 becomes 3725, which is 1 hour, 2 minutes and 5 seconds, or
    // "01:02:05". Hours are not wrapped into days, so 360000 gives "100:00:00".
    const auto whole = static_cast<qint64>(std::floor(x));
    return two(whole / 3600) + QLatin1Char(':') + two(whole % 3600 / 60) + QLatin1Char(':') + two(whole % 60);
}

QString FilmMetaPanels::bitRateText(const QString& bitsPerSecond)
{
    bool read = false;
    // Accepts whole numbers only; "1500.5" gives "-".
    const qint64 bits = bitsPerSecond.trimmed().toLongLong(&read);
    if (!read || bits < 0) {
        return QStringLiteral("-");
    }
    static const char* const units[] {"b/s", "kb/s", "Mb/s", "Gb/s", "Tb/s", "Pb/s", "Eb/s"};
    if (bits < 1000) {
        return QString::number(bits) + QLatin1Char(' ') + QLatin1String(units[0]);
    }
    double value = static_cast<double>(bits);
    int unit = 0;
    // Divides by 1000, not 1024: 1500000 takes two steps and gives "1.50 Mb/s". The limit of 6 is
    // the last index of units and must change with that array.
    while (value >= 1000 && unit < 6) {
        value /= 1000;
        ++unit;
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString FilmMetaPanels::extensionOf(const QString& absolutePath)
{
    const QString segment = absolutePath.section(QLatin1Char('/'), -1);
    const qsizetype point = segment.lastIndexOf(QLatin1Char('.'));
    // A leading dot alone does not start an extension: ".hidden" gives an empty text, and
    // "film.tar.gz" gives "gz".
    return point <= 0 ? QString() : segment.mid(point + 1);
}

bool FilmMetaPanels::isReadable(const SdkFilmMetaData& answer)
{
    // Only the metadata object is required. An answer without streams is still readable and yields
    // a General panel with both counts at 0.
    return member(answer.json(), "metadata").is_object();
}

QList<MetaPanel> FilmMetaPanels::panelsOf(const SdkFilmMetaData& answer, const QString& extension)
{
    if (!isReadable(answer)) {
        return {};
    }
    const Json& metadata = member(answer.json(), "metadata");
    const Json& format = member(metadata, "format");
    const Json& streams = member(metadata, "streams");
    const Json* video = nullptr;
    qsizetype videoCount = 0;
    QList<const Json*> audio;
    qsizetype audioCount = 0;
    // The loop must run over the answer's own array, because the addresses of its elements are
    // kept in video and audio and read after the loop.
    for (const Json& stream : streams.is_array() ? streams : emptyList()) {
        const QString type = textOf(member(stream, "codec_type"));
        // Video streams coded as mjpeg are neither shown nor counted. Of the others the first is
        // shown, but all are counted.
        if (type == QLatin1String("video") && textOf(member(stream, "codec_name")) != QLatin1String("mjpeg")) {
            video = video == nullptr ? &stream : video;
            ++videoCount;
        } else if (type == QLatin1String("audio")) {
            // The limit applies to the panels alone; AudioCount still gives the full number.
            if (audio.size() < maxAudioPanels) {
                audio.append(&stream);
            }
            ++audioCount;
        }
    }
    QList<MetaPanel> panels;
    const Json& size = member(format, "size");
    panels.append(MetaPanel {QStringLiteral("General"),
        {{QStringLiteral("VideoCount  "), QString::number(videoCount)},
            {QStringLiteral("AudioCount  "), QString::number(audioCount)},
            {QStringLiteral("FileExtension  "), extension},
            {QStringLiteral("Format  "), textOf(member(format, "format_name"))},
            {QStringLiteral("FileSize  "),
                size.is_number_integer() ? filesize(size.get<qint64>()) : QStringLiteral("-")},
            {QStringLiteral("BitRate  "), bitRateOf(member(format, "bit_rate"))}}});
    // Taken once from the file's format entry and shown in the Video panel and each Audio panel
    // alike, not read from the streams.
    const QString duration = durationOf(member(format, "duration"));
    if (video != nullptr) {
        MetaPanel panel {QStringLiteral("Video"), {}};
        panel.rows.append({QStringLiteral("Format  "), textOf(member(*video, "codec_name"))});
        panel.rows.append({QStringLiteral("Format level  "), integerText(member(*video, "level"))});
        QStringList hdr;
        // These tags sit at the top of the answer, beside metadata, unlike the audio tags below,
        // which belong to each stream. The row is left out when no text tag is found, whereas the
        // other rows appear even if empty.
        const Json& tags = member(answer.json(), "tags");
        for (const Json& tag : tags.is_array() ? tags : emptyList()) {
            if (tag.is_string()) {
                hdr.append(textOf(tag));
            }
        }
        if (!hdr.isEmpty()) {
            panel.rows.append({QStringLiteral("HDR Format  "), hdr.join(QLatin1Char(','))});
        }
        panel.rows.append({QStringLiteral("Duration  "), duration});
        panel.rows.append({QStringLiteral("Width  "), integerText(member(*video, "width"))});
        panel.rows.append({QStringLiteral("Height  "), integerText(member(*video, "height"))});
        panel.rows.append({QStringLiteral("BitRate  "), bitRateOf(member(format, "bit_rate"))});
        panel.rows.append({QStringLiteral("ColorSpace  "), textOf(member(*video, "color_space"))});
        panel.rows.append({QStringLiteral("BitDepth  "), textOf(member(*video, "bits_per_raw_sample"))});
        panels.append(std::move(panel));
    }
    // Audio panels follow the order of the streams in the answer.
    for (const Json* stream : audio) {
        const Json& tags = member(*stream, "tags");
        panels.append(MetaPanel {QStringLiteral("Audio"),
            {{QStringLiteral("Format  "), textOf(member(*stream, "codec_name"))},
                {QStringLiteral("ChannelLayout  "), textOf(member(*stream, "channel_layout"))},
                {QStringLiteral("Duration  "), duration},
                {QStringLiteral("CodecID  "), textOf(member(*stream, "codec_long_name"))},
                {QStringLiteral("SamplingRate  "), textOf(member(*stream, "sample_rate"))},
                {QStringLiteral("Title  "), textOf(member(tags, "title"))},
                {QStringLiteral("Language  "), textOf(member(tags, "language"))}}});
    }
    return panels;
}
