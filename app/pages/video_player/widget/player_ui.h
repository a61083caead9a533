#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The player window's small parts: white text, icon buttons and the labelled boxes of the
// control bar. None takes the keyboard focus, so the window's hot keys keep it.
namespace PlayerUi {

QLabel* text(QWidget* parent, int size, int weight = 400);
// An asset icon ("play/icon_video_next") at size x size, in a hit area of at least 48.
// White unless `tint` says otherwise.
QToolButton* iconButton(const QString& asset, int size, QWidget* parent, int hitArea = 48,
    std::optional<QColor> tint = std::nullopt);
void setIcon(QToolButton* button, const QString& asset, int size, std::optional<QColor> tint = std::nullopt);
// White text of size 16 in a white border 1.6 wide, corners 4, spacing 10 across and 5 down.
QPushButton* boxButton(QWidget* parent);

} // namespace PlayerUi
