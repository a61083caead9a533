#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_list_widget.h"

#include "app/pages/cloud/baidu_state.h"
#include "app/pages/poster/mobile_cloud/poster_mobile_cloud_sdk.h"
#include "app/pages/poster/widget/poster_scroll_style.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/state/page_guard.h"
#include "nas_core/style/nas_palette.h"
#include "nas_sdk/log/log.h"
#include "nas_sdk/util/visible_name.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString folderName(const SdkPanListData& entry)
{
    return entry.getString("file_name");
}

QString folderId(const SdkPanListData& entry)
{
    return entry.getString("fs_id");
}

} // namespace

PosterMobileCloudListWidget::PosterMobileCloudListWidget(BaiduState& state, PosterMobileCloudSdk& sdk, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , sdk_(sdk)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("cloudFolders"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { border-bottom: 1px solid %1; }")
                             .arg(cssColor(NasPalette::current().posterPanel))
        + PosterScrollStyle::css());
    column->addWidget(list_);
    connect(&state_.items(), &Observable::changed, this, &PosterMobileCloudListWidget::render);
    connect(&sdk_.selectedFolderId, &Observable::changed, this, &PosterMobileCloudListWidget::renderSelection);
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= list_->verticalScrollBar()->maximum()) {
            loadMore();
        }
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole).toString();
        if (!id.isEmpty()) {
            QMap<QString, QString> opened;
            opened.insert(item->data(Qt::UserRole + 1).toString(), id);
            sdk_.pathMaps.set(opened);
            Q_EMIT openRequested(id, item->data(Qt::UserRole + 1).toString());
        }
    });
}

void PosterMobileCloudListWidget::refresh()
{
    load(0);
}

void PosterMobileCloudListWidget::loadMore()
{
    if (!loading_ && !state_.noMore().value() && state_.pageCount() > 0) {
        load(state_.pageCount());
    }
}

void PosterMobileCloudListWidget::load(int page)
{
    if (loading_) {
        return;
    }
    [](PosterMobileCloudListWidget* self, int wanted) -> QCoro::Task<> {
        const PageGuard alive {self};
        self->loading_ = true;
        Q_EMIT self->loadingChanged(true);
        auto reading = self->state_.reload(wanted);
        co_await std::move(reading);
        if (!alive) {
            co_return;
        }
        self->loading_ = false;
        Q_EMIT self->loadingChanged(false);
        self->render();
    }(this, page);
}

void PosterMobileCloudListWidget::render()
{
    const int scrolled = list_->verticalScrollBar()->value();
    list_->clear();
    const QString selected = sdk_.selectedFolderId.value();
    const QString text = cssColor(NasPalette::current().onPlayer);
    const QString quiet = cssColor(NasPalette::current().mutedText);
    for (const SdkPanListData& entry : state_.items()) {
        if (!entry.isFolder()) {
            continue;
        }
        const QString id = folderId(entry);
        const QString name = folderName(entry);
        auto* item = new QListWidgetItem(list_);
        item->setData(Qt::UserRole, id);
        item->setData(Qt::UserRole + 1, name);
        item->setSizeHint(QSize(0, 60));
        auto* row = new QWidget(list_);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        auto* icon = new QLabel(row);
        icon->setPixmap(AssetLoader::pixmap(QStringLiteral("poster/icon_file_org"), QSize(30, 30), 2.0));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(row);
        title->setTextFormat(Qt::PlainText);
        title->setText(VisibleName::of(name));
        title->setStyleSheet(QStringLiteral("color: %1; font-size: 14px; background: transparent;").arg(text));
        auto* created = new QLabel(row);
        created->setTextFormat(Qt::PlainText);
        created->setText(VisibleName::of(entry.createTime()));
        created->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; background: transparent;").arg(quiet));
        texts->addWidget(title);
        texts->addWidget(created);
        line->addLayout(texts, 1);
        auto* radio = new QRadioButton(row);
        radio->setObjectName(QStringLiteral("choose"));
        radio->setChecked(!id.isEmpty() && id == selected);
        radio->setEnabled(!id.isEmpty());
        connect(radio, &QRadioButton::clicked, this, [this, id, name] {
            sdk_.choose(id, name);
            Log::i(QStringLiteral("139 browser: chosen %1").arg(VisibleName::of(name)));
        });
        line->addWidget(radio);
        list_->setItemWidget(item, row);
    }
    list_->verticalScrollBar()->setValue(scrolled);
}

void PosterMobileCloudListWidget::renderSelection()
{
    const QString selected = sdk_.selectedFolderId.value();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        const QString id = item->data(Qt::UserRole).toString();
        if (auto* radio = list_->itemWidget(item)->findChild<QRadioButton*>(QStringLiteral("choose"))) {
            radio->setChecked(!id.isEmpty() && id == selected);
        }
    }
}
