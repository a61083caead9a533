/*
 * Draws a folder path as one rich-text label full of links, with the view switch beside it. New
 * parts, a new view mode and a language change all end in render(), which rebuilds the whole HTML
 * from rootKey_, parts_ and isTable_. A link carries only an index into parts_; a click looks the
 * key up there and sends it out. The widget does not move by itself: the owner answers with
 * setParts().
 */
#include "app/pages/cloud/cloud_breadcrumb.h"

#include "app/pages/cloud/cloud_texts.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/util/visible_name.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr qsizetype maxShownName = 60;

// Long names are cut; a zero-width space between characters lets the rest wrap anywhere.
QString shownName(const QString& name)
{
    QString visible = VisibleName::of(name);
    if (visible.size() > maxShownName) {
        qsizetype cut = maxShownName;
        // If the 60th unit is the first half of a surrogate pair, cutting behind it would leave a
        // broken character, so 59 units are kept.
        if (visible.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        visible = visible.left(cut) + QChar(0x2026);
    }
    QString spaced;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        spaced += visible.at(i);
        // No space inside a surrogate pair, which would tear the character apart, and none after
        // the last one.
        if (!visible.at(i).isHighSurrogate() && i + 1 < visible.size()) {
            spaced += QChar(0x200B);
        }
    }
    // Escaping comes last. Done earlier, the loop would put spaces into entities such as "&amp;"
    // and they would show as plain text.
    return spaced.toHtmlEscaped();
}

} // namespace

// Empty pieces are skipped and the keys rebuilt, so "/" gives no parts and "//a/" gives the same
// single part as "/a".
QList<CloudBreadcrumb::Part> CloudBreadcrumb::partsOfPath(const QString& path)
{
    QList<Part> parts;
    QString key;
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        key += QLatin1Char('/') + name;
        parts.append(Part {name, key});
    }
    return parts;
}

CloudBreadcrumb::CloudBreadcrumb(QString rootKey, QWidget* parent)
    : QWidget(parent)
    , rootKey_(std::move(rootKey))
{
    setObjectName(QStringLiteral("cloudBreadcrumb"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 6, 24, 6);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::RichText);
    label_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(label_, &QLabel::linkActivated, this, [this](const QString& link) {
        bool ok = false;
        // Drops the five characters of "part:", so "part:2" gives 2. For "root" nothing is left
        // and ok stays false, which is why that link is told apart by its text.
        const int index = link.mid(5).toInt(&ok);
        if (link == QLatin1String("root")) {
            Q_EMIT targetClicked(QStringLiteral("/"));
        } else if (ok && index >= 0 && index < parts_.size()) {
            Q_EMIT targetClicked(parts_.at(index).key);
        }
    });
    row->addWidget(label_, 1);
    toggle_ = dialog_parts::iconButton(QStringLiteral("file/icon_grid"), 20, QString(), [this] { Q_EMIT viewToggled(); }, this);
    toggle_->setObjectName(QStringLiteral("cloudViewToggle"));
    row->addWidget(toggle_);
    render();
}

void CloudBreadcrumb::setParts(QList<Part> parts)
{
    parts_ = std::move(parts);
    render();
}

void CloudBreadcrumb::setTable(bool isTable)
{
    isTable_ = isTable;
    render();
}

void CloudBreadcrumb::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        render();
    }
    QWidget::changeEvent(event);
}

void CloudBreadcrumb::render()
{
    const QString colour = cssColor(NasPalette::current().text);
    const QString style = QStringLiteral("style=\"color:%1; text-decoration:none; font-weight:bold\"").arg(colour);
    QString html = QStringLiteral("<a href=\"root\" %1>%2</a>")
                       .arg(style, cloudText(this, rootKey_).toHtmlEscaped());
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        html += QStringLiteral(" / <a href=\"part:%1\" %2>%3</a>").arg(QString::number(i), style, shownName(parts_.at(i).name));
    }
    label_->setText(html);
    // Names the view a press leads to, not the one on screen: "grid" while the table is shown.
    toggle_->setAccessibleName(isTable_ ? QStringLiteral("grid") : QStringLiteral("list"));
    toggle_->setToolTip(toggle_->accessibleName());
}
