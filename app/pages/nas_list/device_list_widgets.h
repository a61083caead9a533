#pragma once

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// Small pieces shared by the device lists (the account's devices, the devices on the local
// network): the header's icon buttons and centred text lines.
namespace DeviceListWidgets {

// A flat 28 by 28 button showing a 20 by 20 asset.
QToolButton* iconButton(const QString& name, const QString& asset, QWidget* parent);
// A centred, wrapping label with its style sheet.
QLabel* centredLabel(const QString& name, const QString& text, const QString& style, QWidget* parent);

} // namespace DeviceListWidgets
