/*
 * Shows a vertical column of hand-painted entries on an accent-coloured panel and reports taps on
 * them. The panel holds the selected index, and each entry compares its own index with it while
 * painting, so changing the selection only takes a repaint. A tap just emits entryTapped; the
 * highlight moves when setSelected is called. Labels and counts come from callbacks that refresh()
 * reads at construction and on a language change, so a changed count shows only after refresh()
 * runs again.
 */
#include "app/pages/download/download_side_panel.h"

#include "nas_core/assets/asset_loader.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"
#include "nas_file_manager/i18n/strings.g.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One entry: painted by hand so that the selected one can be white on the blue panel.
class SideEntryButton final : public QAbstractButton {
public:
    // The panel is kept by reference and asked for the selection on each paint. That holds because
    // the button is created as the panel's child.
    SideEntryButton(const DownloadSidePanel& panel, int index, QString selectedIcon, QString icon, QWidget* parent)
        : QAbstractButton(parent)
        , panel_(panel)
        , index_(index)
        , selectedIcon_(std::move(selectedIcon))
        , icon_(std::move(icon))
    {
        setFixedHeight(DownloadSidePanel::entryHeight);
        setCursor(Qt::PointingHandCursor);
        // Tab can reach the entry, but a click does not give it focus, so the hover fill that
        // focus also triggers does not stay behind after a click.
        setFocusPolicy(Qt::TabFocus);
        setFont(NasTextStyles::font(15));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const NasPalette& palette = NasPalette::current();
        const bool selected = panel_.selected() == index_;
        QPainter painter(this);
        if (selected) {
            painter.fillRect(rect(), palette.surface);
        } else if (underMouse() || hasFocus()) {
            // Alpha 36 of 255 is about 14 percent, so the panel's accent fill shows through.
            QColor hover = palette.onAccent;
            hover.setAlpha(36);
            painter.fillRect(rect(), hover);
        }
        const QRect iconRect(16, (height() - 18) / 2, 18, 18);
        painter.drawPixmap(iconRect, AssetLoader::pixmap(selected ? selectedIcon_ : icon_, iconRect.size(), devicePixelRatioF()));
        painter.setPen(selected ? palette.text : palette.onAccent);
        painter.setFont(font());
        // right() is the last pixel inside the icon, 16 + 18 - 1 = 33. Text thus starts at 41, and
        // in a 155 wide panel it gets 110, ending 4 short of the edge.
        const QRect textRect(iconRect.right() + 8, 0, width() - iconRect.right() - 12, height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width()));
    }
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    const DownloadSidePanel& panel_;
    int index_;
    QString selectedIcon_;
    QString icon_;
};

} // namespace

DownloadSidePanel::DownloadSidePanel(std::vector<Entry> entries, QWidget* parent)
    : QWidget(parent)
    , entries_(std::move(entries))
{
    setObjectName(QStringLiteral("downloadSidePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(4);
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        auto* button = new SideEntryButton(*this, static_cast<int>(index), entries_[index].selectedIcon,
            entries_[index].icon, this);
        // The index is captured by value, as the loop variable is gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, index] { Q_EMIT entryTapped(static_cast<int>(index)); });
        buttons_.push_back(button);
        column->addWidget(button);
    }
    column->addStretch(1);
    refresh();
}

void DownloadSidePanel::setSelected(int index)
{
    // The index is not range-checked: one that matches no entry, such as -1, leaves all of them
    // unselected.
    selected_ = index;
    for (QAbstractButton* button : buttons_) {
        button->update();
    }
}

QString DownloadSidePanel::entryText(int index) const
{
    // at() throws for an index past the end, and a negative one becomes a huge unsigned value and
    // throws too.
    const Entry& entry = entries_.at(static_cast<std::size_t>(index));
    return entry.label() + QStringLiteral("（") + QString::number(entry.count()) + QStringLiteral("）");
}

QAbstractButton* DownloadSidePanel::entryButton(int index) const
{
    return buttons_.at(static_cast<std::size_t>(index));
}

void DownloadSidePanel::refresh()
{
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setText(entryText(static_cast<int>(index)));
        buttons_[index]->setAccessibleName(buttons_[index]->text());
        buttons_[index]->update();
    }
    fitWidth();
}

void DownloadSidePanel::fitWidth()
{
    // Every locale other than en gets the narrower width.
    const bool chinese = nas_file_manager::LocaleSettings::currentLocale() != nas_file_manager::AppLocale::en;
    setFixedWidth(chinese ? chineseWidth : otherWidth);
}

void DownloadSidePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        refresh();
    }
}

void DownloadSidePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), NasPalette::current().accent);
}
