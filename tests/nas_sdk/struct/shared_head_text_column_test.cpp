// A shared-head column splits every value after its last separator, whatever the caller says of
// the bytes the value kept from the one before.
#include "nas_sdk/struct/shared_head_text_column.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends the rows in order, since each kept count refers to the value before it, then reads every
// value back whole, by its head, and as head plus tail.
TEST(SharedHeadTextColumnTest, SplitsAfterTheLastSeparatorWithOrWithoutTheKeptBytes)
{
    // Each value with how many leading bytes it shares with the one before.
    const struct {
        std::string value;
        // May be lower than the bytes really shared: "/a/cdefghij/k" says 2 though it has 13 in
        // common with the value before it.
        std::size_t unchanged;
        // Everything up to and including the last separator; empty if the value has none.
        std::string head;
    } rows[] = {
        {"/a/b.jpg", 0, "/a/"},
        {"/a/c.jpg", 3, "/a/"},
        {"/a/cdefghijklmnop/q", 4, "/a/cdefghijklmnop/"},
        {"/a/cdefghij/klmnopqrs", 11, "/a/cdefghij/"},
        {"/a/cdefghij/klmnopqrstuvw/", 12, "/a/cdefghij/klmnopqrstuvw/"},
        {"/a/cdefghij/klmnopqrstuvw/x", 26, "/a/cdefghij/klmnopqrstuvw/"},
        {"/a/cdefghij/klmnopqrstuvwxyz0123456789", 11, "/a/cdefghij/"},
        {"/a/cdefghij/k", 2, "/a/cdefghij/"},
        {"none", 0, ""},
        {"no", 2, ""},
        {"", 0, ""},
        {"/z", 0, "/"},
    };
    SharedHeadTextColumn column("/");
    for (const auto& row : rows) {
        column.append(row.value, row.unchanged);
    }
    ASSERT_EQ(column.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].value);
        EXPECT_EQ(column.value(i), rows[i].value);
        EXPECT_EQ(column.head(column.headIdOf(i)), rows[i].head);
        EXPECT_EQ(std::string(column.head(column.headIdOf(i))) + std::string(column.tail(i)), rows[i].value);
    }
    EXPECT_EQ(column.headIdOf(0), column.headIdOf(1));
    // Rows 4 and 5 use another head in between, so a head seen earlier is found again and not
    // stored twice.
    EXPECT_EQ(column.headIdOf(3), column.headIdOf(6));
    EXPECT_EQ(column.headCount(), 6U); // "/a/", three longer folders, "", "/"
}

TEST(SharedHeadTextColumnTest, TimesSplitAtTheLastSpaceOrT)
{
    // Either character is a separator by itself, and the last one in the value wins: the value
    // ending in " x" splits at its second space, after the time.
    SharedHeadTextColumn column(" T");
    for (const auto& [value, unchanged] : std::vector<std::pair<std::string, std::size_t>>{
             {"2024-01-01 10:00:00", 0}, {"2024-01-01 10:00:05", 17}, {"2024-01-01T10:00:05", 10},
             {"2024-01-01T10:00:06", 18}, {"2024-01-02 09:30:00 x", 9}}) {
        column.append(value, unchanged);
    }
    const std::vector<std::string> heads = {"2024-01-01 ", "2024-01-01 ", "2024-01-01T", "2024-01-01T", "2024-01-02 09:30:00 "};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // The separator belongs to the head, so the same day followed by a space or by a T gives
        // two different heads.
        EXPECT_EQ(column.head(column.headIdOf(i)), heads[i]);
    }
}

} // namespace
