#pragma once

#include "nas_sdk/api/media/nas_play_failure.h"
#include "nas_sdk/struct/sdk_media_records.h"
#include "nas_sdk/struct/sdk_response.h"
#include "nas_sdk/util/result.h"

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QString>

#include <chrono>

// The device's streaming service ("/media/play/"): which qualities a video can play in, and
// ending its transcoding. Item paths come from PlayableItem (playInfoPath(), stopPath()).
class NasMedia {
public:
    NasMedia() = delete;

    // The play information of the item at `playInfoPath` ("U1000/Movies/a.mp4/index.list").
    // The answer has no envelope: its whole body is the record. A transport failure gives the
    // record of the client's failed envelope, with no qualities; an answer whose qualities
    // cannot be read, or a path with "." or ".." parts, gives a failure.
    static QCoro::Task<Result<SdkPlayInfo, NasPlayFailure>> getPlayInfo(QString playInfoPath);

    // Releases the transcoding of the item at `stopPath` ("U1000/Movies/a.mp4/index.stop").
    // The answer is taken as bytes: `status` is true exactly for HTTP 200, `msg` is "" and
    // `data` the body. A transport failure, or a path with "." or ".." parts, gives a failure.
    static QCoro::Task<Result<SdkResponse<QByteArray>, NasPlayFailure>> stop(QString stopPath);

    // The stream check: HEAD "/media/play/" + uname + "/" + absolutePath (a path that begins
    // with "/", hence "//" after the user) with `caps` demin10X and `ffmode` 3. Gives the HTTP
    // status; a failure when no answer came (nothing moved for `silenceBound`, or the request
    // failed on the way) or when the path has "." or ".." parts.
    static QCoro::Task<Result<int, NasPlayFailure>> checkStream(QString uname, QString absolutePath,
        std::chrono::milliseconds silenceBound);
};
