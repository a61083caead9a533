/*
 * Builds the pieces the form rows are made of: a text field without a visible border, a bordered
 * row and a square icon button. textField() gives its field no parent, and framed() moves the
 * field, and the trailing control if there is one, into the new row. From then on the row owns
 * them, so a field that is never framed stays without an owner.
 */
#include "app/pages/login_internal/login_internal_page_fields.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/widgets/my_text_field.h"
#include "nas_core/widgets/text_controller.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace LoginInternalPageFields {

MyTextField* textField(TextController* text, const QString& hint, const QString& key, bool password)
{
    MyTextField::Options options;
    options.controller = text;
    options.hintText = hint;
    options.isPassword = password;
    options.height = fieldHeight;
    options.borderColor = QColor(Qt::transparent);
    options.keyName = key;
    auto* field = new MyTextField(options);
    field->setObjectName(key);
    return field;
}

QWidget* framed(const QString& name, const QString& icon, QWidget* field, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(name);
    row->setAttribute(Qt::WA_StyledBackground, true);
    // The rule is bound to the row's object name, so the border stays off the widgets inside it;
    // `name` must therefore work as a style sheet id.
    row->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; border-radius: 6px; }")
                           .arg(name, cssColor(NasPalette::current().border)));
    auto* layout = new QHBoxLayout(row);
    // Without an icon the text starts 4 pixels in, as on the right; an icon gets 12.
    layout->setContentsMargins(icon.isEmpty() ? 4 : 12, 0, 4, 0);
    layout->setSpacing(6);
    if (!icon.isEmpty()) {
        layout->addWidget(new LoadAssetImage(icon, 18, 18, row));
    }
    field->setParent(row);
    layout->addWidget(field, 1);
    if (trailing != nullptr) {
        trailing->setParent(row);
        layout->addWidget(trailing);
    }
    return row;
}

QToolButton* iconButton(const QString& name, const QString& asset, int size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(size, size));
    button->setIcon(QIcon(AssetLoader::pixmap(asset, QSize(size, size), button->devicePixelRatioF())));
    // The extra 12 leave 6 pixels around the icon: a size of 22 gives a button of 34 by 34.
    button->setFixedSize(size + 12, size + 12);
    return button;
}

} // namespace LoginInternalPageFields
