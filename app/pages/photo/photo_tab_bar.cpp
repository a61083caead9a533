/*
 * Shows the tabs and translates between two numberings, a tab's place in the row and the type
 * index of the media filter. A click only emits tabChosen; the marked tab changes when setCurrent
 * is called, which restyles the whole row.
 */
#include "app/pages/photo/photo_tab_bar.h"

#include "app/util/app_texts.h"
#include "nas_core/style/nas_palette.h"
#include "nas_core/style/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

int PhotoTabBar::typeIndexOf(int tab)
{
    // All, videos, photos.
    static constexpr int types[tabCount] {0, 2, 1};
    // Tab 1 gives type 2 and tab 2 gives type 1; a tab out of range gives type 0.
    return tab >= 0 && tab < tabCount ? types[tab] : 0;
}

int PhotoTabBar::tabOf(int typeIndex)
{
    // Searching through typeIndexOf keeps the table in one place: type 2 is found at tab 1, and a
    // type without a tab, such as 7, gives tab 0.
    for (int tab = 0; tab < tabCount; ++tab) {
        if (typeIndexOf(tab) == typeIndex) {
            return tab;
        }
    }
    return 0;
}

PhotoTabBar::PhotoTabBar(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    for (int i = 0; i < tabCount; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("photoTab%1").arg(i));
        button->setCursor(Qt::PointingHandCursor);
        button->setFlat(true);
        button->setFont(NasTextStyles::font(15, 500));
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT tabChosen(i); });
        row->addWidget(button);
        tabs_.append(button);
    }
    row->addStretch(1);
    // Both calls walk tabs_, so they must come after the buttons are in it.
    retranslate();
    restyle();
}

void PhotoTabBar::setCurrent(int tab)
{
    // No signal is sent from here, so calling this in answer to tabChosen does not loop.
    if (tab < 0 || tab >= tabCount || tab == current_) {
        return;
    }
    current_ = tab;
    restyle();
}

void PhotoTabBar::restyle()
{
    const NasPalette& palette = NasPalette::current();
    for (int i = 0; i < tabs_.size(); ++i) {
        const bool chosen = i == current_;
        // The other tabs keep a transparent underline of the same 2 pixels, so labels do not move
        // when the choice does.
        tabs_[i]->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-bottom: 2px solid %1; padding: 6px 2px; color: %2; "
                           "background: transparent; }")
                .arg(cssColor(chosen ? palette.accent : QColor(Qt::transparent)),
                    cssColor(chosen ? palette.heading : palette.mutedText)));
    }
}

void PhotoTabBar::retranslate()
{
    const auto& photo = appTexts(this).photo();
    // The order must match the table in typeIndexOf, and there must be a label for each tab.
    const QStringList labels {photo.all(), photo.video(), photo.photo()};
    for (int i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setText(labels.at(i));
    }
}

void PhotoTabBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}
