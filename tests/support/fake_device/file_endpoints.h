#pragma once

class FakeDevice;

// The file endpoints of the fake device, over its served folder:
// - GET "/fs/file/<path>" with `page` (from 0) and `size`: one page of the folder's entries,
//   folders first, then by name (the folder is listed once per change, not once per page; USB
//   disks are listed at the top level);
// - HEAD "/fs/file/<path>": the file's length as Content-Length (404 when it does not exist);
// - GET "/fs/download/<path>" with an optional `start`: the file's bytes from `start`, with
//   Range honoured on what remains; HEAD gives the length that a GET would send.
// A first path part equal to the user id ("/fs/file/U1000//Photos") names the user's space.
namespace FileEndpoints {
void addTo(FakeDevice& device);
} // namespace FileEndpoints
