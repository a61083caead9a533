#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Hands addresses and local files to the desktop. Addresses and files go to
// QDesktopServices; a file the desktop refuses is tried once more with "xdg-open", started with
// an argument list (never through a shell). Tests replace both steps.
namespace SystemOpen {

using UrlOpener = std::function<bool(const QUrl&)>;
using FileFallback = std::function<bool(const QString& path)>;

// True when the desktop took the address.
bool openUrl(const QUrl& url);
// Opens an external link (a web page) in the browser; when the desktop does not take it, a toast
// says that the link could not be opened. True when it was taken.
bool openLink(const QUrl& url);
// True when the desktop or the fallback took the file.
bool openFile(const QString& path);

// Empty functions restore the real openers.
void setUrlOpenerForTesting(UrlOpener opener);
void setFileFallbackForTesting(FileFallback fallback);

} // namespace SystemOpen
