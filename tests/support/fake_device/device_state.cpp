/*
 * Keeps the simulated device's settings and power state in memory and builds JSON answers from
 * them. Setters, reads and power changes that touch this state take mutex_, and the helpers ending
 * in Locked expect the caller to hold it already. Time comes from the given clock: no timer runs,
 * so a restart is merely a due time that the next look at uptime or availability settles. Typed
 * commands are split into words and passed on to the same public setters that code can call
 * directly.
 */
#include "tests/support/fake_device/device_state.h"

#include "tests/support/fake_device/device_clock.h"

#include <cmath>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// A figure that swings around `middle` by `swing` with a period of `periodSeconds` on the clock.
double drifting(std::int64_t nowMs, double middle, double swing, double periodSeconds)
{
    // Phase 0 falls on clock time 0, where the result is exactly the middle. With middle 82, swing
    // 12 and period 47 the peak of 94.0 comes after 11.75 seconds, a quarter of the period. The
    // result is rounded to one decimal.
    constexpr double pi = 3.14159265358979323846;
    const double phase = 2 * pi * (static_cast<double>(nowMs) / 1000.0) / periodSeconds;
    return std::round((middle + swing * std::sin(phase)) * 10.0) / 10.0;
}

// The type follows from the name alone, and the link figures follow from the carrier flag. An
// empty address also empties the mask, so a port without an address reports neither.
Json port(const std::string& name, int index, const std::string& address, const std::string& mac, bool carrier)
{
    return Json {{"name", name}, {"type", name == "bond0" ? "bond" : (name == "wlan0" ? "wireless" : "ethernet")},
        {"connection", "DHCP"}, {"index", index}, {"ipv4_addr", address}, {"ipv4_mask", address.empty() ? "" : "255.0.0.0"},
        {"mac_addr", mac}, {"dnsL", Json::array({"127.0.0.1"})}, {"carrier", carrier ? 1 : 0},
        {"speed", carrier ? 1000 : -1}, {"duplex", carrier ? "full" : "half"}, {"mtu", "1500"},
        {"tx_speed", carrier ? 81'920 : 0}, {"rx_speed", carrier ? 163'840 : 0}};
}

std::vector<std::string> wordsOf(std::string_view line)
{
    std::vector<std::string> words;
    std::istringstream stream {std::string(line)};
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

std::optional<int> numberOf(const std::string& word)
{
    // std::stoi stops at the first character that doesn't fit, so "5x" parses as 5 with one
    // character used; comparing that with the word's length rejects it. Words without a number and
    // values too large for int throw, and end as no value too.
    try {
        std::size_t used = 0;
        const int value = std::stoi(word, &used);
        return used == word.size() ? std::optional<int>(value) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

// Taking the boot time from the clock makes the running time begin at firstUptimeSeconds, whatever
// the clock shows by then. The clock is kept by reference and must outlive this object. In the
// disk rows the last three values are rotation, status and external, so slot 2 starts out with a
// warning.
DeviceState::DeviceState(const DeviceClock& clock, std::string model, std::string serial)
    : clock_(clock)
    , model_(std::move(model))
    , serial_(std::move(serial))
    , bootMs_(clock.nowMs())
    , disks_ {
          {1, "Fake HDD 4TB", "FAKEDISK0001", 4'000'787'030'016, 7200, 0, false},
          {2, "Fake SSD 1TB", "FAKEDISK0002", 1'000'204'886'016, 0, 3, false},
          {3, "Fake External 2TB", "FAKEDISK0003", 2'000'398'934'016, 5400, 0, true},
      }
{
}

void DeviceState::setModel(std::string model)
{
    const std::lock_guard lock(mutex_);
    model_ = std::move(model);
}

std::string DeviceState::model() const
{
    const std::lock_guard lock(mutex_);
    return model_;
}

std::int64_t DeviceState::uptimeSecondsLocked() const
{
    // A restart that has come due must be settled first, since it replaces both values used in the
    // sum below. The caller holds mutex_.
    comeBackLocked();
    return bootUptimeSeconds_ + (clock_.nowMs() - bootMs_) / 1000;
}

void DeviceState::comeBackLocked() const
{
    // Changes mutable members from const reads, so mutex_ must be held. The boot time becomes the
    // moment the restart was due, not the moment someone looked: due at 120,000 and first read at
    // 125,000, the running time is 5 seconds.
    if (backAtMs_.has_value() && clock_.nowMs() >= *backAtMs_) {
        bootMs_ = *backAtMs_;
        bootUptimeSeconds_ = 0;
        backAtMs_.reset();
    }
}

Json DeviceState::systemStatus() const
{
    const std::lock_guard lock(mutex_);
    const std::int64_t uptime = uptimeSecondsLocked();
    const std::int64_t days = uptime / 86'400;
    const std::int64_t hours = uptime % 86'400 / 3'600;
    // The parts are not padded with zeros: the first running time of 273,900 seconds gives 3 days,
    // 4 hours and 5 minutes, written as "3 days 4:5".
    const std::int64_t minutes = uptime % 3'600 / 60;
    return Json {{"nas_sn", serial_}, {"admin_phone", ""}, {"admin_email", "admin@example.com"}, {"admin_username", "tester"},
        {"nas_model", model_}, {"status", 5}, {"firmware_version", "2.4.1"}, {"version", "V2.4.1.20261201"}, {"slot_num", 2},
        {"slot_used_num", 2}, {"nas_registered", true}, {"register_time", "2025-03-14 09:26:53"},
        {"firmware_version_no", "241"}, {"isVPS", false},
        {"uptime", std::to_string(days) + " days " + std::to_string(hours) + ":" + std::to_string(minutes)}, {"isLogined", true},
        {"uptime_total_seconds", uptime}};
}

Json DeviceState::performance() const
{
    // Needs no lock, as it reads nothing but the clock. The figures follow clock time rather than
    // running time, so a restart does not reset them, and a frozen clock gives the same figures on
    // each call.
    const std::int64_t now = clock_.nowMs();
    return Json {{"cpu_percent_idle", drifting(now, 82.0, 12.0, 47.0)}, {"cpu_temperature", drifting(now, 48.0, 6.0, 113.0)},
        {"mem_percent_util", drifting(now, 37.0, 4.0, 301.0)}, {"disk_percent_util", drifting(now, 12.0, 10.0, 29.0)},
        {"disk_temperature", drifting(now, 39.0, 3.0, 181.0)}};
}

Json DeviceState::hardware() const
{
    // The device names each fact in both languages.
    const Json english = Json::array({Json::array({"Model name", "Fake ARM Cortex-A55"}), Json::array({"CPU max MHz", "1800"}),
        Json::array({"CPU(s)", "4"})});
    const Json chinese = Json::array({Json::array({"型号", "Fake ARM Cortex-A55"}), Json::array({"最大频率", "1800"}),
        Json::array({"物理核数", "4"})});
    return Json {{"list",
        Json::array({Json::array({"CPU", english}), Json::array({"处理器", chinese}), Json::array({"Memory", "4 GB LPDDR4"}),
            Json::array({"内存", "4 GB LPDDR4"})})}};
}

Json DeviceState::unitStatus() const
{
    const std::lock_guard lock(mutex_);
    return Json {{"light", light_}, {"disk_sleep", diskSleep_}, {"total_standby_time", "Disks asleep 37 h in all"}};
}

Json DeviceState::fanSpeed() const
{
    const std::lock_guard lock(mutex_);
    return Json {{"speed", fanSpeed_}};
}

Json DeviceState::diskList() const
{
    const std::lock_guard lock(mutex_);
    Json valid = Json::array();
    for (const Disk& disk : disks_) {
        valid.push_back(Json {{"name", "disk" + std::to_string(disk.slot)}, {"slot", disk.slot}, {"serial", disk.serial},
            {"model", disk.model}, {"rotation", disk.rotation}, {"datatype", disk.external ? "external" : "internal"},
            {"status", disk.status}, {"size", disk.sizeBytes}});
    }
    // The used figure is derived, so it and the free figure add up to the total. These totals are
    // set separately from the disks above and are not the sum of their sizes.
    return Json {{"validDiskL", std::move(valid)}, {"newDiskL", Json::array()}, {"raidType", "DFS"},
        {"disksize_mbytes", diskSizeMbytes_}, {"diskfree_mbytes", diskFreeMbytes_},
        {"used_mbytes", diskSizeMbytes_ - diskFreeMbytes_}};
}

Json DeviceState::networkConfig() const
{
    const std::lock_guard lock(mutex_);
    // Bonding moves the wired address from eth0 to bond0, while eth0 keeps its carrier. Wi-Fi has
    // an address of its own and is independent of bonding.
    Json config {{"eth0", port("eth0", 1, bonded_ ? "" : "127.0.0.1", "02:00:00:00:00:01", true)},
        {"eth1", port("eth1", 2, "", "02:00:00:00:00:02", false)},
        {"bond0", port("bond0", -1, bonded_ ? "127.0.0.1" : "", "02:00:00:00:00:03", bonded_)},
        {"wlan0", port("wlan0", 3, wifi_ ? "127.0.0.2" : "", "02:00:00:00:00:04", wifi_)}};
    return config;
}

void DeviceState::setUnits(std::optional<std::int64_t> light, std::optional<std::int64_t> diskSleep)
{
    const std::lock_guard lock(mutex_);
    if (light.has_value()) {
        light_ = *light;
    }
    if (diskSleep.has_value()) {
        diskSleep_ = *diskSleep;
    }
}

void DeviceState::setFanSpeed(std::int64_t speed)
{
    const std::lock_guard lock(mutex_);
    fanSpeed_ = speed;
}

bool DeviceState::setDiskStatus(int slot, int status)
{
    const std::lock_guard lock(mutex_);
    // Matches the slot number, not the position in the list. The status is stored as given,
    // without a check against the known codes.
    for (Disk& disk : disks_) {
        if (disk.slot == slot) {
            disk.status = status;
            return true;
        }
    }
    return false;
}

void DeviceState::setDiskTotals(std::int64_t sizeMbytes, std::int64_t freeMbytes)
{
    const std::lock_guard lock(mutex_);
    diskSizeMbytes_ = sizeMbytes;
    diskFreeMbytes_ = freeMbytes;
}

void DeviceState::setWifi(bool connected)
{
    const std::lock_guard lock(mutex_);
    wifi_ = connected;
}

void DeviceState::setBonded(bool bonded)
{
    const std::lock_guard lock(mutex_);
    bonded_ = bonded;
}

void DeviceState::restart()
{
    const std::lock_guard lock(mutex_);
    // Records only when the device returns; settings and disks stay as they are. At clock time
    // 5,000 the return is due at 25,000, and another restart before then pushes it back.
    backAtMs_ = clock_.nowMs() + restartTime.count();
}

void DeviceState::shutDown()
{
    const std::lock_guard lock(mutex_);
    off_ = true;
    // A pending restart is dropped, or the device would still count as away after powerOn() until
    // that time had passed.
    backAtMs_.reset();
}

bool DeviceState::powerOn()
{
    const std::lock_guard lock(mutex_);
    // Refusing here keeps a stray power-on from resetting the running time of a device that is up,
    // or from cutting a restart short.
    if (!off_) {
        return false;
    }
    off_ = false;
    bootMs_ = clock_.nowMs();
    bootUptimeSeconds_ = 0;
    return true;
}

bool DeviceState::isOff() const
{
    const std::lock_guard lock(mutex_);
    return off_;
}

bool DeviceState::isAway() const
{
    const std::lock_guard lock(mutex_);
    // Settles a restart that has come due, so the value tested below is present only while the
    // device is still restarting.
    comeBackLocked();
    return off_ || backAtMs_.has_value();
}

std::string DeviceState::helpText()
{
    return "device: type \"power on\" after a shutdown, \"disk SLOT status CODE\" (0 normal, 3 warning, 5 critical),"
           " \"network wifi on|off\", \"network bond on|off\", \"device model NAME\"";
}

std::string DeviceState::command(std::string_view line)
{
    // No lock is taken here: the methods called below each take mutex_, which is not recursive, so
    // holding it would deadlock.
    const std::vector<std::string> words = wordsOf(line);
    if (words.empty()) {
        return {};
    }
    if (words.size() == 2 && words[0] == "power" && words[1] == "on") {
        return powerOn() ? "device powered on (running time 0)" : "device: it is not off";
    }
    if (words[0] == "disk" && words.size() == 4 && words[2] == "status") {
        const auto slot = numberOf(words[1]);
        const auto status = numberOf(words[3]);
        // The disk is touched only when both words are whole numbers. A bad number and an unknown
        // slot share the reply below.
        if (slot && status && setDiskStatus(*slot, *status)) {
            return "disk " + words[1] + " status " + words[3];
        }
        return "disk: no disk in slot " + words[1] + " (or not a code)";
    }
    // A third word other than "on" or "off" fails this test and ends in the empty reply, while an
    // unknown second word gets the help text.
    if (words[0] == "network" && words.size() == 3 && (words[2] == "on" || words[2] == "off")) {
        const bool on = words[2] == "on";
        if (words[1] == "wifi") {
            setWifi(on);
        } else if (words[1] == "bond") {
            setBonded(on);
        } else {
            return helpText();
        }
        return "network " + words[1] + " " + words[2];
    }
    if (words[0] == "device" && words.size() >= 3 && words[1] == "model") {
        // Skips the five letters of "model" and one separator, then takes the rest of the raw line
        // so that spaces inside a name survive: "device model Dravik 2" is cut at 13 and gives
        // "Dravik 2". At least three words are present, so the cut lies within the line.
        const std::size_t at = line.find("model") + 6;
        setModel(std::string(line.substr(at)));
        return "device model " + model();
    }
    // Reached by other lines starting with "device", which makes "device help" work without a case
    // of its own.
    if (words[0] == "device") {
        return helpText();
    }
    return {};
}
