#pragma once

// Qt first: moc reads the standard headers only after Qt has set up their configuration.
#include <QObject>

#include "app/pages/file/file_item_paint.h"
#include "app/pages/search/search_rules.h"

#include <QHash>
#include <QStyledItemDelegate>

class SearchSdk;

// One search result in the columns of the result header: the tick box (greyed for USB results
// and system folders), the 40 x 40 picture, the name with the submitted query highlighted
// (SearchLightText; typing alone changes no row), the folder path under it in small grey, the
// creation time centred in 200 and the size right-aligned in 100 ("-" for 0 or less). Tinted
// light blue while selected or hovered.
class SearchItemWidget final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int rowHeight = 60;

    SearchItemWidget(const SearchSdk& sdk, FileItemPaintContext context, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The parts of a name under the submitted query, worked out once per name and query rather
    // than on every paint.
    const QList<HighlightPart>& highlightOf(const QString& name) const;

    const SearchSdk& sdk_;
    FileItemPaintContext context_;
    mutable QString highlightQuery_;
    mutable QHash<QString, QList<HighlightPart>> highlights_;
};

// Draws `name` with the parts SearchLightText's rule highlights, cut with an ellipsis at `box`'s
// width; `normal` and `highlight` are the two colours.
void paintSearchLightText(QPainter& painter, const QRect& box, const QString& name, const QString& query,
    const QColor& normal, const QColor& highlight);
// The same with the parts already worked out.
void paintSearchLightText(QPainter& painter, const QRect& box, const QList<HighlightPart>& parts, const QColor& normal,
    const QColor& highlight);
