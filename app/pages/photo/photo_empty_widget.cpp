/*
 * Builds a scrollable column of a picture, two lines of text, the download code and its caption.
 * The constructor creates the labels without text and lets retranslate fill them, which also runs
 * on each language change. The code picture depends on the country alone and is swapped only when
 * the choice differs.
 */
#include "app/pages/photo/photo_empty_widget.h"

#include "app/util/app_texts.h"
#include "nas_core/assets/load_asset_image.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The comparison is exact: "ZH" picks the Chinese picture, and another value, such as "zh" or an
// empty country, the general one.
const QString codeImageOf(const QString& country)
{
    return country == QLatin1String("ZH") ? QStringLiteral("morvek/icon_mor_vek_download_cn")
                                          : QStringLiteral("morvek/icon_mor_vek_download");
}

QLabel* textLine(QWidget* parent, int size, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setFont(NasTextStyles::font(size));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colour);
    label->setPalette(colours);
    return label;
}
} // namespace

PhotoEmptyWidget::PhotoEmptyWidget(QWidget* parent)
    : QScrollArea(parent)
    , codeImage_(codeImageOf(QString()))
{
    setObjectName(QStringLiteral("photoEmpty"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's size, so the stretches below get spare height to share;
    // scrolling starts when the content no longer fits.
    setWidgetResizable(true);
    const NasPalette& palette = NasPalette::current();
    auto* content = new QWidget;
    // Without this the content widget would not paint the surface colour set in its palette.
    content->setAutoFillBackground(true);
    QPalette background = content->palette();
    background.setColor(QPalette::Window, palette.surface);
    content->setPalette(background);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);
    // One part of stretch above against two below puts the column over the middle: 90 spare pixels
    // split into 30 and 60.
    column->addStretch(1);
    column->addWidget(new LoadAssetImage(QStringLiteral("photo/icon_empty"), 220, 160, content), 0, Qt::AlignHCenter);
    hint_ = textLine(content, 15, palette.text);
    method_ = textLine(content, 13, palette.secondaryText);
    // The texts take the whole width (a centred label would wrap at its own narrow hint and cut
    // its lines); their lines are centred.
    column->setContentsMargins(60, 0, 60, 0);
    column->addWidget(hint_);
    column->addWidget(method_);
    code_ = new LoadAssetImage(codeImage_, 120, 120, content);
    column->addSpacing(6);
    column->addWidget(code_, 0, Qt::AlignHCenter);
    scan_ = textLine(content, 13, palette.secondaryText);
    column->addWidget(scan_);
    column->addStretch(2);
    // The scroll area takes ownership of the content, which was created without a parent.
    setWidget(content);
    retranslate();
}

void PhotoEmptyWidget::setCountry(const QString& country)
{
    const QString image = codeImageOf(country);
    if (image != codeImage_) {
        codeImage_ = image;
        code_->setImage(image);
    }
}

void PhotoEmptyWidget::retranslate()
{
    const auto& photo = appTexts(this).photo();
    hint_->setText(photo.hereYouWillPic());
    method_->setText(photo.method());
    scan_->setText(photo.scanCodeDownloadAPP());
}

void PhotoEmptyWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QScrollArea::changeEvent(event);
}
