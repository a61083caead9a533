#include "host/font_config_warm_up.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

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

} // namespace
