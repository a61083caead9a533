#pragma once

// The stage of the kit's widget tests: a window with the dialog overlay installed, the manual
// clock on the UI worker, the settings store in a temporary file and the interface in English.

#include "nas_core/dialog/dialog_host.h"
#include "nas_core/dialog/toast_layer.h"
#include "nas_core/util/sp_util.h"
#include "tests/nas_core/kit_language.h"
#include "nas_sdk/util/worker_context.h"
#include "tests/support/event_drain.h"
#include "tests/support/manual_clock.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setKitLanguage(KitLanguage::en);
        WorkerContext::current().setClock(&clock_);
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(dir_.filePath(QStringLiteral("settings.ini")));
        QCoro::waitFor(SpUtil::getInstance());
        window_ = std::make_unique<QWidget>();
        window_->resize(1250, 720);
        host_ = DialogHost::install(window_.get());
        window_->show();
    }

    void TearDown() override
    {
        window_.reset();
        drainEvents();
        WorkerContext::current().setClock(nullptr);
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(QString());
        setKitLanguage(KitLanguage::en);
    }

    void advance(std::chrono::milliseconds step) { clock_.advance(step); }

    // The button of the named object inside the dialog of `tag`.
    QAbstractButton* button(const QString& tag, const QString& name) const
    {
        QWidget* content = host_->content(tag);
        return content == nullptr ? nullptr : content->findChild<QAbstractButton*>(name);
    }
    void click(const QString& tag, const QString& name) const
    {
        QAbstractButton* target = button(tag, name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        target->click();
    }
    void pressKey(Qt::Key key) const
    {
        ASSERT_NE(host_->topLayer(), nullptr);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(host_->topLayer(), &press);
    }
    // The text of the queued toast on screen, or nothing.
    std::optional<QString> toast() const
    {
        const QLabel* shown = host_->toasts()->current();
        return shown == nullptr ? std::nullopt : std::optional<QString>(shown->text());
    }
    QStringList plainToasts() const
    {
        QStringList texts;
        for (const QLabel* label : host_->toasts()->plainToasts()) {
            texts.append(label->text());
        }
        return texts;
    }

    QTemporaryDir dir_;
    ManualClock clock_;
    std::unique_ptr<QWidget> window_;
    DialogHost* host_ = nullptr;
};
