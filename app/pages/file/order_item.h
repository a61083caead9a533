#pragma once

#include <QString>

// The sort key of the folder views.
enum class OrderItem { name, size, createTime };

// "OrderItem." and the value's name.
inline QString toString(OrderItem item)
{
    switch (item) {
    case OrderItem::name:
        return QStringLiteral("OrderItem.name");
    case OrderItem::size:
        return QStringLiteral("OrderItem.size");
    case OrderItem::createTime:
        return QStringLiteral("OrderItem.createTime");
    }
    return QStringLiteral("OrderItem.createTime");
}
