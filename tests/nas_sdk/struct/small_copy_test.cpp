// copySmall() copies exactly the bytes it is given, at every size class.
#include "nas_sdk/struct/small_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SmallCopyTest, CopiesExactlyTheGivenBytes)
{
    std::string source(80, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<char>('A' + i % 26);
    }
    for (std::size_t size = 0; size <= 70; ++size) {
        SCOPED_TRACE(size);
        std::string target(size + 8, '.');
        copySmall(target.data() + 4, source.data() + 3, size);
        EXPECT_EQ(target, std::string(4, '.') + source.substr(3, size) + std::string(4, '.'));
    }
}

} // namespace
