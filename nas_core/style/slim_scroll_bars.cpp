/*
 * Builds one style sheet text for both scroll bar directions, with the handle's colour as its only
 * variable part.
 */
#include "nas_core/style/slim_scroll_bars.h"

#include "nas_core/style/nas_palette.h"

namespace SlimScrollBars {

QString css(const QColor& handle)
{
    // Both handle rules use %1, and a single arg() fills every occurrence. The 4 px radius is half
    // the 8 px thickness, which makes the ends round; the 40 px minimum keeps the handle easy to
    // grab in long content.
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 40px; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"
                          "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
                          "QScrollBar::handle:horizontal { background: %1; border-radius: 4px; min-width: 40px; }"
                          "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
                          "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
        .arg(cssColor(handle));
}

} // namespace SlimScrollBars
