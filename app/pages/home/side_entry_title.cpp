/*
 * Looks up the title for a fixed index in the side menu's item list and shows it as a semi-bold
 * label. The list is fetched again on each lookup, so the text follows the current language.
 */
#include "app/pages/home/side_entry_title.h"

#include "app/pages/home/side_menu_items.h"

#include <QEvent>

SideEntryTitle::SideEntryTitle(int index, QWidget* parent)
    : QLabel(parent)
    , index_(index)
{
    setObjectName(QStringLiteral("sideEntryTitle"));
    QFont heading = font();
    heading.setPixelSize(18);
    heading.setWeight(QFont::DemiBold);
    setFont(heading);
    retranslate();
}

void SideEntryTitle::retranslate()
{
    const std::vector<SideMenuItem> items = sideMenuItems(this);
    // An index outside the list leaves the text as it was, empty at first.
    if (index_ >= 0 && static_cast<std::size_t>(index_) < items.size()) {
        setText(items[static_cast<std::size_t>(index_)].title);
    }
}

void SideEntryTitle::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QLabel::changeEvent(event);
}

void SideEntryTitle::showEvent(QShowEvent* event)
{
    // Built before the window's text provider was above it.
    retranslate();
    QLabel::showEvent(event);
}
