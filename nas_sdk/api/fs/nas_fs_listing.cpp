// Listing a folder and a file's details.
#include "nas_sdk/api/fs/es_file_type.h"
#include "nas_sdk/api/fs/fs_json.h"
#include "nas_sdk/api/fs/fs_path.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

QCoro::Task<SdkResponse<QList<SdkFileItem>>> NasFS::fileGet(QString path, qint64 size, qint64 page,
    std::optional<QString> uname)
{
    const QString base = QStringLiteral("/fs/file");
    const bool ofUser = uname && !uname->isEmpty();
    const QString requestPath
        = ofUser ? FsPath::below(FsPath::join(base, uname) + QLatin1Char('/'), path) : FsPath::join(base, path);
    Json query {{"page", page}, {"size", size}, {"ftype", FsJson::text(esFileTypeValue(ESFileType::all))}};
    return NasHttp::get(requestPath, std::move(query), SdkMappers::recordList<SdkFileItem>);
}

QCoro::Task<SdkResponse<SdkSearchFileItem>> NasFS::fileInfo(QString path, std::optional<QString> uname)
{
    const QString requestPath = FsPath::below(FsPath::join(QStringLiteral("/fs/finfo"), uname), path);
    Json query {{"uname", FsJson::textOrNull(uname)}};
    return NasHttp::get(requestPath, std::move(query), SdkMappers::record<SdkSearchFileItem>);
}
