/*
 * Pairs asset names with display sizes and builds the widgets that show them. The functions
 * returning an ImageSpec create no widget; create() and getFilmMarqueeText() allocate one and hand
 * it to the given parent, which deletes it. A caption becomes an empty widget, an eliding line or
 * a running text, each under its own object name.
 */
#include "nas_core/file_type/images.h"

#include "nas_core/style/text_styles.h"
#include "nas_core/widgets/marquee_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>

namespace {

constexpr int kFolderSide = 76;
// Compared with QString::size(), which counts UTF-16 units: a text of 9 stands still, one of 10
// may run.
constexpr qsizetype kStillCharacters = 9;

ImageSpec folderKind(const char* asset)
{
    return {QString::fromLatin1(asset), QSize(kFolderSide, kFolderSide)};
}

// One line that cuts itself with an ellipsis to the width it is given.
class ElidedLine : public QLabel {
public:
    // The tooltip and the accessible name keep the full text, whatever part of it the label shows.
    ElidedLine(QString text, QWidget* parent)
        : QLabel(parent)
        , full_(std::move(text))
    {
        setToolTip(full_);
        setAccessibleName(full_);
        setText(full_);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // A plain QLabel asks for room for its text; a minimum width of 0 lets the layout make it
    // narrower, so that there is something to cut.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from full_, not from the text shown, so characters dropped at a narrow width return
        // when the label widens.
        setText(QFontMetrics(font()).elidedText(full_, Qt::ElideRight, event->size().width()));
    }

private:
    QString full_;
};

} // namespace

ImageSpec Images::file_normal(int width, int height)
{
    return {QStringLiteral("file/icon_file_normal"), QSize(width, height)};
}

ImageSpec Images::usb()
{
    return folderKind("file/icon_file_usb");
}

ImageSpec Images::dual()
{
    return folderKind("file/icon_file_dual");
}

ImageSpec Images::system()
{
    return folderKind("file/icon_file_system");
}

ImageSpec Images::dualAndShared()
{
    return folderKind("file/icon_dual_and_shared");
}

ImageSpec Images::systemAndShare()
{
    return folderKind("file/icon_downloaded_and_share");
}

ImageSpec Images::ShareFileIcon()
{
    return folderKind("file/icon_share_file");
}

ImageSpec Images::loadImage(const QString& name, int size)
{
    return {name, QSize(size, size)};
}

ImageSpec Images::filmDefaultIcon()
{
    return {QStringLiteral("poster/icon_film_unknown"), QSize(75, 90)};
}

LoadAssetImage* Images::create(const ImageSpec& spec, QWidget& parent)
{
    return new LoadAssetImage(spec.asset, spec.size.width(), spec.size.height(), &parent);
}

QWidget* Images::getFilmMarqueeText(const QString& first, const QString& second, bool scroll, QWidget& parent)
{
    const QString text = first.isEmpty() ? second : first;
    if (text.isEmpty()) {
        auto* empty = new QWidget(&parent);
        empty->setObjectName(QStringLiteral("filmCaptionEmpty"));
        return empty;
    }
    const TextStyle style = NasTextStyles::getWhiteStyle(12);
    // Only a text over the limit with scroll set gets past this test to the marquee.
    if (!scroll || text.size() <= kStillCharacters) {
        auto* line = new ElidedLine(text, &parent);
        line->setObjectName(QStringLiteral("filmCaptionLine"));
        style.applyTo(line);
        return line;
    }
    auto* marquee = new MarqueeText(text, MarqueeText::Options {.style = style}, &parent);
    marquee->setObjectName(QStringLiteral("filmCaptionMarquee"));
    return marquee;
}
