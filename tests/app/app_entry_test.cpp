#include "app/app_entry.h"

#include <QLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(AppEntryTest, PutsTheRootWidgetIntoTheHostView)
{
    QWidget view;
    ASSERT_EQ(nasAppStart(&view), 0);
    auto* root = view.findChild<QWidget*>(QStringLiteral("appRoot"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parentWidget(), &view);
    EXPECT_NE(view.layout(), nullptr);
}

TEST(AppEntryTest, RefusesAMissingView)
{
    EXPECT_NE(nasAppStart(nullptr), 0);
}
