#pragma once

#include <thread>

// Loads the system's font configuration (its XML files and caches) on a thread of its own while
// the application object is built, so that the first text drawn does not load it on the UI
// thread. Qt's own initialisation then finds it loaded. wait() returns once it is loaded; the
// destructor waits too. Where fontconfig is not used, it does nothing.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

private:
    std::thread loading_;
};
