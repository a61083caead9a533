/*
 * Builds a menu of plain text rows and works out the width it needs. textMenu() returns a builder
 * that owns the rows and makes one button per row when it is given a menu. The two constants used
 * for measuring must agree with the 14px font and 16px padding in the style sheet, or the width no
 * longer fits the rows.
 */
#include "app/pages/file_lists/text_menu.h"

#include "nas_core/style/nas_palette.h"

#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <QPushButton>

namespace {
constexpr int textPixels = 14;
constexpr int sidePadding = 16;
} // namespace

int textMenuWidth(const TextMenuRows& rows, int atLeast)
{
    QFont font;
    font.setPixelSize(textPixels);
    const QFontMetrics metrics(font);
    int width = atLeast;
    for (const auto& row : rows) {
        // A text 100 px wide needs 100 + 32 + 4 = 136 px: an `atLeast` of 120 becomes 136, one of
        // 160 stays.
        width = std::max(width, metrics.horizontalAdvance(row.first) + 2 * sidePadding + 4);
    }
    return width;
}

ContextMenuBuilder textMenu(TextMenuRows rows)
{
    return [rows = std::move(rows)](ContextMenu& menu) {
        QList<QWidget*> items;
        const QPointer<ContextMenu> open(&menu);
        const NasPalette& palette = NasPalette::current();
        for (const auto& [text, action] : rows) {
            auto* item = new QPushButton(text);
            item->setFlat(true);
            item->setCursor(Qt::PointingHandCursor);
            item->setMinimumHeight(36);
            item->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0 16px; color: %1; "
                                               "font-size: 14px; background: transparent; }"
                                               "QPushButton:hover { background: %2; }")
                                    .arg(cssColor(palette.text), cssColor(palette.surfaceMuted)));
            // The slot holds its own copy of the action and a guarded pointer to the menu, so a
            // click depends on neither the builder's rows nor the menu still existing.
            QObject::connect(item, &QPushButton::clicked, item, [open, action] {
                if (open) {
                    open->dismiss();
                }
                if (action) {
                    action();
                }
            });
            items.append(item);
        }
        return items;
    };
}
