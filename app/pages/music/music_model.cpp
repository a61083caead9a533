#include "app/pages/music/music_model.h"

#include "app/pages/video_player/stream_address.h"

#include "nas_sdk/struct/sdk_file_records.h"
#include "nas_sdk/struct/sdk_sync_records.h"

#include <optional>

namespace {

struct Source {
    QString name;
    QString uname;
    QString absolutePath;
};

template <class T>
std::optional<Source> fileSource(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<T>()) {
        return std::nullopt;
    }
    const T item = value.value<T>();
    return Source {item.fileName(), item.uname(), item.absolutePath()};
}

std::optional<Source> sourceOf(const QVariant& value, const StreamSession& session)
{
    for (const auto& read : {fileSource<SdkFileItem>, fileSource<SdkSearchFileItem>, fileSource<SdkRecycleAllItem>,
             fileSource<SdkShareListItem>, fileSource<SdkShortcutItem>}) {
        if (std::optional<Source> source = read(value)) {
            return source;
        }
    }
    if (value.metaType() == QMetaType::fromType<SdkWxMsgListItem>()) {
        const SdkWxMsgData body = value.value<SdkWxMsgListItem>().data();
        return Source {body.getString("file_name"), session.uname, body.getString("absolute_path")};
    }
    return std::nullopt;
}

} // namespace

QList<MusicModel> MusicModel::fromRecords(const QVariantList& records, const StreamSession& session)
{
    QList<MusicModel> models;
    for (const QVariant& record : records) {
        const std::optional<Source> source = sourceOf(record, session);
        if (!source.has_value()) {
            continue;
        }
        // An address that cannot be built stays empty: the player refuses it and skips on.
        const std::optional<QUrl> url = StreamAddress::variant(session, source->uname, source->absolutePath, QString());
        models.append(MusicModel {source->name, url.value_or(QUrl())});
    }
    return models;
}
