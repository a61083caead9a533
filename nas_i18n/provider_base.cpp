/*
 * Builds the widget shell around a provider's child and sends language changes into it. The
 * constructor enters the provider in LocaleState, which later drives it through switchTo and
 * deliverLanguageChange.
 */
#include "nas_i18n/provider_base.h"

#include "nas_i18n/locale_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace nas_i18n {

const QWidget* parentWidgetOf(const QWidget* widget)
{
    return widget == nullptr ? nullptr : widget->parentWidget();
}

ProviderBase::ProviderBase(const QString& package, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child != nullptr) {
        layout->addWidget(child);
    }
    // Registration may only store the pointer: the derived class is not constructed yet, so
    // switchTo cannot be called from here.
    LocaleState::instance().registerProvider(package, this);
}

ProviderBase::~ProviderBase() = default;

void ProviderBase::deliverLanguageChange()
{
    // QWidget::event passes a LanguageChange on to every child, and they to theirs.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(this, &event);
}

} // namespace nas_i18n
