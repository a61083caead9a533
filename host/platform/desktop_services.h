#pragma once

#include <QString>

struct ServiceRegistrar;

// The small desktop services of the host, one channel each:
// - "document_opener": "open" {path} opens an existing local file with its default program.
// - "package_info": "getAll" gives {appName, packageName, version, buildNumber}.
// - "standard_folders": "documents", "applicationSupport", "temporary", "downloads" give a path.
// - "url_opener": "launch" {url} opens an http or https address in the default browser; any
//   other scheme is refused.
namespace DesktopServices {
void registerDocumentOpener(ServiceRegistrar& registrar);
void registerPackageInfo(ServiceRegistrar& registrar);
void registerStandardFolders(ServiceRegistrar& registrar);
void registerUrlOpener(ServiceRegistrar& registrar);
} // namespace DesktopServices
