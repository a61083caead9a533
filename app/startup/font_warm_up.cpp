#include "app/startup/font_warm_up.h"

#include "nas_core/style/text_styles.h"

#include <QFont>
#include <QFontMetrics>
#include <QtConcurrent/QtConcurrentRun>

namespace FontWarmUp {

QFuture<void> start()
{
    // The application's default font and the kit's families; size and weight do not change
    // the fallbacks Qt looks up.
    return QtConcurrent::run([] {
        for (const QFont& font : {QFont(), NasTextStyles::font(14)}) {
            static_cast<void>(QFontMetrics(font).height());
        }
    });
}

} // namespace FontWarmUp
