#pragma once

#include <QFuture>

// Measures the fonts the first page draws with on a pool thread. Qt keeps the fallback families
// it finds for a font in one cache for every thread (a fontconfig sort per family, about a fifth
// of building the sign-in page), so the UI thread then finds them ready; the font engines
// themselves stay the pool thread's. Started before the global services, which it overlaps.
namespace FontWarmUp {

QFuture<void> start();

} // namespace FontWarmUp
