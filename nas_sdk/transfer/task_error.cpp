/*
 * Maps each TaskError to its stored name and back through one array, so the two directions cannot
 * disagree.
 */
#include "nas_sdk/transfer/task_error.h"

#include <array>
#include <cstddef>

namespace {

// Indexed by the enumeration's value.
constexpr std::array<const char16_t*, 13> names{
    u"unknown",     u"sourceAccessError", u"sourceNotExists", u"networkError",
    u"diskNoSpaceError", u"targetExists", u"taskCancel",      u"networkDisconnect",
    u"serverError", u"needLogin",         u"fileNameTooLongError", u"folderTooLarge", u"none",
};
// Stops the build when a member is added before none without a name; it compares only the count,
// not the order.
static_assert(names.size() == static_cast<std::size_t>(TaskError::none) + 1);

} // namespace

QString toString(TaskError error)
{
    const auto index = static_cast<std::size_t>(error);
    // A value outside the enumeration, negative ones included, becomes too large an index and
    // prints as the last entry, "none".
    return QString::fromUtf16(index < names.size() ? names[index] : names.back());
}

TaskError taskErrorFrom(QStringView name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QStringView(names[i])) {
            return static_cast<TaskError>(i);
        }
    }
    return TaskError::none;
}
