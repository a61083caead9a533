#pragma once

#include "app/pages/photo/photo_group.h"

#include <QRect>
#include <QString>

class QPainter;

// One day's header, painted: in select mode a check box (ticked when every entry of the day is
// selected) before the date; the date as "2024-05-01" in small grey text, or "Unknown" for the
// entries whose time does not read.
class PhotoHeader {
public:
    static constexpr int boxSize = 18;

    static QString title(const PhotoGroup& group);
    // The check box inside a header of `header` size at (0, 0).
    static QRect boxRect(QSize header);
    // A click at `point` inside the header hits the check box (select mode only).
    static bool hitsBox(QSize header, QPoint point, bool selectMode);

    static void paint(QPainter& painter, const QRect& header, const PhotoGroup& group, bool selectMode, bool allSelected);
};
