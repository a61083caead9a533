/*
 * Builds an accent-coloured button from an icon and a label, and keeps its text and accessible
 * name in the current language. The content row is created before the base class, so the
 * constructor looks the label up by object name afterwards.
 */
#include "app/pages/sync/create_sync_button.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

MyButton::Options optionsWith(QWidget* child)
{
    const NasPalette& colours = NasPalette::current();
    MyButton::Options options;
    options.child = child;
    options.backgroundColor = colours.accent;
    options.textColor = colours.onAccent;
    options.minWidth = 128;
    options.minHeight = 36;
    options.padding = QMargins(14, 0, 16, 0);
    // Enabled; the page listens to clicked().
    options.onPressed = [] {};
    return options;
}

QWidget* content()
{
    auto* row = new QWidget;
    // Lets clicks on the icon or the text fall through to the button beneath, which would
    // otherwise not receive them directly.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new LoadAssetImage(QStringLiteral("sync/icon_sync_add"), 16, 16, row, NasPalette::current().onAccent));
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("createSyncLabel"));
    NasTextStyles::style(NasPalette::current().onAccent, 14, 500).applyTo(text);
    layout->addWidget(text);
    return row;
}

} // namespace

CreateSyncButton::CreateSyncButton(QWidget* parent)
    : MyButton(optionsWith(content()), parent)
{
    setObjectName(QStringLiteral("createSync"));
    // Relies on the row having become a descendant of the button in the base constructor; the name
    // must match the one set in content().
    label_ = findChild<QLabel*>(QStringLiteral("createSyncLabel"));
    label_->setText(appTexts(this).mine().createNewSync());
    setAccessibleName(label_->text());
}

void CreateSyncButton::changeEvent(QEvent* event)
{
    MyButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && label_ != nullptr) {
        label_->setText(appTexts(this).mine().createNewSync());
        setAccessibleName(label_->text());
        // A translated text can differ in width, so the surrounding layout has to ask for the size
        // again.
        updateGeometry();
    }
}
