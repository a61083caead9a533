#pragma once

#include <QVariant>

struct mpv_node;

// libmpv's tree values as Qt values: texts, flags, integers (qint64), reals, lists
// (QVariantList) and maps (QVariantMap); none is an invalid QVariant.
namespace MpvNode {
QVariant toVariant(const mpv_node& node);
} // namespace MpvNode
