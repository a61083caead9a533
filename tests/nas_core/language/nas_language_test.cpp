/*
 * Drives the NasLanguage root widget through the restore callback it is given. The application
 * widget sits in a stack that shows an empty box until the callback's coroutine ends, and wrappers
 * nest around that stack. The tests hold the restore open with a Completer and finish it when they
 * choose, running the event loop in between. The fixture gives each test its own settings file in
 * a temporary directory, so no saved language is found.
 */
#include "nas_core/language/nas_language.h"

#include "nas_core/util/sp_util.h"
#include "nas_sdk/util/completer.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
class NasLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops a store that an earlier test may have loaded before the path changes, so that its
        // values cannot show up here.
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(dir_.filePath(QStringLiteral("settings.ini")));
    }
    void TearDown() override
    {
        SpUtil::unloadForTesting();
        SpUtil::setFileForTesting(QString());
    }

    // A wrapper that names its layer.
    static NasLanguage::ProviderWrapper layer(const QString& name)
    {
        // The name is captured by value because the root calls the wrapper after layer() has
        // returned. The child is put inside the new widget and that widget is handed back as the
        // next child, so the nesting can be read off the parent chain.
        return [name](QWidget* child) -> QWidget* {
            auto* wrapper = new QWidget;
            wrapper->setObjectName(name);
            child->setParent(wrapper);
            return wrapper;
        };
    }

    QTemporaryDir dir_;
};

// Turns a QFuture into a QCoro task. The future is taken by value, so the coroutine frame keeps it
// while suspended.
QCoro::Task<> waitFor(QFuture<void> future)
{
    co_await future;
}
} // namespace

TEST_F(NasLanguageTest, ShowsAnEmptyBoxUntilTheRestoreIsDone)
{
    auto gate = std::make_shared<Completer<void>>();
    // Starts with a text the root would not pass, so an empty tag later proves that the callback
    // ran.
    QString restoredTag = QStringLiteral("none");
    auto* child = new QLabel(QStringLiteral("application"));
    NasLanguage root({}, child, [gate, &restoredTag](QString tag) -> QCoro::Task<> {
        restoredTag = tag;
        auto waiting = waitFor(gate->future());
        co_await std::move(waiting);
    });
    QSignalSpy restored(&root, &NasLanguage::languageRestored);
    QCoreApplication::processEvents();
    auto* placeholder = child->parentWidget() == nullptr ? nullptr : qobject_cast<QStackedWidget*>(child->parentWidget());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(root.isRestored());
    EXPECT_EQ(placeholder->currentWidget()->objectName(), QStringLiteral("languageEmptyBox"));
    EXPECT_EQ(restoredTag, QString()); // nothing saved: the empty text

    gate->complete();
    // QSignalSpy::wait counts only signals that arrive while it waits, so the restore has to
    // finish through the event loop and not inside complete().
    ASSERT_TRUE(restored.wait(5000));
    EXPECT_TRUE(root.isRestored());
    EXPECT_EQ(placeholder->currentWidget(), child);
}

TEST_F(NasLanguageTest, TheFirstWrapperIsInnermostAndTheKitsOutermost)
{
    auto* child = new QLabel(QStringLiteral("application"));
    // The list runs from the inside out, and the last argument goes around the whole list. It is
    // not counted in providers(), which stays at two.
    NasLanguage root({layer(QStringLiteral("first")), layer(QStringLiteral("second"))}, child,
        [](QString) -> QCoro::Task<> { co_return; }, layer(QStringLiteral("kit")));
    QWidget* placeholder = child->parentWidget();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->parentWidget()->objectName(), QStringLiteral("first"));
    EXPECT_EQ(placeholder->parentWidget()->parentWidget()->objectName(), QStringLiteral("second"));
    EXPECT_EQ(placeholder->parentWidget()->parentWidget()->parentWidget()->objectName(), QStringLiteral("kit"));
    EXPECT_EQ(placeholder->parentWidget()->parentWidget()->parentWidget()->parentWidget(), &root);
    EXPECT_EQ(root.providers().size(), 2);
}

// Destroys the root while its restore is suspended and then lets the restore finish. There is no
// value to compare: the test passes if the resumed code gets to the end without touching the
// deleted widget.
TEST_F(NasLanguageTest, ARootClosedDuringTheRestoreIsLeftAlone)
{
    auto gate = std::make_shared<Completer<void>>();
    auto root = std::make_unique<NasLanguage>(QList<NasLanguage::ProviderWrapper> {}, new QLabel,
        [gate](QString) -> QCoro::Task<> {
            auto waiting = waitFor(gate->future());
            co_await std::move(waiting);
        });
    // Lets the restore get as far as its wait, so that the reset below really interrupts one under
    // way.
    QCoreApplication::processEvents();
    root.reset();
    gate->complete();
    QCoreApplication::processEvents();
    SUCCEED();
}
