#pragma once

#include "nas_router/route_entry.h"
#include "nas_sdk/struct/sdk_device_info.h"

#include <QVariantMap>
#include <QWidget>

#include <memory>

class InternalScanSdk;
class LanDeviceListView;
struct LanDeviceRow;

// The devices found on the local network ("/loginInternalScan"). A card's button closes the
// page with the device's address, serial and administrator account; the close button closes it
// with nothing.
class LoginInternalScanPage : public QWidget {
    Q_OBJECT

public:
    explicit LoginInternalScanPage(const RouteContext& context, QWidget* parent = nullptr);
    ~LoginInternalScanPage() override;

    static PageFactory factory();

    // The answer a card hands back: addr, nasSn, phone, email, username.
    static QVariantMap answerOf(const SdkDeviceInfo& device);

    InternalScanSdk& scan() const { return *scan_; }
    LanDeviceListView* view() const { return view_; }
    // "searching", "empty", "single" or "grid".
    QString bodyName() const;

private:
    QWidget* makeCard(const LanDeviceRow& row);
    void close(const QVariant& answer);

    std::shared_ptr<InternalScanSdk> scan_;
    Router* router_;
    LanDeviceListView* view_ = nullptr;
};
