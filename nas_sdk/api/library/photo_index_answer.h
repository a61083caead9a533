#pragma once

#include "nas_sdk/network/nas_option.h"
#include "nas_sdk/struct/sdk_photo_remote.h"
#include "nas_sdk/struct/sdk_response.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The reading of the compact photo index answer ("/dcim/getAlbumSlimAll") into its records.
// The answer holds the whole collection, so its records are built on a pool thread.
namespace PhotoIndexAnswer {

using Json = nlohmann::ordered_json;
using Response = SdkResponse<QList<SdkPhotoRemote>>;

// An answer read as the envelope with the index's expansion as its mapper.
struct Reading {
    Response response;
    // Why the answer could not be read; the response is then a failed one.
    std::optional<QString> formatError;
};

// Reads the body on the calling thread; logs nothing, so that it may run on any thread. An
// envelope or index that cannot be read gives status false, msg NasHttp::dataFormatErrorCode
// and no records.
Reading read(Json body);

// The same from the answer's bytes (PhotoIndexBytes): the index is decoded without a JSON tree
// of its lists. Bytes that are no JSON object are read as the shared client reads any body.
Reading readBytes(const QByteArray& contentType, const QByteArray& bytes);

// The shared client's reader of the answer's bytes (NasOption::bytesReader): its data is the
// Reading that readBytes() gives, made in the same pass as the envelope.
std::optional<BytesReading> readerOf(const QByteArray& bytes);

// read() on a pool thread, awaited on the calling worker, which logs a format error.
QCoro::Task<Response> readInBackground(Json body);

} // namespace PhotoIndexAnswer
