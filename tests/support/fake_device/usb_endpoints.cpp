/*
 * Adds the route that answers with the storage's USB information, read while the storage lock is
 * held for the whole answer.
 */
#include "tests/support/fake_device/usb_endpoints.h"

#include "tests/support/fake_device/fake_device.h"

namespace UsbEndpoints {

void addTo(FakeDevice& device)
{
    device.addRoute(HttpMethod::get, PathPattern::exact(FakeDevice::apiPath("/usb/getUSBInfo")),
        [&device](const DeviceRequest&) {
            const auto held = device.storage().lock();
            return DeviceEnvelope::success(device.storage().usbInfo());
        });
}

} // namespace UsbEndpoints
