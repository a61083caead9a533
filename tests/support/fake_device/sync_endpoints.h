#pragma once

#include <string>
#include <string_view>

class FakeDevice;

// The sync service's routes under "/orvanas/verysync/rest/localapi" (FakeSyncService), and the
// disk list "/disk/getDiskList" whose valid disks the send flow counts.
namespace SyncEndpoints {
void addTo(FakeDevice& device);

// A "sync ..." line typed into the fake device program: its switches, printed keys and the
// remote devices going on and off line. The text to print back.
std::string command(FakeDevice& device, std::string_view line);
// What the program prints at its start about the sync service.
std::string startText(const FakeDevice& device);
} // namespace SyncEndpoints
