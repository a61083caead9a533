/*
 * Shows a strip of equally wide buttons of which one is current. Clicks and calls from outside
 * both go through setCurrentIndex(), which stores the index, restyles the strip and then emits
 * currentChanged, so a listener already sees the new state.
 */
#include "app/pages/login_internal/login_internal_page_tabs.h"

#include "app/pages/login/login_widgets.h"
#include "nas_core/style/nas_palette.h"

#include <QHBoxLayout>
#include <QPushButton>

LoginInternalPageTabs::LoginInternalPageTabs(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loginInternalTabs"));
    setFixedHeight(stripHeight);
    auto* strip = new QHBoxLayout(this);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(titles.at(index), this);
        button->setObjectName(QStringLiteral("loginInternalTab%1").arg(index));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(stripHeight);
        // The index is captured by value, as the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, index] { setCurrentIndex(index); });
        LoginWidgets::clickOnEnter(button);
        tabs_.push_back(button);
        strip->addWidget(LoginWidgets::tabCell(button, this), 1);
    }
    // Marks tab 0 as current without a signal, so the owner has to show the matching page itself
    // at the start.
    style();
}

void LoginInternalPageTabs::setCurrentIndex(int index)
{
    // Ignoring the current index also stops a loop when a listener answers the signal by selecting
    // the same tab.
    if (index < 0 || index >= count() || index == current_) {
        return;
    }
    current_ = index;
    style();
    Q_EMIT currentChanged(index);
}

void LoginInternalPageTabs::style()
{
    for (int index = 0; index < count(); ++index) {
        LoginWidgets::styleTab(tab(index), index == current_);
    }
}
