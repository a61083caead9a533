#pragma once

#include "tests/support/fake_device/device_answer.h"
#include "tests/support/fake_device/route_table.h"
#include "tests/support/fake_device/served_folder.h"

#include <functional>
#include <optional>

class FakeDevice;

// The device-side file operations of the fake device, on its served folder (and its USB disks):
// - POST "/fs/mkdir" {path}, "/fs/rename" {path, new_name}: at once; "MSG_ALREADY_EXIST" when
//   the name is taken, "MSG_NOTFOUND" when the entry or the parent is missing;
// - POST "/fs/cp" and "/fs/mv" {dst_dir, pathL, duplication_op}, "/fs/rm" {pathL} and
//   "/fs/handleDirWithExclude" {action, dir, excludeL, dst_dir, duplication_op}: a device task
//   (see DeviceTaskBook) with one step per entry. Names that exist in the target refuse a copy
//   or move with "MSG_NEED_CONFIRM" and `duplication_num` until `duplication_op` says "SKIP",
//   "OVERRIDE" or "DUPLICATE"; a target inside a source or equal to its folder is
//   "MSG_INVALID_PARAMETER". Deleted entries go to the recycle bin (those of a USB disk are gone);
// - POST "/fs/getFileListWithExclude" {dir, excludeL}: {count} of the folder's entries but those;
// - GET "/fs/finfo/<uname>/<path>": one entry's record, a folder's size counting what it holds;
// - POST "/fs/unzip" {path, dst_dir, passwd}: a task extracting a zip; "MSG_INVALID_PWD" for a
//   missing or wrong password of an encrypted archive, "FILE_IS_BROKEN" for what is no zip.
// While the device refuses writes, every operation but deleting answers "MSG_DISK_WRITE_DISABLE".
namespace FileOperationEndpoints {
void addTo(FakeDevice& device);
// The "/fs/rm" answer above, for endpoints that take over that path for some entries only.
DeviceAnswer remove(FakeDevice& device, const DeviceRequest& request);
// Finds a copy's source in a space other than the signed-in user's; none refuses it.
using SourceLookup = std::function<std::optional<ResolvedPath>(const QString& devicePath)>;
// The "/fs/cp" answer above, its sources found by `sourceOf` (empty: the signed-in user's).
DeviceAnswer copy(FakeDevice& device, const DeviceRequest& request, const SourceLookup& sourceOf = {});
} // namespace FileOperationEndpoints
