#pragma once

class FakeDevice;

// The recycle bin of the fake device: GET "/recycle/getAll?page&size" ({total, list}, newest
// first), POST "/recycle/restore" {dst_dir, recycle_idL} (back into the folder, under a free
// name when its own is taken), POST "/recycle/rm" {recycle_idL} and GET "/recycle/clearAll".
namespace RecycleEndpoints {
void addTo(FakeDevice& device);
} // namespace RecycleEndpoints
