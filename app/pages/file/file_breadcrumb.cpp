/*
 * Shows the folder path as rich text links and turns a clicked link back into a folder to return
 * to. refresh() writes each part's index into its link, and tapPart() uses that index in the list
 * from cumulativePaths(). Both split the path in the same way, skipping empty parts, and must keep
 * doing so or a link leads to the wrong folder. A new path, a change of the shared list mode or a
 * new language each lead to a full refresh().
 */
#include "app/pages/file/file_breadcrumb.h"

#include "app/pages/file/file_sdk.h"
#include "app/pages/file/file_state.h"
#include "app/pages/file/file_toolbar_buttons.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FileBreadcrumb::FileBreadcrumb(FilePageTools tools, QString path, QWidget* parent)
    : QWidget(parent)
    , tools_(std::move(tools))
    , path_(std::move(path))
    , location_(new QLabel(this))
    , trail_(new QLabel(this))
    , order_(new FileOrder(tools_, this))
    , toggle_(new QPushButton(this))
{
    setObjectName(QStringLiteral("fileBreadcrumb"));
    const NasPalette& palette = NasPalette::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 6, 24, 6);
    row->setSpacing(8);
    location_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(palette.text)));
    row->addWidget(location_, 0, Qt::AlignTop);
    trail_->setObjectName(QStringLiteral("breadcrumbTrail"));
    trail_->setWordWrap(true);
    trail_->setTextFormat(Qt::RichText);
    trail_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    trail_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(palette.heading)));
    // The width hint is ignored so that a long path cannot force the window wider; the label takes
    // the remaining width through its stretch of 1 and wraps.
    trail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The first line stays level with "Current location：" however high the row is.
    trail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(trail_, 1);
    row->addWidget(order_, 0, Qt::AlignTop);
    toggle_->setObjectName(QStringLiteral("listGridToggle"));
    toggle_->setFixedSize(28, 28);
    toggle_->setCursor(Qt::PointingHandCursor);
    toggle_->setFlat(true);
    toggle_->setIconSize(QSize(16, 16));
    toggle_->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    row->addWidget(toggle_, 0, Qt::AlignTop);
    // refresh() writes nothing but whole numbers as link targets, so the conversion needs no error
    // check.
    connect(trail_, &QLabel::linkActivated, this, [this](const QString& link) { tapPart(link.toInt()); });
    connect(toggle_, &QPushButton::clicked, this, [this] {
        if (tools_.sdk) {
            // Only flips the shared value; the icon follows through the binding made below.
            tools_.sdk->listMode.set(!tools_.sdk->listMode.value());
        }
    });
    if (tools_.sdk) {
        tools_.sdk->listMode.bind(this, [this] { refresh(); });
    } else {
        // Without an sdk there is no value to bind to, so the first filling is done directly.
        refresh();
    }
}

QStringList FileBreadcrumb::cumulativePaths(const QString& path)
{
    QStringList paths;
    QString prefix;
    // Empty parts are skipped, so "/a//b/" gives "/a" and "/a/b", while "/" and an empty path give
    // an empty list.
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        prefix += QLatin1Char('/') + part;
        paths.append(prefix);
    }
    return paths;
}

void FileBreadcrumb::setPath(const QString& path)
{
    if (path == path_) {
        return;
    }
    path_ = path;
    refresh();
}

void FileBreadcrumb::tapPart(int index)
{
    // A copy taken before popUntil runs, so the state looked up afterwards is that of the folder
    // the tap came from, even if path_ changes meanwhile.
    const QString shown = path_.isEmpty() ? QStringLiteral("/") : path_;
    if (index < 0) {
        if (tools_.popUntil) {
            tools_.popUntil(QStringLiteral("/"));
        }
        // The excluded entries are kept while everything is selected and reset otherwise.
        if (const auto state = tools_.stateOf(shown); state != nullptr && !state->isAllSelect) {
            state->resetExclude();
        }
        return;
    }
    const QStringList paths = cumulativePaths(shown);
    // The bound covers an index beyond the path's parts. For "/a/b" index 0 returns to "/a", and
    // index 1 names the folder already shown.
    if (index < paths.size() && tools_.popUntil) {
        tools_.popUntil(paths.at(index));
    }
}

void FileBreadcrumb::refresh()
{
    const auto& t = appTexts(this);
    location_->setText(t.mine().currentLocation());
    const QString shown = path_.isEmpty() ? QStringLiteral("/") : path_;
    const QString link = QStringLiteral("color:%1; text-decoration:none;").arg(cssColor(NasPalette::current().heading));
    QString html = QStringLiteral("<a href=\"-1\" style=\"%1\"><b>%2</b></a>").arg(link, t.file().allFiles().toHtmlEscaped());
    const QStringList parts = shown.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < parts.size(); ++index) {
        // Escaping comes last: line-break marks added afterwards could split an entity such as
        // &amp;, and an unescaped name with "<" would be read as markup.
        const QString name = FixAutoLines::fixAutoLines(VisibleName::of(parts.at(index))).toHtmlEscaped();
        // The index goes in first, then link and name together, so a "%1" or "%3" inside a folder
        // name is not taken for a placeholder.
        html += QStringLiteral(" / <a href=\"%1\" style=\"%2\"><b>%3</b></a>").arg(index).arg(link, name);
    }
    trail_->setText(html);
    // The icon shows the mode a click leads to: the grid icon in list mode. A missing sdk counts
    // as list mode.
    const bool list = tools_.sdk == nullptr || tools_.sdk->listMode.value();
    toggle_->setIcon(QIcon(AssetLoader::pixmap(list ? QStringLiteral("file/icon_grid") : QStringLiteral("file/icon_list"),
        QSize(16, 16), devicePixelRatioF())));
}

void FileBreadcrumb::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}
