/*
 * Presents a folder's read-only key in a box, beside a button that asks for it to be copied. The
 * key is held twice: key_ keeps it as received, while the label shows a version prepared for line
 * breaking. Copying goes through copyRequested(), so the clipboard work and the message about it
 * belong to the page. The dialog is told nothing but this key, and its owner closes it on
 * closeRequested().
 */
#include "app/pages/sync/dialog_sync_share_info_widget.h"

#include "app/pages/widgets/file_dialogs/file_dialog_parts.h"
#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/format/fix_auto_lines.h"
#include "nas_core/style/nas_palette.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 520;
} // namespace

// The parameter is moved into key_ and must not be read afterwards; the copy button's handler
// therefore reads key_ through `this` at the time of the press.
DialogSyncShareInfoWidget::DialogSyncShareInfoWidget(QString readOnlyKey, QWidget* parent)
    : DialogCard(kWidth, std::nullopt, 8, parent)
    , key_(std::move(readOnlyKey))
    , title_(file_dialog_parts::label({}, this, 16, 500))
    , authority_(file_dialog_parts::label({}, this, 14, 500))
    , readOnly_(file_dialog_parts::label({}, this, 14))
    , explanation_(file_dialog_parts::label({}, this, 13))
    , keyTitle_(file_dialog_parts::label({}, this, 14, 500))
    , keyText_(file_dialog_parts::label({}, this, 13))
    , copy_(file_dialog_parts::accentButton({}, [this] { Q_EMIT copyRequested(key_); }, this, 110, 40))
{
    setObjectName(QStringLiteral("sharedInfo"));
    const NasPalette& colours = NasPalette::current();
    title_->setObjectName(QStringLiteral("title"));
    copy_->setObjectName(QStringLiteral("copyKey"));
    keyText_->setObjectName(QStringLiteral("readOnlyKey"));
    // Lets the user mark the key, or a part of it, by hand as well.
    keyText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    explanation_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colours.secondaryText)));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 18, 22);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    header->addWidget(title_, 1);
    auto* close = file_dialog_parts::closeIcon(22, [this] { Q_EMIT closeRequested(); }, this);
    close->setObjectName(QStringLiteral("close"));
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* rights = new QHBoxLayout();
    rights->setSpacing(8);
    rights->addWidget(authority_);
    rights->addSpacing(12);
    rights->addWidget(new LoadAssetImage(QStringLiteral("sync/icon_sync_check_only_read"), 18, 18, this, colours.accent));
    rights->addWidget(readOnly_);
    rights->addStretch(1);
    column->addLayout(rights);
    column->addWidget(explanation_);
    column->addWidget(keyTitle_);

    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("keyBox"));
    // Selecting by name keeps the background and rounded corners to the box; the key label inside
    // is a QFrame too and would match a plain QFrame rule.
    box->setStyleSheet(QStringLiteral("QFrame#keyBox { background: %1; border-radius: 6px; }").arg(cssColor(colours.surfaceMuted)));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 10, 10);
    boxRow->setSpacing(12);
    boxRow->addWidget(keyText_, 1);
    boxRow->addWidget(copy_, 0, Qt::AlignVCenter);
    column->addWidget(box);
    // Comes last because it writes to labels and a button that were created empty.
    retranslate();
}

void DialogSyncShareInfoWidget::retranslate()
{
    const auto& mine = appTexts(this).mine();
    title_->setText(mine.sharedInfo());
    authority_->setText(mine.limitAuthority());
    readOnly_->setText(mine.read());
    explanation_->setText(mine.otherDevicesReadOnly());
    keyTitle_->setText(mine.readOnlyKey());
    // Only the label gets the prepared text. Code that needs the key itself has to use key_ and
    // not read it back from here.
    keyText_->setText(FixAutoLines::fixAutoLines(key_));
    copy_->setLabel(mine.copyKey());
}

void DialogSyncShareInfoWidget::changeEvent(QEvent* event)
{
    DialogCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
}
