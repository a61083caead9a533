#include "app/pages/setting/share/dlna_folders_dialog.h"

#include "app/pages/setting/share/dlna_view_model.h"
#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

DlnaFoldersDialog::DlnaFoldersDialog(DlnaViewModel* model, QString uname, QWidget* parent)
    : QFrame(parent)
    , model_(model)
    , uname_(std::move(uname))
    , rows_(nullptr)
    , error_(new QLabel(this))
{
    setObjectName(QStringLiteral("dlnaFoldersDialog"));
    setMinimumSize(560, 520);
    const NasPalette& palette = NasPalette::current();
    setStyleSheet(QStringLiteral("#dlnaFoldersDialog { background: %1; border-radius: 14px; }").arg(cssColor(palette.surface)));
    const auto& texts = nas_file_manager::t().sharedProtocol();
    const auto& common = nas_file_manager::t().common();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 22);
    column->setSpacing(12);
    auto* title = new QLabel(texts.dlnaFolder(), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(cssColor(palette.heading)));
    column->addWidget(title);
    auto* desc = new QLabel(texts.dlnaFolderDesc(), this);
    desc->setWordWrap(true);
    desc->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.secondaryText)));
    column->addWidget(desc);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    rows_ = new QVBoxLayout(list);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    rows_->setAlignment(Qt::AlignTop);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    auto* add = new QPushButton(QLatin1Char(' ') + texts.dlnaAddFolder(), this);
    add->setObjectName(QStringLiteral("dlnaAddFolder"));
    connect(add, &QPushButton::clicked, this, &DlnaFoldersDialog::addRequested);
    column->addWidget(add, 0, Qt::AlignLeft);
    auto* tip = new QLabel(texts.dlnaTip(), this);
    tip->setWordWrap(true);
    tip->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 8px; border-radius: 6px;")
            .arg(cssColor(palette.dangerTint), cssColor(palette.warning)));
    column->addWidget(tip);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.errorText)));
    error_->setVisible(false);
    column->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(common.cancel(), this);
    auto* ok = new QPushButton(common.ok(), this);
    ok->setObjectName(QStringLiteral("dlnaFoldersOk"));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &DlnaFoldersDialog::cancelled);
    connect(ok, &QPushButton::clicked, this, &DlnaFoldersDialog::confirmed);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);
    connect(&model_->dlnaItems, &Observable::changed, this, &DlnaFoldersDialog::rebuildRows);
    rebuildRows();
}

int DlnaFoldersDialog::rowCount() const
{
    return rows_->count();
}

void DlnaFoldersDialog::showError(const QString& text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void DlnaFoldersDialog::rebuildRows()
{
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const NasPalette& palette = NasPalette::current();
    for (const DlnaItem& entry : model_->dlnaItems.value()) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        auto* icon = new QLabel(row);
        icon->setPixmap(AssetLoader::pixmap(QStringLiteral("file/ic_expand_folder"), QSize(18, 18), devicePixelRatioF()));
        line->addWidget(icon);
        auto* label = new QLabel(row);
        const QString text = entry.uname + entry.paths;
        label->setText(QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, 380));
        label->setToolTip(text);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.heading)));
        line->addWidget(label, 1);
        auto* remove = new QPushButton(row);
        remove->setFlat(true);
        remove->setIcon(QIcon(AssetLoader::pixmap(QStringLiteral("share/ic_close"), QSize(14, 14), devicePixelRatioF())));
        connect(remove, &QPushButton::clicked, this, [this, entry] {
            if (!model_->removeDlnaPath(entry, uname_)) {
                emit toastRequested(nas_file_manager::t().sharedProtocol().dlnaDeleteTip());
            }
        });
        line->addWidget(remove);
        rows_->addWidget(row);
    }
}

void DlnaFoldersDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit confirmed();
        return;
    }
    QFrame::keyPressEvent(event);
}
