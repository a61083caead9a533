/*
 * Connects the SMB, Time Machine and DLNA paths to one SharingState, which is first given the
 * device's free space and a folder check. Status requests wrap the state's JSON in a success
 * envelope, while changes return an Outcome that answerOf turns into one. The handlers share
 * ownership of the state, so state() shows what requests have changed.
 */
#include "tests/support/fake_device/sharing_endpoints.h"

#include "tests/support/fake_device/fake_device.h"

#include <QDir>
#include <QFileInfo>

namespace {

using Json = nlohmann::ordered_json;

// Only the body is filled in, so a refusal shows in the envelope's success flag and code.
DeviceAnswer answerOf(const SharingState::Outcome& outcome)
{
    DeviceAnswer answer;
    answer.body = DeviceEnvelope::text(DeviceEnvelope::make(outcome.ok, outcome.code, outcome.data));
    return answer;
}

} // namespace

// The user "U1000" gets the administrator role, which starting and stopping SMB require.
SharingEndpoints::SharingEndpoints(FakeDevice& device)
    : state_(std::make_shared<SharingState>(device.options().uname.toStdString(),
          device.options().uname == QStringLiteral("U1000"), "127.0.0.1"))
{
    const auto record = device.userRecord();
    // A missing key reads as null and leaves the free space at 0, so a quota of "1" or more is
    // then refused. The factor turns mebibytes into bytes: 2 becomes 2,097,152.
    if (record.value("diskfree_mbytes", Json()).is_number_integer()) {
        state_->setFreeBytes(record["diskfree_mbytes"].get<std::int64_t>() * 1'048'576);
    }
    const QString root = device.rootPath();
    state_->setFolderCheck([root](const std::string& path) {
        // The leading slash is cut because filePath returns an absolute path unchanged, which
        // would check "/Photos" outside the root. "/" becomes empty and stands for the root
        // itself.
        return QFileInfo(QDir(root).filePath(QString::fromStdString(path).mid(1))).isDir();
    });

    const std::shared_ptr<SharingState> state = state_;
    const auto route = [&device](HttpMethod method, const char* path, std::function<DeviceAnswer(const DeviceRequest&)> handler) {
        device.addRoute(method, PathPattern::exact(FakeDevice::apiPath(path)), std::move(handler));
    };
    const auto body = [](const DeviceRequest& request) { return request.request.jsonBody(); };

    route(HttpMethod::get, "/filesvr/getSambaStatus", [state](const DeviceRequest&) { return DeviceEnvelope::success(state->sambaStatus()); });
    route(HttpMethod::get, "/filesvr/startSambaService", [state](const DeviceRequest&) { return answerOf(state->startSamba()); });
    route(HttpMethod::get, "/filesvr/stopSambaService", [state](const DeviceRequest&) { return answerOf(state->stopSamba()); });
    route(HttpMethod::post, "/filesvr/addSambaAccount", [state, body](const DeviceRequest& r) { return answerOf(state->addSambaAccount(body(r))); });
    route(HttpMethod::post, "/filesvr/updateSambaPassword",
        [state, body](const DeviceRequest& r) { return answerOf(state->updateSambaPassword(body(r))); });
    route(HttpMethod::get, "/filesvr/delSambaAccount", [state](const DeviceRequest&) { return answerOf(state->deleteSambaAccount()); });

    route(HttpMethod::get, "/timemachine/getOperation", [state](const DeviceRequest&) { return DeviceEnvelope::success(state->timeMachine()); });
    route(HttpMethod::post, "/timemachine/operation", [state, body](const DeviceRequest& r) { return answerOf(state->setTimeMachine(body(r))); });

    route(HttpMethod::get, "/dlna/getInfo", [state](const DeviceRequest&) { return DeviceEnvelope::success(state->dlna()); });
    route(HttpMethod::post, "/dlna/start", [state](const DeviceRequest&) { return answerOf(state->setDlnaRunning(true)); });
    route(HttpMethod::post, "/dlna/stop", [state](const DeviceRequest&) { return answerOf(state->setDlnaRunning(false)); });
    route(HttpMethod::post, "/dlna/addPaths", [state, body](const DeviceRequest& r) { return answerOf(state->addDlnaPaths(body(r))); });
    route(HttpMethod::post, "/dlna/removePaths", [state, body](const DeviceRequest& r) { return answerOf(state->removeDlnaPaths(body(r))); });
}
