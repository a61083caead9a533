#pragma once

class FakeDevice;

// What the fake device keeps about its folders beside the files, and lists again:
// - POST "/share/addToShare" and "/share/removeFromShare" {path}: `is_shared`;
// - POST "/misc/addDualDir" {path} and "/misc/removeDualDir" {absolute_path}: `is_dual`;
// - POST "/misc/addToShortcut" {uname, path}: a favourite (one per path).
// A path that names no folder of the served space is refused with MSG_NOTFOUND.
namespace MarkEndpoints {
void addTo(FakeDevice& device);
} // namespace MarkEndpoints
