#pragma once

// Local scans with any number of devices on loopback: a responder that answers the probe once
// for each device, the cloud's same-network list and the devices' short status served by the
// fake cloud and the fake device, a window with the dialog overlay, and the wait for a scan's end.

#include "app/pages/login_internal/internal_scan_sdk.h"
#include "nas_core/dialog/dialog_host.h"
#include "nas_core/state/controller_registry.h"
#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/discovery_responder.h"
#include "tests/support/network_test_support.h"

#include "nas_sdk/api/discovery/device_discovery_settings.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lan_scan_test {

using namespace network_test;
using Json = nlohmann::ordered_json;

// Upper bound of a wait for something that happens on the event loop; no result depends on it.
constexpr int kEventWaitMs = 5000;

// A device of the local network as the scan learns it.
struct LanDevice {
    std::string serial;
    std::string model = "Dravik 1 PRO";
    int status = 5;
    std::string adminUsername = "boss";
    std::string adminPhone;
    std::string adminEmail;
    // Listed by the cloud's same-network list.
    bool listed = true;
};

// Answers each discovery probe from a loopback client with one answer per device, in order,
// each the answer the single-device responder gives for that device.
class LanResponder {
public:
    explicit LanResponder(const std::vector<LanDevice>& devices)
        : socket_(std::make_unique<QUdpSocket>())
    {
        for (const LanDevice& device : devices) {
            const DiscoveryResponder one {DiscoveryResponder::Record {
                QString::fromStdString(device.serial), QString::fromStdString(device.model), 0}};
            answers_.push_back(one.answer());
        }
        probe_ = QByteArrayLiteral(R"({"action":"discover","magic":"magic-code"})");
        if (socket_->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
            QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(), [this] { answer(); });
        }
    }

    bool isBound() const { return socket_->state() == QAbstractSocket::BoundState; }
    quint16 port() const { return socket_->localPort(); }

private:
    void answer()
    {
        while (socket_->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket_->receiveDatagram();
            if (datagram.data() != probe_ || !datagram.senderAddress().isLoopback()) {
                continue;
            }
            for (const QByteArray& payload : answers_) {
                socket_->writeDatagram(payload, datagram.senderAddress(), datagram.senderPort());
            }
        }
    }

    std::unique_ptr<QUdpSocket> socket_;
    std::vector<QByteArray> answers_;
    QByteArray probe_;
};

class LanScanTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        host = DialogHost::install(window.get());
        window->show();
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NetworkTest::TearDown();
    }

    // Puts these devices on the local network (none: the probe goes unanswered) and lists those
    // marked `listed` in the cloud's same-network list. Call once, before a scan starts.
    void useDevices(const std::vector<LanDevice>& devices)
    {
        responder = std::make_unique<LanResponder>(devices);
        ASSERT_TRUE(responder->isBound());
        {
            auto store = SettingsStore::open(settingsPath());
            ASSERT_TRUE(store.ok());
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::groupKey, QStringLiteral("127.0.0.1")));
            ASSERT_TRUE(store.value()->writeText(DeviceDiscoverySettings::portKey, QString::number(responder->port())));
        }
        Json list = Json::array();
        std::map<std::string, Json> statuses;
        for (const LanDevice& one : devices) {
            if (one.listed) {
                list.push_back(Json {{"nas_sn", one.serial}, {"nas_model", one.model}, {"addr", "10.9.9.9"}, {"online", 1}});
            }
            statuses[one.serial] = Json {{"admin_username", one.adminUsername}, {"admin_phone", one.adminPhone},
                {"admin_email", one.adminEmail}, {"status", one.status}, {"is_stable", true}};
        }
        cloud->addRoute(HttpMethod::get, PathPattern::exact("/tools/getSameNetNasList"),
            [list](const DeviceRequest&) { return DeviceEnvelope::success(Json {{"nasL", list}}); },
            RouteOptions {RouteAccess::open});
        device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/misc/getSimpleSystemStatus")),
            [statuses](const DeviceRequest& request) {
                const auto serial = request.request.queryValue("nas");
                const auto found = serial ? statuses.find(*serial) : statuses.end();
                return found != statuses.end() ? DeviceEnvelope::success(found->second)
                                               : DeviceEnvelope::success(Json::object());
            },
            RouteOptions {RouteAccess::open});
    }

    // Waits for `count` devices and the listening timer, lets the listening time pass and waits
    // for the scan's end.
    void scanToEnd(const InternalScanSdk& scan, std::size_t count)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return scan.devices().size() == count && clock.activeTimerCount() > 0; },
            kEventWaitMs));
        clock.advance(InternalScanSdk::listenTime);
        EXPECT_TRUE(QTest::qWaitFor([&] { return scan.finished(); }, kEventWaitMs));
        QCoreApplication::processEvents();
    }


    // Outlives the window, whose routers and dialogs refer to it.
    ControllerRegistry registry;
    std::unique_ptr<QWidget> window;
    DialogHost* host = nullptr;
    std::unique_ptr<LanResponder> responder;
};

} // namespace lan_scan_test
