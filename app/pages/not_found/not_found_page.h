#pragma once

#include "nas_router/route_entry.h"

#include <QWidget>

// The page of a route name that is not in the table: "page not found!" in the middle, and a way
// home.
class NotFoundPage : public QWidget {
    Q_OBJECT

public:
    explicit NotFoundPage(const RouteContext& context, QWidget* parent = nullptr);
};
