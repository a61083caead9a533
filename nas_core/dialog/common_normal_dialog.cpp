/*
 * Lays out two question cards and a loading box. The cards know nothing of the overlay: each
 * button holds its own copy of the caller's `close` function and passes the answer to it, so
 * taking the card off the screen is left to that function. It has to be callable, since it is
 * invoked without a check. The loading box asks nothing and only shows a message.
 */
#include "nas_core/dialog/common_normal_dialog.h"

#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/circular_spinner.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

CommonNormalDialog::CommonNormalDialog(const QString& title, const QString& content, const QString& cancelLabel,
    const QString& commitLabel, std::function<void(std::optional<bool>)> close, QWidget* parent)
    : DialogCard(430, std::nullopt, 8, parent)
{
    setObjectName(QStringLiteral("dialogCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);

    auto* header = new QHBoxLayout();
    header->addWidget(dialog_parts::title(title, this), 1);
    // Dismissing gives std::nullopt rather than false, so the caller can tell a closed question
    // from a refused one. The label is looked up in Qt's own QPlatformTheme context and stays
    // "Close" when no translation is loaded.
    auto* closeIcon = dialog_parts::iconButton(QStringLiteral("login/icon_close_forgot_pwd"), 22,
        QCoreApplication::translate("QPlatformTheme", "Close"), [close] { close(std::nullopt); }, this);
    closeIcon->setObjectName(QStringLiteral("close"));
    header->addWidget(closeIcon, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* bodyRow = new QHBoxLayout();
    bodyRow->setSpacing(8);
    bodyRow->addWidget(new LoadAssetImage(QStringLiteral("dialog/icon_common_dialog_tip"), 23, 23, this), 0, Qt::AlignTop);
    bodyRow->addWidget(dialog_parts::body(content, this), 1);
    column->addLayout(bodyRow);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->setSpacing(12);
    buttons->addWidget(dialog_parts::greyOutlinedButton(cancelLabel, [close] { close(false); }, this));
    buttons->addWidget(dialog_parts::filledButton(commitLabel, [close] { close(true); }, this));
    column->addLayout(buttons);
}

CommonDialogBox::CommonDialogBox(const QString& title, const QString& content, const QString& cancelLabel,
    const QString& okLabel, std::function<void(bool)> close, QWidget* parent, int width, int height, int buttonWidth,
    int buttonHeight)
    : DialogCard(width, height, 4, parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    auto* heading = dialog_parts::title(title, this);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    column->addWidget(dialog_parts::body(content, this, Qt::AlignCenter), 1);
    auto* row = new QHBoxLayout();
    auto* cancel = dialog_parts::outlinedButton(cancelLabel, [close] { close(false); }, this, buttonWidth, buttonHeight);
    auto* ok = dialog_parts::filledButton(okLabel, [close] { close(true); }, this, buttonWidth, buttonHeight);
    cancel->setFixedWidth(buttonWidth);
    ok->setFixedWidth(buttonWidth);
    row->addWidget(cancel);
    // At the default width of 388 the margins leave 340; two buttons of 118 use 236, and this
    // stretch takes the other 104.
    row->addStretch(1);
    row->addWidget(ok);
    column->addLayout(row);
}

CustomLoadingBox::CustomLoadingBox(const QString& message, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("customLoading"));
    const NasPalette& palette = NasPalette::current();
    // The selector names this object because QLabel is a QFrame too: a plain QFrame rule would
    // also paint the background and corners on the message label.
    setStyleSheet(QStringLiteral("QFrame#customLoading { background: %1; border-radius: 8px; }").arg(cssColor(palette.toast)));
    setFixedSize(200, 130);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 20, 12, 16);
    CircularSpinner::Options ring;
    ring.track = palette.onToast;
    auto* spinner = new CircularSpinner(ring, this);
    spinner->setAccessibleName(message);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("message"));
    NasTextStyles::style(palette.onToast, 14).applyTo(label);
    label->setAlignment(Qt::AlignCenter);
    // The box has a fixed width of 200 and side margins of 12, so a message wider than 176 has to
    // wrap.
    label->setWordWrap(true);
    column->addWidget(label);
}
