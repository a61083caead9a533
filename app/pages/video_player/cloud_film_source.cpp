/*
 * Asks the device for a cloud file's address and sorts its reply into the four kinds of Answer;
 * url is filled in only for Kind::address.
 */
#include "app/pages/video_player/cloud_film_source.h"

#include "nas_sdk/api/cloud/nas_cloud.h"

#include <memory>

namespace {

class DeviceCloudFilmSource final : public CloudFilmSource {
public:
    QCoro::Task<Answer> address(QString fsId) override
    {
        auto asking = NasCloud::getFileInfo(fsId);
        const auto answer = co_await std::move(asking);
        if (!answer.status) {
            // Only these two messages count as an expired sign-in; any other refusal becomes
            // failed.
            const bool expired = answer.msg == QLatin1String("INVALID_THIRD_PARTY_ACCESS")
                || answer.msg == QLatin1String("MSG_PAN_NEED_LOGIN");
            co_return Answer {expired ? Answer::Kind::loginExpired : Answer::Kind::failed, QUrl()};
        }
        const QUrl url(answer.data.presentURL());
        if (url.isEmpty()) {
            co_return Answer {Answer::Kind::noAddress, QUrl()};
        }
        co_return Answer {Answer::Kind::address, url};
    }
};

} // namespace

std::shared_ptr<CloudFilmSource> CloudFilmSource::device()
{
    return std::make_shared<DeviceCloudFilmSource>();
}
