#pragma once

#include "nas_sdk/struct/sdk_object.h"

#include <QList>

// Records of the device's media library (its poster wall of films and series, scraped from its
// folders and bound cloud drives) and of playback information.

// One picture of a library entry.
class SdkFilmDetailImages : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkFilmDetailImages> getImages(const Json& list);

    SDK_STRING(file, "file")     // path of the picture on the device
    SDK_STRING(url, "url")
    SDK_STRING(oriUrl, "oriUrl") // the picture's source web address
};

// One tag of a library entry.
class SdkFilmDetailTags : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkFilmDetailTags> getTags(const Json& list);

    SDK_STRING(name, "name")
    SDK_INT(tagType, "tagType") // 1 a content tag (a genre), 2 a picture-quality tag ("4K")
};

// A media library entry: a film, a single episode or a series.
class SdkFilmsDetailList : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkFilmsDetailList> getFilmsDetailList(const Json& list);

    SDK_INT(file_id, "file_id") // the key of every library call
    SDK_INT(pack_id, "pack_id") // the series the entry belongs to
    SDK_INT(ftype, "ftype")     // 2 an episode, 10 a series, anything else a single film
    SDK_INT(episode, "episode")
    SDK_INT(totalEpisode, "total_episode")
    SDK_INT(episode_count, "episode_count")
    SDK_STRING(name, "name")
    SDK_STRING(title, "title")
    SDK_STRING(overview, "overview")
    SDK_STRING(release_year, "release_year")
    SDK_LIST(director, "director")
    SDK_LIST(cast, "cast")
    SDK_DOUBLE(vote_average, "vote_average")
    SDK_RECORD_LIST(poster, SdkFilmDetailImages, "poster")
    SDK_RECORD_LIST(backdrop, SdkFilmDetailImages, "backdrop")
    SDK_RECORD_LIST(tags, SdkFilmDetailTags, "tags")
    SDK_STRING(thumbnail, "thumbnail")
    SDK_STRING(oriUrl, "ori_url")
    SDK_STRING(ultraTag, "ultra_tag")
    SDK_STRING(absolutePath, "absolute_path")
    SDK_INT(duration, "duration")
    SDK_INT(favorite, "favorite") // non-zero for a favourite
    SDK_BOOL(hasRecentPlay, "recent_play")
    SDK_INT(playPos, "play_pos")
    SDK_STRING(play_time, "play_time")
    SDK_STRING(storageType, "storage_type") // "local", or "Mobile139" for the 139 cloud drive
    SDK_STRING(fsId, "fs_id")               // the cloud drive's file id
    SDK_INT(taskId, "taskId")               // the scrape task that found the entry

    // Both write into the shared map: every holder of this record sees the change.
    SDK_SET_INT(setFavorite, "favorite")
    SDK_SET_BOOL(setHasRecentPlay, "recent_play")
};

// One short entry of a film list.
class SdkFilmFilesItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // One record per element of `list`, in order; an element that is no map gives an empty one.
    static QList<SdkFilmFilesItem> getFileList(const Json& list);

    SDK_INT(fileId, "file_id")
    SDK_INT(packId, "pack_id") // the series; 0 or -1 for none
    SDK_INT(episode, "episode") // the episode watched, for a series entry
    SDK_INT(ftype, "ftype")
    SDK_STRING(name, "name")
    SDK_STRING(absolutePath, "absolute_path")
    SDK_STRING(createTime, "create_time")
    SDK_STRING(updateTime, "update_time")
    SDK_DOUBLE(vote_average, "vote_average")
};

// The answer of a film-list query.
class SdkFilmData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // Every element of `files` (getFileList).
    QList<SdkFilmFilesItem> files() const;
    SDK_INT(tcount, "tcount") // all matching entries, for paging
};

// The language and title of one stream.
class SdkFormatTags : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(language, "language")
    SDK_STRING(title, "title")
};

// The container of a video file.
class SdkMetaFormat : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(format_name, "format_name")
    SDK_STRING(duration, "duration")
    SDK_STRING(bit_rate, "bit_rate")
    SDK_INT(size, "size") // bytes
};

// One stream of a video file.
class SdkMetaSteamsItem : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkMetaSteamsItem> getStreams(const Json& list);

    SDK_STRING(codec_type, "codec_type")
    SDK_STRING(codec_name, "codec_name")
    SDK_STRING(codec_long_name, "codec_long_name")
    SDK_STRING(bits_per_raw_sample, "bits_per_raw_sample")
    SDK_STRING(color_space, "color_space")
    SDK_STRING(sample_rate, "sample_rate")
    SDK_STRING(channel_layout, "channel_layout")
    SDK_INT(width, "width")
    SDK_INT(height, "height")
    SDK_INT(level, "level")
    SDK_MAP_RECORD(tags, SdkFormatTags, "tags")
};

class SdkMetaData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(format, SdkMetaFormat, "format")
    SDK_RECORD_LIST(streams, SdkMetaSteamsItem, "streams")
};

// The technical description of one video file.
class SdkFilmMetaData : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(metadata, SdkMetaData, "metadata")
    SDK_LIST(tags, "tags")
};

// One playable quality of a video.
class SdkPlayItemInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_STRING(title, "title") // the quality's label; "0P" is the untranscoded source
    SDK_STRING(url, "url")     // the query the player appends to the stream address
    SDK_STRING(absolutePath, "absolute_path")
};

// The parts of the play information's `info`; nothing reads their fields.
class SdkBaseInfo : public SdkObject {
public:
    using SdkObject::SdkObject;
};

class SdkVideoInfo : public SdkObject {
public:
    using SdkObject::SdkObject;
};

class SdkAudioInfo : public SdkObject {
public:
    using SdkObject::SdkObject;
};

class SdkMediaInfo : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_MAP_RECORD(base, SdkBaseInfo, "base")
    SDK_MAP_RECORD(video, SdkVideoInfo, "video")
    SDK_MAP_RECORD(audio, SdkAudioInfo, "audio")
};

// The play information of one video: the whole answer body of the play-information request
// (it has no envelope). Its qualities are read once, when the record is built.
class SdkPlayInfo : public SdkObject {
public:
    SdkPlayInfo();
    // Throws SdkFormatError when a quality of `plist` has fewer than two elements.
    explicit SdkPlayInfo(const Json& body);

    // For each map element of the body's `plist`, in order, and each of its entries, in key
    // order, whose value is a list: the quality {title: the key, url: the list's second
    // element}. Other elements and entries are left out.
    const QList<SdkPlayItemInfo>& plist() const { return plist_; }
    SDK_MAP_RECORD(info, SdkMediaInfo, "info")

private:
    QList<SdkPlayItemInfo> plist_;
};

// The progress of a running scrape.
class SdkScrapeDetail : public SdkObject {
public:
    using SdkObject::SdkObject;

    SDK_INT(progress, "progress")
    SDK_STRING(currentFile, "currentFile")
    SDK_INT(index, "index")
    SDK_INT(total, "total")
};

// A media library source folder and how its scrape is going.
class SdkScrapeListData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkScrapeListData> getScrapeListList(const Json& list);

    SDK_INT(taskId, "task_id")
    SDK_STRING(name, "name")
    SDK_STRING(absolute_path, "absolute_path")
    SDK_INT(status, "status") // 0 waiting or 1 running; anything else is done
    SDK_STRING(storageType, "storage_type") // "local" or "Mobile139"
    SDK_STRING(storageUser, "storage_user") // the cloud drive's account, for cloud sources
    SDK_INT(video_count, "video_count")
    SDK_INT(scrape_count, "scrape_count")
    SDK_MAP_RECORD(detail, SdkScrapeDetail, "detail")
};

// The answer of starting a scrape.
class SdkStartScrapeData : public SdkObject {
public:
    using SdkObject::SdkObject;
};

// One tag of the whole library.
class SdkContentTagListData : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkContentTagListData> getTagList(const Json& list);

    SDK_INT(id, "id")
    SDK_STRING(name, "name")
    SDK_INT(type, "type")   // 1 a content tag; picture-quality tags have other values
    SDK_INT(count, "count") // entries carrying the tag
};

// A cloud drive bound to the device, as a possible source of the media library.
class SdkPosterPanList : public SdkObject {
public:
    using SdkObject::SdkObject;

    // The map elements of `list`, in order.
    static QList<SdkPosterPanList> getPanList(const Json& list);

    SDK_STRING(panType, "panType") // "mobile139" in lower case for the 139 cloud drive
};
