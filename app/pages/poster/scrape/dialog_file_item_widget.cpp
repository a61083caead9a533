/*
 * Builds a button row that keeps the folder record and the parent path it was given, and derives
 * label, tooltip and emitted path from them. The label may be cut, so a click goes through path()
 * and never reads text(). elide() runs at construction and after each resize, starting from the
 * whole name, so a widened row shows more of it again.
 */
#include "app/pages/poster/scrape/dialog_file_item_widget.h"

#include "app/pages/poster/scrape/poster_source_rules.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/visible_name.h"

DialogFileItemWidget::DialogFileItemWidget(SdkFileItem item, QString currentPath, QWidget* parent)
    : QPushButton(parent)
    , item_(std::move(item))
    , currentPath_(std::move(currentPath))
{
    setObjectName(QStringLiteral("folderRow"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    setIconSize(QSize(26, 26));
    setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("poster/icon_file_org"), QSize(26, 26), 2.0)));
    setToolTip(VisibleName::of(item_.fileName()));
    setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 12px; color: %1; font-size: 14px; "
                                 "background: transparent; border: 1px solid transparent; border-radius: 8px; } "
                                 "QPushButton:hover { background: %2; border-color: %3; }")
                      .arg(cssColor(NasPalette::current().onPlayer), cssColor(NasPalette::current().posterPanel),
                          cssColor(NasPalette::current().posterHover)));
    elide();
    connect(this, &QPushButton::clicked, this, [this] {
        Log::i(QStringLiteral("folder chooser: row %1").arg(VisibleName::of(path())));
        Q_EMIT onOpen(path());
    });
}

QString DialogFileItemWidget::path() const
{
    return PosterSourceRules::childPath(currentPath_, item_.fileName());
}

void DialogFileItemWidget::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    elide();
}

void DialogFileItemWidget::elide()
{
    // The icon's 26 px and 40 more, which cover the 12 px padding on both sides, come off the
    // width: a 400 px row leaves 334 px for the name. Below 106 px the floor of 40 takes over, so
    // the room never turns negative.
    const int room = std::max(40, width() - iconSize().width() - 40);
    setText(fontMetrics().elidedText(VisibleName::of(item_.fileName()), Qt::ElideRight, room));
}
