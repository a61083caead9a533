/*
 * Reads the device's state through asynchronous calls and publishes it in observable values. Each
 * read holds an activity ticket while it runs and takes a number for its kind; after a wait it
 * stores an answer only if the object still lives and the number is the latest. The status read
 * sets the model flags, and the network read uses the dual-port flag to choose the ports, so the
 * status should be known first. Changes to the unit settings share one sender, which starts a
 * reread on success.
 */
#include "app/pages/mine/device/device_sdk.h"

#include "nas_core/error/error_extension.h"
#include "nas_core/shell/version_utils.h"
#include "nas_core/state/controller_registry.h"
#include "nas_core/state/page_guard.h"
#include "nas_sdk/api/misc/nas_misc.h"
#include "nas_sdk/api/setting/nas_network.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/model/disk_repository.h"
#include "nas_sdk/model/strategy_model.h"
#include "nas_sdk/repository/user_repository.h"
#include "nas_sdk/util/worker_context.h"

#include <exception>

namespace {

void logFailure(const QString& what, const std::exception& error)
{
    Log::e(QStringLiteral("DeviceSdk: %1: %2").arg(what, QString::fromUtf8(error.what())));
}

// The first line of that name wins. An absent name and an empty value both give "", so a caller
// that must tell them apart asks hasLine() too.
QString valueOf(const QList<SdkHardwareLine>& lines, const QString& name)
{
    for (const SdkHardwareLine& line : lines) {
        if (line.name == name) {
            return line.value;
        }
    }
    return {};
}

bool hasLine(const QList<SdkHardwareLine>& lines, const QString& name)
{
    for (const SdkHardwareLine& line : lines) {
        if (line.name == name) {
            return true;
        }
    }
    return false;
}

} // namespace

DeviceSdk::DeviceSdk(QObject* parent)
    : QObject(parent)
{
}

std::shared_ptr<DeviceSdk> DeviceSdk::registerIn(ControllerRegistry& registry)
{
    // Looked up first: a second disk list would only load to be dropped.
    if (!registry.isRegistered<DiskRepository>()) {
        registry.put(std::make_shared<DiskRepository>());
    }
    if (auto existing = registry.find<DeviceSdk>()) {
        return existing;
    }
    // Made without a parent, so its lifetime hangs on the shared pointers alone.
    return registry.put(std::make_shared<DeviceSdk>());
}

void DeviceSdk::onInit() { QCoro::connect(load(), this, [] { }); }

QCoro::Task<> DeviceSdk::load()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    try {
        // Without a signed-in user the list is skipped, but the status below is still asked for.
        if (const auto users = UserRepository::instance(); users != nullptr && users->isLogin()) {
            auto listing = users->getUserList();
            co_await std::move(listing);
            if (!alive) {
                co_return;
            }
        }
    } catch (const std::exception& error) {
        // Logged and swallowed here so that a failed user list does not stop the status read after
        // it.
        logFailure(QStringLiteral("user list"), error);
    }
    auto asking = getSystemStatus();
    co_await std::move(asking);
}

QCoro::Task<> DeviceSdk::getSystemStatus()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    // The number is taken before the request leaves. If reads 1 and 2 overlap, reads_[status] is
    // 2, so the answer to read 1 is dropped even when it arrives last.
    const quint64 read = nextRead(status);
    try {
        auto asking = NasMisc::getSystemStatus();
        const auto answer = co_await std::move(asking);
        if (!alive || !isLatest(status, read)) {
            co_return;
        }
        if (!answer.status) {
            Log::e(QStringLiteral("DeviceSdk: the system status was refused: ")
                + ErrorExtension::getErrorCode(QStringView(answer.msg)));
            co_return;
        }
        const QString model = answer.data.nasModel;
        statusRecord.set(answer.data);
        // This flag matches a model name that contains "Q8" anywhere, the next two only an exact
        // name: "Dravik 1 PRO" sets isDualPortModel and leaves isDravik1Model false.
        isQ8Model.set(model.contains(QStringLiteral("Q8")));
        isDravik1Model.set(model == dockerModel);
        isDualPortModel.set(model == dualPortModel);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("system status"), error);
    }
}

QCoro::Task<> DeviceSdk::getPerformanceParameters()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    const quint64 read = nextRead(performance);
    try {
        auto asking = NasMisc::getPerformanceParameters();
        const auto answer = co_await std::move(asking);
        // A refused answer is dropped without a log entry, unlike a refused system status, and the
        // figures held stay as they are.
        if (alive && isLatest(performance, read) && answer.status) {
            performanceRecord.refresh(answer.data);
        }
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("load figures"), error);
    }
}

QCoro::Task<> DeviceSdk::getHardwareInfo()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    const quint64 read = nextRead(hardware);
    try {
        auto versioning = VersionUtils::getAppVersion();
        const QString version = co_await std::move(versioning);
        // The request carries the app version, so this read waits twice. The check after the first
        // wait keeps an overtaken read from sending a request whose answer would be dropped
        // anyway.
        if (!alive || !isLatest(hardware, read)) {
            co_return;
        }
        auto asking = NasMisc::getHardwareInfo(version);
        const auto answer = co_await std::move(asking);
        // A refusal keeps the facts shown (its record is empty).
        if (alive && isLatest(hardware, read) && answer.status) {
            hardwareRecord.refresh(answer.data);
        }
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("hardware"), error);
    }
}

QCoro::Task<> DeviceSdk::getUnitStatus()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    const quint64 read = nextRead(unit);
    try {
        auto asking = NasMisc::getUnitStatus();
        const auto answer = co_await std::move(asking);
        if (alive && isLatest(unit, read) && answer.status) {
            devInfo.refresh(answer.data);
        }
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("unit status"), error);
    }
}

QCoro::Task<> DeviceSdk::getNetworkInfoInfo()
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    const quint64 read = nextRead(network);
    try {
        auto asking = NasNetwork::getNetworkConfig2();
        const auto answer = co_await std::move(asking);
        if (!alive || !isLatest(network, read)) {
            co_return;
        }
        // A refusal keeps the ports shown (its record is empty).
        if (!answer.status) {
            co_return;
        }
        networkRecord.refresh(answer.data);
        // The dual-port flag counts as it stands when the answer arrives; a model learned later
        // does not recompute this list. The wired port found so far goes in and comes back through
        // eth0_, so that a later bonded answer can still pair it with Wi-Fi.
        DevicePorts ports = portsFor(answer.data, isDualPortModel.value(), eth0_);
        eth0_ = ports.eth0;
        // Copied out before the list is moved away below. Each accepted answer puts the selection
        // back to the first port, whatever was selected before.
        std::optional<SdkNetworkWlan0> first;
        if (!ports.shown.isEmpty()) {
            first = ports.shown.first();
        }
        shownPorts.refresh(std::move(ports.shown));
        selectedPort.refresh(std::move(first));
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("network"), error);
    }
}

QCoro::Task<DeviceChangeOutcome> DeviceSdk::changedLight()
{
    // Only a held value of 1 counts as on: 1 sends 0, while 0 or another value sends 1. It is the
    // value last read, not one asked for anew.
    const qint64 next = devInfo.value().light() == 1 ? 0 : 1;
    auto changing = changeUnits(next, std::nullopt);
    co_return co_await std::move(changing);
}

QCoro::Task<DeviceChangeOutcome> DeviceSdk::changedDiskSleep(qint64 minutes)
{
    auto changing = changeUnits(std::nullopt, minutes);
    co_return co_await std::move(changing);
}

// Both public changes end here, each filling one argument and leaving the other nullopt. The
// outcome is ok without a text, or not ok with the text for the device's refusal, or, when the
// call threw, with the text looked up for an empty message. If the object is gone after the wait,
// the default outcome comes back: not ok and no text, so a caller cannot count on a text with each
// failure.
QCoro::Task<DeviceChangeOutcome> DeviceSdk::changeUnits(std::optional<qint64> light, std::optional<qint64> diskSleep)
{
    const ActivityCounter::Ticket busy = activity_.enter();
    const PageGuard alive {this};
    DeviceChangeOutcome outcome;
    try {
        auto sending = NasMisc::setUnitStatus(light, diskSleep);
        const auto answer = co_await std::move(sending);
        if (!alive) {
            co_return outcome;
        }
        if (answer.status) {
            outcome.ok = true;
            // The reread is started but not awaited, so the caller may see ok before devInfo holds
            // the new values.
            QCoro::connect(getUnitStatus(), this, [] { });
        } else {
            outcome.errorText = ErrorExtension::getErrorCode(QStringView(answer.msg));
        }
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("unit change"), error);
        outcome.errorText = ErrorExtension::getErrorCode(QStringView());
    }
    co_return outcome;
}

bool DeviceSdk::isSupportDocker() const
{
    const auto& held = statusRecord.value();
    return held.has_value() && held->nasModel == dockerModel;
}

QString DeviceSdk::cpuValues() const
{
    // Without a strategy model the country is "", and cpuLine() then looks for the "CPU" key.
    const auto strategy = WorkerContext::current().instances().find<StrategyModel>();
    return cpuLine(hardwareRecord.value(), strategy != nullptr ? strategy->country() : QString());
}

QString DeviceSdk::runningMemoryValues() const { return memoryLine(hardwareRecord.value()); }

// Chooses in two steps: bond or wired ports first, then Wi-Fi, which replaces that list. An
// unbonded dual-port device starts with eth0 and eth1; a Wi-Fi address turns this into eth0 and
// wlan0, so eth1 drops out. With a bond the wired port can only come from keptEth0: if an earlier
// answer left one, Wi-Fi gives that eth0 and wlan0 in place of the bond.
DevicePorts DeviceSdk::portsFor(const SdkNetworkConfig2& config, bool dualPort, std::optional<SdkNetworkWlan0> keptEth0)
{
    DevicePorts ports;
    ports.eth0 = std::move(keptEth0);
    if (!config.bond0().ipv4_addr().isEmpty()) {
        ports.shown = {config.bond0()};
    } else {
        // Taken without a look at its address, so an unbonded device lists its wired port even
        // when that has none.
        ports.eth0 = config.eth0();
        ports.shown = {config.eth0()};
        if (dualPort) {
            ports.shown.append(config.eth1());
        }
    }
    // Wi-Fi pairs with the wired port; a bonded device that never named one keeps its bond.
    if (!config.wlan0().ipv4_addr().isEmpty() && ports.eth0.has_value()) {
        ports.shown = {*ports.eth0, config.wlan0()};
    }
    return ports;
}

QString DeviceSdk::cpuLine(const SdkHardwareInfo& hardware, const QString& country)
{
    const QString key = country == QStringLiteral("ZH") ? QStringLiteral("处理器") : QStringLiteral("CPU");
    return valueOf(hardware.info(), key);
}

QString DeviceSdk::memoryLine(const SdkHardwareInfo& hardware)
{
    const QList<SdkHardwareLine> lines = hardware.info();
    QStringList parts;
    // Both keys are tried whatever the country, and a line counts by being there, not by its
    // content: "8 GB" under the first key and "" under the second give "8 GB " with the blank at
    // the end.
    for (const QString& key : {QStringLiteral("内存"), QStringLiteral("Memory")}) {
        if (hasLine(lines, key)) {
            parts.append(valueOf(lines, key));
        }
    }
    return parts.join(QLatin1Char(' '));
}
