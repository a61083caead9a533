/*
 * Draws one day's header and answers clicks on it from the same geometry: painting and hit testing
 * both take the check box from boxRect, so what is seen and what reacts stay together. Nothing is
 * stored here; the caller passes the select mode and the ticked state with each paint.
 */
#include "app/pages/photo/photo_header.h"

#include "app/pages/file/file_item_paint.h"
#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QPainter>

QString PhotoHeader::title(const PhotoGroup& group)
{
    if (!group.day) {
        return nas_file_manager::t().common().unknown();
    }
    return group.day->toString(QStringLiteral("yyyy-MM-dd"));
}

QRect PhotoHeader::boxRect(QSize header)
{
    return QRect(0, (header.height() - boxSize) / 2, boxSize, boxSize);
}

bool PhotoHeader::hitsBox(QSize header, QPoint point, bool selectMode)
{
    // Six pixels of slack on each side turn the 18 pixel box into a 30 by 30 target.
    return selectMode && boxRect(header).adjusted(-6, -6, 6, 6).contains(point);
}

void PhotoHeader::paint(QPainter& painter, const QRect& header, const PhotoGroup& group, bool selectMode, bool allSelected)
{
    const NasPalette& palette = NasPalette::current();
    painter.save();
    int textLeft = header.left();
    if (selectMode) {
        const QRect box = boxRect(header.size()).translated(header.topLeft());
        FileItemPaint::buildCheck(painter, box, allSelected, false);
        // QRect::right() is the last pixel inside the box, so adding 9 leaves 8 free pixels before
        // the text.
        textLeft = box.right() + 9;
    }
    painter.setFont(NasTextStyles::font(13));
    painter.setPen(palette.secondaryText);
    painter.drawText(QRect(textLeft, header.top(), header.right() - textLeft, header.height()),
        Qt::AlignVCenter | Qt::AlignLeft, title(group));
    painter.restore();
}
