#pragma once

#include <QString>
#include <QWidget>

class DialogHost;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The dark panel of the library's source dialogs: inset 279 from the window's sides and 144 from
// its top and bottom (never smaller than 600 x 400), a title row with an optional back arrow and
// a close button, and a body below.
class PosterDialogPanel : public QWidget {
    Q_OBJECT

public:
    PosterDialogPanel(DialogHost* host, bool withBack, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QToolButton* back() const { return back_; }
    QToolButton* closeButton() const { return close_; }
    QVBoxLayout* body() const { return body_; }

    // A section header of the panel's body.
    static QLabel* sectionLabel(QWidget* parent);
    // A full-width row with an icon and a text, outlined while hovered.
    static QPushButton* actionRow(const QString& icon, QWidget* parent);
    // A text button of the panel (Confirm, Cancel).
    static QPushButton* textButton(bool accent, QWidget* parent);

Q_SIGNALS:
    void backClicked();
    void closeClicked();

private:
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* close_ = nullptr;
    QVBoxLayout* body_ = nullptr;
};
