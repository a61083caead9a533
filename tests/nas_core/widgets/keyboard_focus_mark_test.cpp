// The ring that shows where the keyboard's focus is: it follows Tab from control to control,
// stays away from a focus a click gave and from controls that draw their own, and goes when the
// control hides.
#include "tests/nas_core/kit_fixture.h"

#include "nas_core/widgets/keyboard_focus_mark.h"
#include "nas_core/widgets/my_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

class KeyboardFocusMarkTest : public KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        KeyboardFocusMark::install(qobject_cast<QApplication*>(QCoreApplication::instance()));
        auto* row = new QHBoxLayout(window_.get());
        field_ = new QLineEdit(window_.get());
        plain_ = new QPushButton(QStringLiteral("Plain"), window_.get());
        MyButton::Options options;
        options.text = QStringLiteral("Kit");
        options.onPressed = [] {};
        kit_ = new MyButton(std::move(options), window_.get());
        for (QWidget* control : {static_cast<QWidget*>(field_), static_cast<QWidget*>(plain_), static_cast<QWidget*>(kit_)}) {
            row->addWidget(control);
        }
        // A widget of an inactive window gets no focus-in event.
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        drainEvents();
    }

    QLineEdit* field_ = nullptr;
    QPushButton* plain_ = nullptr;
    MyButton* kit_ = nullptr;
};

TEST_F(KeyboardFocusMarkTest, FollowsTheKeyboardsFocusOnly)
{
    field_->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), field_);
    auto* ring = window_->findChild<QWidget*>(QStringLiteral("keyboardFocusRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->geometry().contains(field_->geometry()));

    plain_->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), plain_);

    // The kit's button draws its own ring.
    kit_->setFocus(Qt::TabFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), nullptr);
    EXPECT_TRUE(kit_->showsFocusRing());

    field_->setFocus(Qt::MouseFocusReason);
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), nullptr);
}

TEST_F(KeyboardFocusMarkTest, GoesWithAHiddenOrDeletedControl)
{
    plain_->setFocus(Qt::BacktabFocusReason);
    drainEvents();
    ASSERT_EQ(KeyboardFocusMark::markedWidget(), plain_);
    plain_->hide();
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), nullptr);

    field_->setFocus(Qt::TabFocusReason);
    drainEvents();
    ASSERT_EQ(KeyboardFocusMark::markedWidget(), field_);
    delete field_;
    drainEvents();
    EXPECT_EQ(KeyboardFocusMark::markedWidget(), nullptr);
}

} // namespace
