#pragma once

// Links of the application's scheme reach the application's cloud sign-in hub, once for the
// whole program, whichever pages ask for it (the cloud drives and the library's cloud sources).
namespace CloudSchemeLinks {

void wireApplicationHub();

} // namespace CloudSchemeLinks
