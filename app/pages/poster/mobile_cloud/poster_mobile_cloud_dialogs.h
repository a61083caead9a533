#pragma once

#include "nas_router/page_context.h"

#include <QString>

#include <memory>

class PosterMobileCloudSdk;

// Opening the 139 dialogs on a page's overlay: "Add cloud storage" (whose controller lives as
// long as the dialog), and above it the 139 folder browser.
namespace PosterMobileCloudDialogs {

void openAddStorageCloud(const PageContext& context, std::shared_ptr<PosterMobileCloudSdk> sdk);
void openBrowser(const PageContext& context, std::shared_ptr<PosterMobileCloudSdk> sdk, QString startFolder = {});

} // namespace PosterMobileCloudDialogs
