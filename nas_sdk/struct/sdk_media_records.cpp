/*
 * Turns the JSON lists of the media library into records and extracts the playable qualities from
 * a play-information body. The static list readers delegate to SdkListReaders: mapElements skips
 * elements that are no maps, while everyElement, used for film files, keeps their places with
 * empty records. SdkPlayInfo does its work in the constructor, so a malformed quality surfaces
 * there and not in plist().
 */
#include "nas_sdk/struct/sdk_media_records.h"

#include "nas_sdk/struct/sdk_format_error.h"
#include "nas_sdk/struct/sdk_list_readers.h"

#include <string>

using Json = SdkObject::Json;

QList<SdkFilmDetailImages> SdkFilmDetailImages::getImages(const Json& list)
{
    return SdkListReaders::mapElements<SdkFilmDetailImages>(list);
}

QList<SdkFilmDetailTags> SdkFilmDetailTags::getTags(const Json& list)
{
    return SdkListReaders::mapElements<SdkFilmDetailTags>(list);
}

QList<SdkFilmsDetailList> SdkFilmsDetailList::getFilmsDetailList(const Json& list)
{
    return SdkListReaders::mapElements<SdkFilmsDetailList>(list);
}

QList<SdkFilmFilesItem> SdkFilmFilesItem::getFileList(const Json& list)
{
    return SdkListReaders::everyElement<SdkFilmFilesItem>(list);
}

QList<SdkFilmFilesItem> SdkFilmData::files() const
{
    const Json* list = find("files");
    return list != nullptr ? SdkFilmFilesItem::getFileList(*list) : QList<SdkFilmFilesItem>();
}

QList<SdkMetaSteamsItem> SdkMetaSteamsItem::getStreams(const Json& list)
{
    return SdkListReaders::mapElements<SdkMetaSteamsItem>(list);
}

SdkPlayInfo::SdkPlayInfo() : SdkPlayInfo(Json::object()) {}

SdkPlayInfo::SdkPlayInfo(const Json& body) : SdkObject(body)
{
    const Json* groups = find("plist");
    if (groups == nullptr || !groups->is_array()) {
        return;
    }
    for (const auto& group : *groups) {
        if (!group.is_object()) {
            continue;
        }
        // The key is the quality's label, so one map may yield several qualities.
        for (const auto& [title, value] : group.get_ref<const Json::object_t&>()) {
            if (!value.is_array()) {
                continue;
            }
            // A value that is no list is skipped above, but a list that is too short fails the
            // whole record, since value[1] must exist.
            if (value.size() < 2) {
                throw SdkFormatError("play quality " + title + " has no address: " + std::to_string(value.size())
                                     + " elements");
            }
            // For example, "0P": ["a", "b"] becomes {title: "0P", url: "b"}; the first element is
            // not used.
            Json item = Json::object();
            item["title"] = title;
            item["url"] = value[1];
            plist_.append(SdkPlayItemInfo(std::move(item)));
        }
    }
}

QList<SdkScrapeListData> SdkScrapeListData::getScrapeListList(const Json& list)
{
    return SdkListReaders::mapElements<SdkScrapeListData>(list);
}

QList<SdkContentTagListData> SdkContentTagListData::getTagList(const Json& list)
{
    return SdkListReaders::mapElements<SdkContentTagListData>(list);
}

QList<SdkPosterPanList> SdkPosterPanList::getPanList(const Json& list)
{
    return SdkListReaders::mapElements<SdkPosterPanList>(list);
}
