/*
 * Registers the account routes on the device. The handlers for login and the user record keep a
 * reference to the device and ask it for the record at each request, so they must not outlive it.
 * A sign-in passes the body check, then the credential check, and leaves with the record and two
 * cookies.
 */
#include "tests/support/fake_device/user_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/fake_device.h"

namespace {

using Json = nlohmann::ordered_json;

// The session cookies of a sign-in answer, with attributes after the value as a real server
// writes them.
DeviceAnswer withSessionCookies(DeviceAnswer answer, const FakeDeviceOptions& options)
{
    answer.withHeader("Set-Cookie", "sessionid=" + options.sessionId.toStdString() + "; Path=/; HttpOnly");
    answer.withHeader("Set-Cookie", "serial=" + options.serial.toStdString() + "; Path=/; HttpOnly");
    return answer;
}

// Without a configured password hash, sign-in succeeds with whatever name and password are sent.
bool credentialsAccepted(const Json& body, const FakeDeviceOptions& options)
{
    if (options.passwordMd5.isEmpty()) {
        return true;
    }
    // An absent or non-text field reads as empty. For pwd_md5 that cannot match, since the
    // configured hash is not empty here.
    const auto text = [&body](const char* key) {
        const auto found = body.find(key);
        return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    return text("name") == options.userName.toStdString() && text("pwd_md5") == options.passwordMd5.toStdString();
}

} // namespace

namespace UserEndpoints {

void addTo(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/isHomeNas")),
        [](const DeviceRequest&) { return DeviceEnvelope::success(true); });

    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/user/getInfo")),
        [&device](const DeviceRequest&) { return DeviceEnvelope::success(device.userRecord()); });

    device.addRoute(
        HttpMethod::post, PathPattern::exact(FakeDevice::apiPath("/user/login")),
        [&device](const DeviceRequest& request) {
            const auto body = request.request.jsonBody();
            // A body that is not a JSON object is a parameter error, told apart from wrong
            // credentials; the check also lets credentialsAccepted() search by key.
            if (!body.has_value() || !body->is_object()) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            if (!credentialsAccepted(*body, device.options())) {
                return DeviceEnvelope::failure(DeviceCodes::userPwdInvalid);
            }
            return withSessionCookies(DeviceEnvelope::success(device.userRecord()), device.options());
        },
        RouteOptions{.access = RouteAccess::open});
}

} // namespace UserEndpoints
