/*
 * Builds the dialog that edits the view model's working list of folders. The rows are not edited
 * directly: a removal goes to the model, its list changes, and the changed signal refills the rows
 * through follow. Add, Cancel and OK leave as signals, so closing and saving are up to the
 * receiver. The model is held as a raw pointer and must outlive the dialog.
 */
#include "app/pages/setting/share/dlna_folders_dialog.h"

#include "app/pages/setting/share/dlna_folder_rows.h"
#include "app/pages/setting/share/dlna_view_model.h"
#include "nas_core/style/nas_palette.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

DlnaFoldersDialog::DlnaFoldersDialog(DlnaViewModel* model, QString uname, QWidget* parent)
    : QFrame(parent)
    , model_(model)
    , uname_(std::move(uname))
    , rows_(new DlnaFolderRows(this))
    , list_(new QListView(this))
    , error_(new QLabel(this))
{
    setObjectName(QStringLiteral("dlnaFoldersDialog"));
    setMinimumSize(560, 520);
    const NasPalette& palette = NasPalette::current();
    // The id selector keeps the background and the rounded corners off the child widgets.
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
    auto* delegate = new DlnaFolderRowDelegate(list_);
    list_->setObjectName(QStringLiteral("dlnaFolderRows"));
    list_->setModel(rows_);
    list_->setItemDelegate(delegate);
    // The view measures one row and uses that size for the rest, so the delegate must give all
    // rows the same size.
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setStyleSheet(QStringLiteral("QListView { background: %1; }").arg(cssColor(palette.surfaceMuted)));
    connect(delegate, &DlnaFolderRowDelegate::removeClicked, this, &DlnaFoldersDialog::removeRow);
    column->addWidget(list_, 1);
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
    connect(&model_->dlnaItems, &Observable::changed, this, [this] { rows_->follow(model_->dlnaItems.value()); });
    // The signal above reports later changes only, so the present list is loaded once by hand.
    rows_->follow(model_->dlnaItems.value());
}

int DlnaFoldersDialog::rowCount() const
{
    return rows_->rowCount();
}

void DlnaFoldersDialog::removeRow(int row)
{
    // An index outside the current rows is ignored, so at() below is reached only with a valid
    // one.
    if (row < 0 || row >= rows_->rowCount()) {
        return;
    }
    // A copy: the removal changes the rows.
    const DlnaItem entry = rows_->at(row);
    // False means another user's entry or one that is no longer in the list; both show the same
    // toast. On success the model's changed signal refills the rows.
    if (!model_->removeDlnaPath(entry, uname_)) {
        emit toastRequested(nas_file_manager::t().sharedProtocol().dlnaDeleteTip());
    }
}

void DlnaFoldersDialog::showError(const QString& text)
{
    error_->setText(text);
    // An empty text hides the line, so the same call also clears an earlier error.
    error_->setVisible(!text.isEmpty());
}

void DlnaFoldersDialog::keyPressEvent(QKeyEvent* event)
{
    // A default button answers Enter for the whole window only inside a QDialog, and this is a
    // QFrame, so the main and the keypad key confirm here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit confirmed();
        return;
    }
    QFrame::keyPressEvent(event);
}
