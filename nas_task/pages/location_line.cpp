/*
 * Builds the line as rich text from three parts and fits the folder name to the current width.
 * setParts stores the full texts, and refresh derives the cut name and the markup from them, both
 * then and whenever the width changes, so a wider line gets back what a narrower one lost.
 */
#include "nas_task/pages/location_line.h"

#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

namespace {

const QString separator = QStringLiteral(" / ");

} // namespace

LocationLine::LocationLine(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setWordWrap(false);
    // The line takes the width it is given and never asks for the width of its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void LocationLine::setParts(QString lead, QString title, std::optional<QString> folder)
{
    lead_ = std::move(lead);
    title_ = std::move(title);
    folder_ = std::move(folder);
    refresh();
}

QString LocationLine::shownText() const
{
    QString text = lead_ + title_;
    if (folder_) {
        text += separator + shownFolder_;
    }
    return text;
}

QSize LocationLine::minimumSizeHint() const
{
    // A width of 0 lets a layout shrink the line below its text; the height stays the label's own.
    return {0, QLabel::minimumSizeHint().height()};
}

void LocationLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // refresh sets the text, which can lead to another layout pass; reacting to width alone keeps
    // a change of height from starting it again.
    if (event->size().width() != event->oldSize().width()) {
        refresh();
    }
}

void LocationLine::refresh()
{
    const QFontMetrics metrics(font());
    if (folder_) {
        // Breakable anywhere, then cut in the middle to the width left after the fixed parts.
        const QString folder = FixAutoLines::fixAutoLines(*folder_);
        const int fixed = metrics.horizontalAdvance(lead_ + title_ + separator);
        // With 300 pixels and 120 taken by the fixed parts, the folder gets 180. The lower bound
        // of 0 covers a line narrower than the fixed parts, which are not shortened.
        const int room = std::max(0, contentsRect().width() - fixed);
        shownFolder_ = metrics.horizontalAdvance(folder) <= room ? folder
                                                                 : metrics.elidedText(folder, Qt::ElideMiddle, room);
    } else {
        shownFolder_.clear();
    }
    // The parts are plain text and must be escaped, or a "<" in a name would be read as markup.
    // arg works on the anchor literal alone, so a "%1" in a name stays as it is.
    QString html = lead_.toHtmlEscaped() + QStringLiteral("<a href=\"lists\" style=\"color:%1;text-decoration:none\">")
                       .arg(cssColor(NasPalette::current().accent))
        + title_.toHtmlEscaped() + QStringLiteral("</a>");
    if (folder_) {
        html += separator + shownFolder_.toHtmlEscaped();
    }
    setText(html);
}
