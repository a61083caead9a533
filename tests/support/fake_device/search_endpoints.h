#pragma once

class FakeDevice;

// The device's search, GET "/es/file?page&size&q...": every entry of the device's own space
// whose name holds `q`, compared case-insensitively and literally, in the listing layout with
// its marks, 50 a page unless `size` says otherwise: {total, list}. An empty `q` finds
// nothing. Also the favourites' list and removal: GET "/misc/getAllShortcut" ({total, list})
// and POST "/misc/removeFromShortcut" {shortcut_idL}.
namespace SearchEndpoints {
void addTo(FakeDevice& device);
} // namespace SearchEndpoints
