#include "host/font_config_warm_up.h"

#if defined(NAS_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include <system_error>

FontConfigWarmUp::FontConfigWarmUp()
{
#if defined(NAS_HAVE_FONTCONFIG)
    // fontconfig publishes its configuration atomically: a caller that comes first loads its own
    // and keeps whichever was published first.
    try {
        loading_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to be had: Qt loads it when it first needs it, as without this.
    }
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
}

void FontConfigWarmUp::wait()
{
    if (loading_.joinable()) {
        loading_.join();
    }
}
