#pragma once

#include "nas_i18n/locale_change_forwarder.h"
#include "nas_i18n/locale_state.h"
#include "nas_sdk/event_bus/app_locale_change_event.h"
#include "nas_sdk/event_bus/nas_event_bus.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

// Each test starts from the program's start state (undefined locale, no providers) and counts
// the AppLocaleChangeEvents that the forwarder publishes.
class LocaleFixture : public ::testing::Test {
protected:
    void SetUp() override { nas_i18n::LocaleState::instance().resetForTesting(); }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents();
        nas_i18n::LocaleState::instance().resetForTesting();
    }

    template <class Task>
    static auto run(Task task)
    {
        return QCoro::waitFor(std::move(task));
    }

    nas_i18n::LocaleChangeForwarder forwarder_;
    int events_ = 0;
    NasEventSubscription subscription_
        = NasEventBus::on<AppLocaleChangeEvent>([this](const AppLocaleChangeEvent&) { ++events_; });
};
