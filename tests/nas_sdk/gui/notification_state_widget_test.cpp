// NotificationState on real widgets: the page and every widget inside it see the locale change.
#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"
#include "nas_sdk/notification/notification_state.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

// A label that retranslates itself, as the screens' widgets do in changeEvent().
class CountingLabel : public QLabel {
public:
    using QLabel::QLabel;
    int retranslations = 0;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++retranslations;
        }
        QLabel::changeEvent(event);
    }
};

TEST(NotificationStateWidgetTest, ThePagesWidgetsRetranslateOnEveryLocaleChangeUntilThePageGoes)
{
    auto page = std::make_unique<QWidget>();
    auto* label = new CountingLabel(QStringLiteral("title"));
    auto* layout = new QVBoxLayout(page.get());
    layout->addWidget(label);
    const QPointer<NotificationState> state = new NotificationState(*page);
    page->show();

    NasEventBus::fire(AppLocaleChangeEvent());
    NasEventBus::fire(AppLocaleChangeEvent());
    EXPECT_EQ(label->retranslations, 2);

    page.reset();
    EXPECT_TRUE(state.isNull()) << "it went with its page";
    NasEventBus::fire(AppLocaleChangeEvent()); // reaches nothing
}

} // namespace
