#include "app/pages/download/m3u8.h"

#include "app/pages/download/download_sdk.h"
#include "app/pages/download/download_side_panel.h"
#include "app/pages/download/m3u8_list_widgets.h"
#include "nas_core/dialog/dialog_parts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"
#include "nas_sdk/log/log.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

M3u8::M3u8(const PageContext& context, std::shared_ptr<DownloadSdk> controller, QWidget* parent)
    : QWidget(parent)
    , context_(context)
    , controller_(std::move(controller))
    , hint_(new QLabel(this))
    , tabs_(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("m3u8"));
    const NasPalette& palette = NasPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("m3u8Bar"));
    bar->setFixedHeight(46);
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, palette.surfaceMuted);
    bar->setPalette(barPalette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    clear_ = dialog_parts::iconButton(QStringLiteral("mine/icon_bt_delete"), 26,
        nas_file_manager::t().onlineDownload().oneClickClear(), [this] { controller_->clearM3u8(selectedTab_); }, bar);
    clear_->setObjectName(QStringLiteral("m3u8Clear"));
    row->addWidget(clear_);
    NasTextStyles::style(palette.mutedText, 13).applyTo(hint_);
    row->addWidget(hint_);
    row->addStretch(1);
    column->addWidget(bar);

    std::vector<DownloadSidePanel::Entry> entries {
        {[] { return nas_file_manager::t().mine().underDownload(); },
            [sdk = controller_.get()] { return static_cast<qint64>(sdk->m3u8ActiveList.rowCount()); },
            QStringLiteral("download/icon_aria2_drawer_download"), QStringLiteral("dialog/icon_color_white_download")},
        {[] { return nas_file_manager::t().mine().completed(); },
            [sdk = controller_.get()] { return static_cast<qint64>(sdk->m3u8CompletedList.rowCount()); },
            QStringLiteral("download/icon_2b2929_aria2_drawer_complete"), QStringLiteral("download/icon_aria2_drawer_complete")},
    };
    panel_ = new DownloadSidePanel(std::move(entries), this);
    connect(panel_, &DownloadSidePanel::entryTapped, this, &M3u8::selectTab);
    for (QAbstractItemModel* list : {static_cast<QAbstractItemModel*>(&controller_->m3u8ActiveList),
             static_cast<QAbstractItemModel*>(&controller_->m3u8CompletedList)}) {
        connect(list, &QAbstractItemModel::rowsInserted, panel_, &DownloadSidePanel::refresh);
        connect(list, &QAbstractItemModel::rowsRemoved, panel_, &DownloadSidePanel::refresh);
        connect(list, &QAbstractItemModel::modelReset, panel_, &DownloadSidePanel::refresh);
    }
    tabs_->addWidget(new M3u8ActiveWidget(context_, controller_));
    tabs_->addWidget(new M3u8CompletedWidget(context_, controller_));
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(panel_);
    body->addWidget(tabs_, 1);
    column->addLayout(body, 1);
    selectTab(0);
    retranslate();
}

M3u8::~M3u8()
{
    Log::i(QStringLiteral("m3u8 dispose"));
    controller_->setM3u8Polling(false);
}

M3u8ListTab* M3u8::tab(int index) const
{
    return qobject_cast<M3u8ListTab*>(tabs_->widget(index));
}

void M3u8::selectTab(int index)
{
    if (index < 0 || index >= tabs_->count()) {
        return;
    }
    selectedTab_ = index;
    panel_->setSelected(index);
    tabs_->setCurrentIndex(index);
}

void M3u8::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Joins the refresh of the list tab shown with the page (one chain), or starts it.
    if (!event->spontaneous()) {
        controller_->setM3u8Polling(true);
        controller_->getM3u8List();
    }
}

void M3u8::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        controller_->setM3u8Polling(false);
    }
}

void M3u8::retranslate()
{
    const auto& t = nas_file_manager::t();
    clear_->setToolTip(t.onlineDownload().oneClickClear());
    clear_->setAccessibleName(t.onlineDownload().oneClickClear());
    hint_->setText(t.onlineDownload().taskFailsRetry());
}

void M3u8::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
