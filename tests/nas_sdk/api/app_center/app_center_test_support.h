/*
 * Lets a test choose what the fake device answers under "/orvanas/thirdApp" and change it between
 * calls. SetUp() installs one handler for GET and POST and logs in a user with the device's own
 * session and serial. The handler reads the current answer on each request, so answerWith() takes
 * effect without adding a route again. Test and handler share that answer through a mutex-guarded
 * block.
 */
#pragma once

// The fixture of the app-centre tests: the network test fixture with the "/thirdApp" endpoints
// of the fake device answering what a test asks for.
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/app_center/nas_app_download.h"
#include "nas_sdk/api/app_center/nas_app_install.h"
#include "nas_sdk/api/app_center/nas_app_start.h"
#include "nas_sdk/api/app_center/nas_get_app_list.h"

#include <memory>
#include <mutex>

namespace app_center_test {

using network_test::Json;

class AppCenterTest : public network_test::NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        // The handler holds its own shared_ptr instead of `this`. answer_ is destroyed before the
        // base fixture, so a handler still registered at that point keeps valid state.
        const RouteHandler handler = [answer = answer_](const DeviceRequest&) {
            const std::lock_guard lock(answer->mutex);
            return answer->answer;
        };
        for (const HttpMethod method : {HttpMethod::get, HttpMethod::post}) {
            device.addRoute(method, PathPattern::under("/orvanas/thirdApp"), handler);
        }
        login(userOf(device.options().sessionId, device.options().serial));
    }

    // What the "/thirdApp" endpoints answer from now on.
    void answerWith(DeviceAnswer deviceAnswer)
    {
        const std::lock_guard lock(answer_->mutex);
        answer_->answer = std::move(deviceAnswer);
    }
    void answerWithBody(int status, const std::string& body, const std::string& contentType = "application/json")
    {
        DeviceAnswer deviceAnswer;
        deviceAnswer.status = status;
        deviceAnswer.body = body;
        deviceAnswer.contentType = contentType;
        answerWith(std::move(deviceAnswer));
    }

    template <class T>
    static bool isA(const std::shared_ptr<const AuthErrors>& error)
    {
        // True for T and for types derived from it; a null error gives false.
        return std::dynamic_pointer_cast<const T>(error) != nullptr;
    }

private:
    struct SharedAnswer {
        std::mutex mutex;
        // Until a test sets something else, the endpoints report success with an empty map.
        DeviceAnswer answer = DeviceEnvelope::success(Json::object());
    };
    std::shared_ptr<SharedAnswer> answer_ = std::make_shared<SharedAnswer>();
};

} // namespace app_center_test
