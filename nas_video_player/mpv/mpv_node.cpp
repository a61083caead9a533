/*
 * Turns a libmpv value tree into Qt values by recursion: a leaf is converted directly, while
 * arrays and maps call the same function for each child. Texts are copied into Qt's own memory, so
 * the result stays usable after libmpv frees or reuses the node.
 */
#include "nas_video_player/mpv/mpv_node.h"

#include <mpv/client.h>

#include <QVariantList>
#include <QVariantMap>

namespace MpvNode {

QVariant toVariant(const mpv_node& node)
{
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return static_cast<qint64>(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        const mpv_node_list* values = node.u.list;
        for (int i = 0; values != nullptr && i < values->num; ++i) {
            list.append(toVariant(values->values[i]));
        }
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        const mpv_node_list* values = node.u.list;
        for (int i = 0; values != nullptr && i < values->num; ++i) {
            map.insert(QString::fromUtf8(values->keys[i]), toVariant(values->values[i]));
        }
        return map;
    }
    // MPV_FORMAT_NONE and byte arrays end here, also when nested in a list.
    default:
        return {};
    }
}

} // namespace MpvNode
