/*
 * Checks when observable values, lists and maps announce a change, counting signals with
 * QSignalSpy or calls made through bind. A write goes through the observable, which notifies only
 * if the content differs, except for a refresh. Bindings add one call of their own at the start
 * and end with their context object, so the expected call counts include that first call.
 */
#include "nas_core/state/observable_list.h"
#include "nas_core/state/observable_map.h"
#include "nas_core/state/observable_value.h"

#include <QList>
#include <QObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

TEST(ObservableTest, AValueTellsOnlyOfRealChanges)
{
    ObservableValue<int> value(1);
    QSignalSpy spy(&value, &Observable::changed);
    value.set(1);
    value = 2;
    value.set(2);
    // Unlike set, refresh signals even when the value is equal. Starting from 1, the signals come
    // from the assignment of 2 and from this line, which makes 2.
    value.refresh(2);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(value.value(), 2);
}

// An emptied list keeps its storage, a fresh empty one has none; comparing them must be defined
// (UBSan ends the run on Qt 6.4's memcmp of a null pointer otherwise).
TEST(ObservableTest, EmptyListsWithAndWithoutStorageAreTheSameValue)
{
    QList<qint64> emptied {7};
    emptied.removeOne(7);
    ObservableValue<QList<qint64>> value(emptied);
    QSignalSpy spy(&value, &Observable::changed);
    // Both sets compare empty with empty and stay silent, whichever of the two has storage. Only
    // the later steps to {1} and back to empty count.
    value.set({});
    value.set(emptied);
    EXPECT_EQ(spy.count(), 0);
    value.set({1});
    value.set({});
    EXPECT_EQ(spy.count(), 2);
}

TEST(ObservableTest, AListAssignmentIsOneChangeWithTheNewContentInPlace)
{
    ObservableList<QString> list;
    QList<QString> seen;
    int calls = 0;
    QObject context;
    list.bind(&context, [&] {
        ++calls;
        // Read inside the callback, so the test sees what an observer sees: the new content must
        // be stored before the notification goes out.
        seen = list.values();
    });
    EXPECT_EQ(calls, 1); // bind calls at once
    list.assign({QStringLiteral("a"), QStringLiteral("b")});
    // Two elements arrive in one assignment and cause one call, so an observer never sees the list
    // half filled.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, (QList<QString> {QStringLiteral("a"), QStringLiteral("b")}));
    list.clear();
    list.clear(); // already empty: no change
    EXPECT_EQ(calls, 3);
}

TEST(ObservableTest, ABindingEndsWithItsContext)
{
    ObservableValue<int> value(0);
    int calls = 0;
    auto context = std::make_unique<QObject>();
    value.bind(context.get(), [&] { ++calls; });
    value = 1;
    context.reset();
    value = 2;
    // One call from bind itself and one from the value 1. The value 2 comes after the context is
    // gone and adds none.
    EXPECT_EQ(calls, 2);
}

TEST(ObservableTest, AMapKeepsFirstInsertionOrder)
{
    ObservableMap<QString, int> map;
    QSignalSpy spy(&map, &Observable::changed);
    map.insert(QStringLiteral("c"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("b"), 3);
    // Overwriting changes the value from 1 to 4 but not the order, so "c" stays ahead of "a" and
    // "b".
    map.insert(QStringLiteral("c"), 4); // keeps its place
    EXPECT_EQ(map.keys(), (QList<QString> {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(map.value(QStringLiteral("c")), 4);
    EXPECT_TRUE(map.remove(QStringLiteral("a")));
    EXPECT_FALSE(map.remove(QStringLiteral("a")));
    EXPECT_EQ(map.value(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(map.keys(), (QList<QString> {QStringLiteral("c"), QStringLiteral("b")}));
    // Four inserts, the overwrite of "c" among them, and one successful remove make 5. Removing
    // "a" a second time finds nothing and stays silent.
    EXPECT_EQ(spy.count(), 5);
}
