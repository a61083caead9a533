/*
 * Serves the network configuration with changing rates, switches bonding on and off, and turns
 * typed commands into changes of the same state. The route handlers and NetworkEndpoints share one
 * NetworkMotion, so a cable pulled by setSecondCable() shows in the next configuration read and in
 * the next bonding request. The ports themselves live in the DeviceState taken from
 * DeviceStateEndpoints; NetworkMotion lays cable state and rates over what it reads there.
 */
#include "tests/support/fake_device/network_endpoints.h"

#include "tests/support/fake_device/device_codes.h"
#include "tests/support/fake_device/device_state_endpoints.h"
#include "tests/support/fake_device/fake_device.h"

#include <atomic>
#include <chrono>
#include <sstream>
#include <vector>

using Json = nlohmann::ordered_json;

struct NetworkMotion {
    std::shared_ptr<DeviceState> state;
    // Looked at on each bonding request, so a change of rights applies without adding the routes
    // again.
    std::shared_ptr<const std::atomic<bool>> administrator;
    std::atomic<bool> secondCable {true};
    std::atomic<std::int64_t> reads {0};

    bool dualPort() const { return state->model() == "Dravik 1 PRO"; }

    // Works on a local JSON value, so the overlaid link state and rates are not written back.
    // `bond0` and every port must be JSON objects, since value() throws on other types.
    Json config()
    {
        Json config = state->networkConfig();
        // Gives the count before the increment, so the first read is 0 and concurrent reads get
        // different numbers.
        const std::int64_t read = reads.fetch_add(1);
        const bool bonded = !config["bond0"].value("ipv4_addr", std::string()).empty();
        // The cable shows on eth1 only while bond0 has no address; once bonded, eth1 keeps the
        // link values that the state gives.
        if (dualPort() && !bonded) {
            Json& eth1 = config["eth1"];
            const bool plugged = secondCable.load();
            eth1["carrier"] = plugged ? 1 : 0;
            eth1["speed"] = plugged ? 1000 : -1;
            eth1["duplex"] = plugged ? "full" : "half";
        }
        // Rates of the ports with a link move on every read.
        for (auto& [name, port] : config.items()) {
            // Both rates repeat after ten reads. Read 0 gives 163840 and 81920, read 1 gives
            // 204800 and 106496; at read 4 the sending step is 12 % 10 = 2, giving 98304. A port
            // without `carrier` counts as having no link and keeps its stored rates.
            if (port.value("carrier", 0) == 1) {
                port["rx_speed"] = 163'840 + (read % 10) * 40'960;
                port["tx_speed"] = 81'920 + ((read * 3) % 10) * 8'192;
            }
        }
        return config;
    }
};

NetworkEndpoints::NetworkEndpoints(FakeDevice& device, DeviceStateEndpoints& deviceState)
    : device_(device)
    , motion_(std::make_shared<NetworkMotion>())
{
    motion_->state = deviceState.sharedState();
    motion_->administrator = deviceState.sharedAdministrator();
    // The handlers hold this pointer by value, so the shared state lives as long as any of them.
    const std::shared_ptr<NetworkMotion> motion = motion_;
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/network/getNetworkConfig2")),
        [motion](const DeviceRequest&) { return DeviceEnvelope::success(motion->config()); });
    const auto bondSwitch = [&device, motion](const char* path, bool bond) {
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath(path)), [motion, bond](const DeviceRequest&) {
            // Rights come first: without them even an impossible switch is answered with
            // permissionError.
            if (!*motion->administrator) {
                return DeviceEnvelope::failure(DeviceCodes::permissionError);
            }
            // Only switching on needs both cables. With eth1 unplugged, enabling is refused but
            // disabling still succeeds.
            if (bond && (!motion->dualPort() || !motion->secondCable.load())) {
                return DeviceEnvelope::failure(DeviceCodes::parameterInvalid);
            }
            motion->state->setBonded(bond);
            return DeviceEnvelope::success(Json::object());
        });
    };
    bondSwitch("/network/enableBondMode6", true);
    bondSwitch("/network/disableBondMode6", false);
}

NetworkEndpoints::~NetworkEndpoints() = default;

void NetworkEndpoints::setSecondCable(bool plugged)
{
    motion_->secondCable = plugged;
}

std::string NetworkEndpoints::helpText()
{
    return "network: \"cable eth1 out|in\", \"wifi on|off\", \"slow N\" (network answers after N s, 0 ends it)";
}

std::string NetworkEndpoints::command(std::string_view line)
{
    // Splitting at white space ignores extra blanks, but the word count must fit: "wifi on now"
    // has three words and falls through to the empty reply.
    std::istringstream stream {std::string(line)};
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    if (words.size() == 3 && words[0] == "cable" && words[1] == "eth1" && (words[2] == "out" || words[2] == "in")) {
        setSecondCable(words[2] == "in");
        return "eth1 cable " + words[2];
    }
    if (words.size() == 2 && words[0] == "wifi" && (words[1] == "on" || words[1] == "off")) {
        motion_->state->setWifi(words[1] == "on");
        return "wifi " + words[1];
    }
    if (words.size() == 2 && words[0] == "slow") {
        int seconds = -1;
        // stoi throws for text that is no number and for one too large for int; both end in the
        // same reply.
        try {
            seconds = std::stoi(words[1]);
        } catch (const std::exception&) {
            return "slow N wants a number of seconds";
        }
        if (seconds < 0 || seconds > 60) {
            return "slow N wants 0 to 60 seconds";
        }
        if (seconds == 0) {
            device_.behave();
            return "network answers at once";
        }
        // No use limit is set, so the delay is not used up by requests.
        device_.misbehave(PathPattern::under(FakeDevice::apiPath("/network")),
            Misbehaviour::answerAfter(std::chrono::seconds(seconds)));
        return "network answers after " + words[1] + " s";
    }
    return "";
}
