#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

// The ring every control shows while the keyboard has put the focus on it: a 2 px accent outline
// just outside the control, drawn by an overlay in the control's parent that follows the focus.
// A click that gives the focus shows none. Controls that draw their own ring (MyButton) say so
// with markDrawnByItself().
class KeyboardFocusMark final : public QObject {
    Q_OBJECT

public:
    // Installs the one mark of the application (again: nothing). The application owns it.
    static void install(QApplication* application);
    // The widget draws its own focus ring; the overlay leaves it alone.
    static void markDrawnByItself(QWidget* widget);
    // The widget the ring surrounds now (null while none shows).
    static QWidget* markedWidget();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardFocusMark(QApplication* application);

    void follow(QWidget* target);
    void place();
    void drop();

    QPointer<QWidget> target_;
    QMetaObject::Connection targetGone_;
    // Lives in the marked control's parent and goes with it.
    QPointer<QWidget> ring_;
};
