#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DeviceClock;

// The device itself as its settings pages see it: model and running time, load figures that
// drift with its clock, the hardware report, the indicator lights and disk sleep, the fan, the
// disks with their health and the network ports. A restart takes the device away for a while and
// brings it back with a running time of 0; after a shutdown it stays away until powerOn(). Safe
// to use from the server's threads and the test's thread at once.
class DeviceState {
public:
    struct Disk {
        int slot = 0;
        std::string model;
        std::string serial;
        std::int64_t sizeBytes = 0;
        int rotation = 0;      // 0: solid state
        int status = 0;        // health: 0 normal, 3 warning, 5 critical
        bool external = false;
    };

    // How long a restart keeps the device away, by its clock.
    static constexpr std::chrono::milliseconds restartTime {20'000};
    // The running time before the first restart.
    static constexpr std::int64_t firstUptimeSeconds = 3 * 86'400 + 4 * 3'600 + 5 * 60;

    DeviceState(const DeviceClock& clock, std::string model, std::string serial);

    void setModel(std::string model);
    std::string model() const;

    // Answer data of the reads.
    nlohmann::ordered_json systemStatus() const;
    nlohmann::ordered_json performance() const;
    nlohmann::ordered_json hardware() const;
    nlohmann::ordered_json unitStatus() const;
    nlohmann::ordered_json fanSpeed() const;
    nlohmann::ordered_json diskList() const;
    nlohmann::ordered_json networkConfig() const;

    // Unit changes: only the given settings change.
    void setUnits(std::optional<std::int64_t> light, std::optional<std::int64_t> diskSleep);
    void setFanSpeed(std::int64_t speed);
    // A disk's health by its slot; false when no disk sits there.
    bool setDiskStatus(int slot, int status);
    // Disk list totals in MB, as the signed-in user's record gives them.
    void setDiskTotals(std::int64_t sizeMbytes, std::int64_t freeMbytes);
    // Wi-Fi with an address, and bonded wired ports.
    void setWifi(bool connected);
    void setBonded(bool bonded);

    void restart();
    void shutDown();
    // Ends a shutdown: the device is back with a running time of 0. False when it was not off.
    bool powerOn();
    bool isOff() const;
    // The device answers nothing now (off, or restarting).
    bool isAway() const;

    // A typed command ("power on", "disk 2 status 5", "device help" ...); the reply to print,
    // or "" when the line is not one of these.
    std::string command(std::string_view line);
    static std::string helpText();

private:
    std::int64_t uptimeSecondsLocked() const;
    void comeBackLocked() const;

    const DeviceClock& clock_;
    mutable std::mutex mutex_;
    std::string model_;
    std::string serial_;
    // The clock's time of the last start and the running time it started with.
    mutable std::int64_t bootMs_ = 0;
    mutable std::int64_t bootUptimeSeconds_ = firstUptimeSeconds;
    // While restarting: when the device is back.
    mutable std::optional<std::int64_t> backAtMs_;
    bool off_ = false;
    std::int64_t light_ = 1;
    std::int64_t diskSleep_ = 30;
    std::int64_t fanSpeed_ = 0;
    std::int64_t diskSizeMbytes_ = 953'869;
    std::int64_t diskFreeMbytes_ = 900'000;
    bool wifi_ = false;
    bool bonded_ = false;
    std::vector<Disk> disks_;
};
