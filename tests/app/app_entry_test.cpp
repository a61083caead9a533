/*
 * Starting without a view must return nonzero and leave `self` null.
 */
#include "app/app_entry.h"

#include <gtest/gtest.h>

TEST(AppEntryTest, RefusesAMissingView)
{
    NasMessengerEndpoint app {};
    EXPECT_NE(nasAppStart(nullptr, nullptr, &app), 0);
    EXPECT_EQ(app.self, nullptr) << "nothing is started";
}
