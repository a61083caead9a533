#pragma once

#include <QString>

// UUIDs in their canonical lower-case text form (8-4-4-4-12 hexadecimal digits).
namespace Uuid {

// Version 1: time-based (100 ns intervals since 1582-10-15), with a clock sequence and a random
// node id whose multicast bit is set, so it never collides with a real network card's address.
// Successive calls in the process never give the same timestamp.
QString v1();

// Version 4: random.
QString v4();

// Version 6: the version 1 fields with the timestamp reordered, most significant bits first,
// so that the texts sort by creation time.
QString v6();

} // namespace Uuid
