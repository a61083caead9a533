#pragma once

#include <memory>

// What keeps the display awake: the desktop's screen-saver inhibit, or a stand-in in tests.
class ScreenSaverInhibitor {
public:
    virtual ~ScreenSaverInhibitor() = default;
    virtual void inhibit() = 0;
    virtual void release() = 0;
};

// A counted wake lock: each enable is one holder, each disable ends one; the display is kept
// awake while any holder remains. So a video that turns its lock off on closing never ends the
// lock that start-up took. A disable without a holder changes nothing.
class WakeLock {
public:
    explicit WakeLock(std::unique_ptr<ScreenSaverInhibitor> inhibitor);

    void enable();
    void disable();
    bool isEnabled() const { return holders_ > 0; }
    int holders() const { return holders_; }

private:
    std::unique_ptr<ScreenSaverInhibitor> inhibitor_;
    int holders_ = 0;
};
