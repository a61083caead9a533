/*
 * Joins a transparent background rule to the shared slim scroll bar rules, reading the handle's
 * colour from the palette at each call.
 */
#include "app/pages/poster/widget/poster_scroll_style.h"

#include "nas_core/style/nas_palette.h"
#include "nas_core/style/slim_scroll_bars.h"

namespace PosterScrollStyle {

QString css()
{
    QColor handle = NasPalette::current().onPlayer;
    handle.setAlpha(70);
    return QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }")
        + SlimScrollBars::css(handle);
}

} // namespace PosterScrollStyle
