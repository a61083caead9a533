#pragma once

#include "nas_sdk/struct/sdk_device_info.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// What one answer datagram of the discovery says. The payload is UTF-8 JSON text of an object
// whose `msg` holds the device record; other keys of the object are ignored.
struct DiscoveryAnswer {
    enum class Verdict {
        device,    // a device with a usable serial and a local-network address
        ignored,   // no record under `msg`, or one with an empty serial: dropped silently
        refused,   // a serial too long or not printable, or an address that is no canonical
                   // IPv4 address on a local network (never a public host)
        malformed, // not UTF-8, not JSON, no object, or a record that cannot be read
    };

    // Device serials are short: a longer one is refused.
    static constexpr qsizetype maxSerialLength = 64;

    Verdict verdict = Verdict::ignored;
    SdkDeviceInfo device; // the record, for `device` and `refused`
    QString error;        // why the payload is malformed or the device refused

    static DiscoveryAnswer read(const QByteArray& payload);

    // At most maxSerialLength characters, every one printable (no control, format, bidi or
    // unpaired surrogate character).
    static bool isUsableSerial(QStringView serial);
};
