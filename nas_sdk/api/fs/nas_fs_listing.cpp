// Listing a folder and a file's details.
#include "nas_sdk/api/fs/es_file_type.h"
#include "nas_sdk/api/fs/fs_json.h"
#include "nas_sdk/api/fs/fs_path.h"
#include "nas_sdk/api/fs/listing_answer.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

#include <utility>

QCoro::Task<SdkResponse<QList<SdkFileItem>>> NasFS::fileGet(QString path, qint64 size, qint64 page,
    std::optional<QString> uname)
{
    const QString base = QStringLiteral("/fs/file");
    // An empty user name counts as none, so the path then goes directly below "/fs/file".
    const bool ofUser = uname && !uname->isEmpty();
    // The user's branch ends its prefix in "/" and below keeps empty parts, so "U1000" and
    // "/Photos" give "/fs/file/U1000//Photos". The other branch normalises through join and gives
    // "/fs/file/Photos".
    const QString requestPath
        = ofUser ? FsPath::below(FsPath::join(base, uname) + QLatin1Char('/'), path) : FsPath::join(base, path);
    NasRequest request;
    request.method = "GET";
    request.path = requestPath;
    request.query = Json {{"page", page}, {"size", size}, {"ftype", FsJson::text(esFileTypeValue(ESFileType::all))}};
    // The entries are read from the answer's bytes with the envelope, on the client's pool thread.
    request.option.bytesReader = &ListingAnswer::readerOf;
    QCoro::Task<NasAnswer> sending = NasHttp::send(std::move(request));
    NasAnswer answer = co_await std::move(sending);
    // Both halves are needed: readData holds the entries when the reader took them from the bytes,
    // and otherwise they are mapped from the body's own data.
    ListingAnswer::Response listing = ListingAnswer::responseOf(std::move(answer.body), std::move(answer.readData));
    co_return listing;
}

QCoro::Task<SdkResponse<SdkSearchFileItem>> NasFS::fileInfo(QString path, std::optional<QString> uname)
{
    const QString requestPath = FsPath::below(FsPath::join(QStringLiteral("/fs/finfo"), uname), path);
    // The user name goes out twice, in the path and in the query; without one the path omits it
    // and the query holds null.
    Json query {{"uname", FsJson::textOrNull(uname)}};
    return NasHttp::get(requestPath, std::move(query), SdkMappers::record<SdkSearchFileItem>);
}
