#pragma once

#include "nas_sdk/photo_library/photo_asset.h"

#include <QString>

// Where a photo-library asset goes on the device.
namespace BackupDestination {

// The asset's folder in the library without its leading "/"; empty at the library's root.
QString dcimPath(const PhotoAsset& asset);

// dcimDir + "/" + the folder + "/" + the title. The folder keeps only its plain names (no
// separators, ".", ".." or empty steps) and the title loses its separators, so nothing lands
// outside dcimDir; a title left empty, "." or ".." becomes "_".
QString join(const QString& dcimDir, const QString& folder, const QString& title);

} // namespace BackupDestination
