#pragma once

struct ServiceRegistrar;

// Channel "url_scheme": the application's "register" marks it ready for links; links that the
// single instance receives (or that came on the command line) are then sent to it as
// "onLink" {url} on the same channel, in order, and the main window comes to the front.
// Links that arrive before "register" wait for it.
namespace UrlSchemeService {
void registerWith(ServiceRegistrar& registrar);
}
