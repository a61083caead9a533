// Creating, renaming, copying, moving, deleting and unpacking, the whole-folder variants with
// exclusions, and the existence check.
#include "nas_sdk/api/fs/fs_json.h"
#include "nas_sdk/api/fs/nas_fs.h"
#include "nas_sdk/network/nas_http.h"
#include "nas_sdk/struct/sdk_mappers.h"

using FsJson::text;
using FsJson::textList;

namespace {

// With no option given the key is left out of the body altogether, rather than sent as null.
// Callers add it last, and since Json is an ordered_json, it also comes last in the body.
void putDuplicationOp(NasFS::Json& body, const std::optional<FileOperation>& duplicationOp)
{
    if (duplicationOp) {
        body["duplication_op"] = text(fileOperationValue(*duplicationOp));
    }
}

} // namespace

// Like the other calls here this is no coroutine: it builds the body from its arguments and hands
// back the task of NasHttp::post, so its parameters are gone once it returns and the body has to
// be moved into the call.
QCoro::Task<SdkDummyResponse> NasFS::createDir(QString path)
{
    Json body {{"path", text(path)}};
    return NasHttp::post(QStringLiteral("/fs/mkdir"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkDummyResponse> NasFS::rename(QString path, QString newName)
{
    Json body {{"path", text(path)}, {"new_name", text(newName)}};
    return NasHttp::post(QStringLiteral("/fs/rename"), Json::object(), std::move(body), SdkMappers::text);
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::copy(QString dstDir, QStringList pathL,
    std::optional<FileOperation> duplicationOp, std::optional<QString> srcUname)
{
    // Begins as an empty object and not as a brace list because the optional src_uname goes in
    // first. With both options given the keys run src_uname, dst_dir, pathL, duplication_op.
    Json body = Json::object();
    if (srcUname) {
        body["src_uname"] = text(*srcUname);
    }
    body["dst_dir"] = text(dstDir);
    body["pathL"] = textList(pathL);
    putDuplicationOp(body, duplicationOp);
    return NasHttp::post(QStringLiteral("/fs/cp"), Json::object(), std::move(body), SdkMappers::record<SdkMsgDetail>);
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::move(QString dstDir, QStringList pathL,
    std::optional<FileOperation> duplicationOp)
{
    Json body {{"dst_dir", text(dstDir)}, {"pathL", textList(pathL)}};
    putDuplicationOp(body, duplicationOp);
    return NasHttp::post(QStringLiteral("/fs/mv"), Json::object(), std::move(body), SdkMappers::record<SdkMsgDetail>);
}

QCoro::Task<SdkResponse<SdkMsgDetail>> NasFS::remove(QStringList pathL)
{
    // force is fixed at 0 and callers have no way to set it.
    Json body {{"pathL", textList(pathL)}, {"force", 0}};
    return NasHttp::post(QStringLiteral("/fs/rm"), Json::object(), std::move(body), SdkMappers::record<SdkMsgDetail>);
}

QCoro::Task<SdkResponse<SdkHandleDirWithExclude>> NasFS::handleDirWithExclude(ExcludeAction action, QString dir,
    QStringList excludeL, std::optional<QString> dstDir, std::optional<FileOperation> duplicationOp)
{
    // dst_dir is put in even when there is no target, as null, whereas duplication_op is absent
    // when not given. A delete without a target therefore carries "dst_dir": null.
    Json body {{"action", text(toString(action))}, {"dir", text(dir)}, {"excludeL", textList(excludeL)},
        {"dst_dir", FsJson::textOrNull(dstDir)}};
    putDuplicationOp(body, duplicationOp);
    return NasHttp::post(QStringLiteral("/fs/handleDirWithExclude"), Json::object(), std::move(body),
        SdkMappers::record<SdkHandleDirWithExclude>);
}

QCoro::Task<SdkResponse<SdkFileListWidthExclude>> NasFS::getFileListWithExclude(QString dir, QStringList excludeL)
{
    Json body {{"dir", text(dir)}, {"excludeL", textList(excludeL)}, {"count_only", true}};
    return NasHttp::post(QStringLiteral("/fs/getFileListWithExclude"), Json::object(), std::move(body),
        SdkMappers::record<SdkFileListWidthExclude>);
}

QCoro::Task<SdkResponse<SdkTaskCreate>> NasFS::decompress(QString path, QString dstDir, std::optional<QString> pwd)
{
    Json body {{"path", text(path)}, {"dst_dir", text(dstDir)}};
    // The test is for a given password, not for a non-empty one: an empty string still puts passwd
    // into the body, and nullopt leaves the key out.
    if (pwd) {
        body["passwd"] = text(*pwd);
    }
    return NasHttp::post(QStringLiteral("/fs/unzip"), Json::object(), std::move(body), SdkMappers::record<SdkTaskCreate>);
}

QCoro::Task<SdkResponse<SdkFileListExist>> NasFS::fileListExist(QStringList fileL)
{
    // A brace list whose elements are all pairs starting with a string becomes a JSON object, so
    // this one pair gives {"fileL": [...]} and not an array.
    Json body {{"fileL", textList(fileL)}};
    return NasHttp::post(QStringLiteral("/fs/fileListExist"), Json::object(), std::move(body),
        SdkMappers::record<SdkFileListExist>);
}
