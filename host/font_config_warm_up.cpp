#include "host/font_config_warm_up.h"

#if defined(NAS_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

#include <mutex>
#include <system_error>

namespace {

std::mutex runningMutex;
// The load of the warm-up that lives now, and that warm-up; empty while none lives.
std::shared_future<void> running;
const FontConfigWarmUp* runningOwner = nullptr;

std::shared_future<void> runningLoad()
{
    const std::lock_guard lock(runningMutex);
    return running;
}

} // namespace

FontConfigWarmUp::FontConfigWarmUp()
{
#if defined(NAS_HAVE_FONTCONFIG)
    // fontconfig publishes its configuration atomically: a caller that comes first loads its own
    // and keeps whichever was published first.
    try {
        loading_ = std::async(std::launch::async, [] { FcInit(); }).share();
    } catch (const std::system_error&) {
        // No thread to be had: Qt loads it when it first needs it, as without this.
        return;
    }
    const std::lock_guard lock(runningMutex);
    running = loading_;
    runningOwner = this;
#endif
}

FontConfigWarmUp::~FontConfigWarmUp()
{
    wait();
    const std::lock_guard lock(runningMutex);
    if (runningOwner == this) {
        running = {};
        runningOwner = nullptr;
    }
}

void FontConfigWarmUp::wait()
{
    if (loading_.valid()) {
        loading_.wait();
    }
}

void FontConfigWarmUp::waitForRunning()
{
    if (const std::shared_future<void> load = runningLoad(); load.valid()) {
        load.wait();
    }
}
