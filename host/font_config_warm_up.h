#pragma once

#include <future>

// Loads the system's font configuration (its XML files and caches) on a thread of its own while
// the application object is built, so that the first text drawn does not load it on the UI
// thread. Qt's own initialisation then finds it loaded. wait() returns once it is loaded; the
// destructor waits too. Where fontconfig is not used, it does nothing.
//
// Whoever is about to draw the first text, on any thread, waits with waitForRunning(), so that
// the configuration is not loaded twice at once.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    void wait();

    // Waits for the load of the warm-up that runs now, if any; from any thread.
    static void waitForRunning();

private:
    std::shared_future<void> loading_;
};
