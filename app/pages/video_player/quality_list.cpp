/*
 * Builds the list of qualities a player can offer. load() asks the device, checks the answer and
 * passes its entries through fromDevice(), which adds the untranscoded stream; a failed check
 * still yields that one entry, along with the problem's text. The vrux channel skips the device
 * and gets a fixed list.
 */
#include "app/pages/video_player/quality_list.h"

#include "nas_sdk/api/media/nas_media.h"
#include "nas_sdk/log/log.h"

namespace QualityList {

SdkPlayItemInfo entry(const QString& title, const QString& url)
{
    return SdkPlayItemInfo(SdkObject::Json {{"title", title.toStdString()}, {"url", url.toStdString()}});
}

QList<SdkPlayItemInfo> fromDevice(const QList<SdkPlayItemInfo>& deviceEntries, bool vruxChannel)
{
    QList<SdkPlayItemInfo> list = deviceEntries;
    // Added last, so the device's order and row numbers stay unchanged, and only when no entry has
    // that title yet.
    if (!vruxChannel && indexOf(list, untranscodedTitle) < 0) {
        list.append(entry(untranscodedTitle, untranscodedQuery));
    }
    return list;
}

QList<SdkPlayItemInfo> vrux()
{
    return {entry(untranscodedTitle, vruxQuery)};
}

QStringList titles(const QList<SdkPlayItemInfo>& list)
{
    QStringList result;
    for (const SdkPlayItemInfo& item : list) {
        result << item.title();
    }
    return result;
}

qsizetype indexOf(const QList<SdkPlayItemInfo>& list, const QString& title)
{
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (list[index].title() == title) {
            return index;
        }
    }
    return -1;
}

QCoro::Task<Load> load(QString playInfoPath, bool vruxChannel)
{
    if (vruxChannel) {
        co_return Load {vrux(), std::nullopt};
    }
    auto asking = NasMedia::getPlayInfo(playInfoPath);
    const auto answer = co_await std::move(asking);
    std::optional<QString> problem;
    // The order matters: value() is read only once ok() holds, and plist() only once the JSON is
    // known to hold an array. A list of exactly maxEntries still passes.
    if (!answer.ok()) {
        problem = answer.error().message;
    } else if (!answer.value().json().contains("plist") || !answer.value().json().at("plist").is_array()) {
        problem = QStringLiteral("the play information holds no list of qualities");
    } else if (answer.value().plist().size() > maxEntries) {
        problem = QStringLiteral("the play information holds %1 qualities").arg(answer.value().plist().size());
    }
    if (problem.has_value()) {
        Log::e(QStringLiteral("QualityList: %1; playing the untranscoded stream").arg(*problem));
        co_return Load {fromDevice({}, false), problem};
    }
    co_return Load {fromDevice(answer.value().plist(), false), std::nullopt};
}

} // namespace QualityList
