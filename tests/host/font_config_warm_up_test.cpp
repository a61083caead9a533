#include "host/font_config_warm_up.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(FontConfigWarmUp, WaitsOnceAndLeavesTheFontsToQt)
{
    {
        FontConfigWarmUp fonts;
        fonts.wait();
        fonts.wait(); // already loaded: returns at once
    } // the destructor after a wait
    {
        FontConfigWarmUp unwaited; // the destructor waits
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

TEST(FontConfigWarmUp, AnyThreadWaitsForTheRunningLoadAndNoneReturnsAtOnce)
{
    FontConfigWarmUp::waitForRunning(); // none runs
    {
        FontConfigWarmUp fonts;
        bool waited = false;
        std::thread drawing([&waited] {
            FontConfigWarmUp::waitForRunning();
            waited = true;
        });
        drawing.join();
        EXPECT_TRUE(waited);
        FontConfigWarmUp::waitForRunning(); // and the UI thread, after it
    }
    FontConfigWarmUp::waitForRunning(); // gone: none runs again
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
}

} // namespace
