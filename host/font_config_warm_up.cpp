#include "host/font_config_warm_up.h"

#if defined(NAS_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

FontConfigWarmUp::FontConfigWarmUp()
{
#if defined(NAS_HAVE_FONTCONFIG)
    // fontconfig publishes its configuration atomically: a caller that comes first loads its own
    // and keeps whichever was published first.
    loading_ = std::thread([] { FcInit(); });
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
