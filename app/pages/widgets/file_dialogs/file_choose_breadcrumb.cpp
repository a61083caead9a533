/*
 * Shows a path as a line of rich text links and turns a click back into a folder. setPath() splits
 * the path into segments_, render() writes one link per part with the part's number as its target,
 * and linkActivated hands that number to folderOfPart(), whose result goes out as folderClicked().
 * A click does not move the breadcrumb itself; the owner has to call setPath().
 */
#include "app/pages/widgets/file_dialogs/file_choose_breadcrumb.h"

#include "app/util/app_texts.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>

FileChooseBreadcrumb::FileChooseBreadcrumb(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("breadcrumb"));
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    NasTextStyles::style(NasPalette::current().text, 14).applyTo(this);
    connect(this, &QLabel::linkActivated, this, [this](const QString& link) {
        bool valid = false;
        const int part = link.toInt(&valid);
        if (valid) {
            Q_EMIT folderClicked(folderOfPart(part));
        }
    });
    render();
}

void FileChooseBreadcrumb::setPath(const QString& path)
{
    path_ = path.isEmpty() ? QStringLiteral("/") : path;
    // Empty parts are skipped, so "/a//b/" gives a and b, while path_ keeps the text as it was
    // passed.
    segments_ = path_.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    render();
}

// With segments a, b, c, part 2 gives "/a/b"; part 0 or less gives "/", and a part past the end
// gives the whole path.
QString FileChooseBreadcrumb::folderOfPart(int part) const
{
    if (part <= 0) {
        return QStringLiteral("/");
    }
    return QLatin1Char('/') + segments_.mid(0, std::min<qsizetype>(part, segments_.size())).join(QLatin1Char('/'));
}

void FileChooseBreadcrumb::render()
{
    const QString colour = cssColor(NasPalette::current().text);
    const auto link = [&colour](int part, const QString& text) {
        // Names are escaped because the label reads rich text: a "<" in a folder name would
        // otherwise start a tag. Colour and text go into one arg() call, so a "%2" inside a name
        // is not replaced.
        return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none; font-weight:600;\">%3</a>")
            .arg(part)
            .arg(colour, text.toHtmlEscaped());
    };
    QString html = link(0, appTexts(this).file().rootDirectory());
    for (int index = 0; index < segments_.size(); ++index) {
        // Numbers start at 1 here because 0 is the root link.
        html += QStringLiteral(" / ") + link(index + 1, FixAutoLines::fixAutoLines(segments_.at(index)));
    }
    setText(html);
}

void FileChooseBreadcrumb::changeEvent(QEvent* event)
{
    // The root's title is a translated text built into the HTML, so it has to be written again.
    if (event->type() == QEvent::LanguageChange) {
        render();
    }
    QLabel::changeEvent(event);
}
