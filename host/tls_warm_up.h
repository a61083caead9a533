#pragma once

// Loads Qt's TLS backend (its plugin, OpenSSL and the default configuration) on a pool thread
// while the splash and the app's library are made, so that the app's first HTTPS request finds
// it loaded instead of loading it on the UI thread. A caller that needs it meanwhile waits for
// the load under way, as Qt serialises it.
namespace TlsWarmUp {

void start();

} // namespace TlsWarmUp
