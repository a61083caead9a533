#pragma once

class FakeDevice;

// GET "/usb/getUSBInfo": the USB disks of the fake device (DeviceStorage::addUsbDisk), one
// partition each, mounted and listed at the top level under the partition's name.
namespace UsbEndpoints {
void addTo(FakeDevice& device);
} // namespace UsbEndpoints
