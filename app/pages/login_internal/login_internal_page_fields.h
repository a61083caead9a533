#pragma once

#include <QString>

class MyTextField;
class QToolButton;
class QWidget;
class TextController;

// The inputs of the local sign-in page, in the look of the sign-in forms: the kit's text field
// without a frame of its own inside a light rounded frame, an optional icon in front and an
// optional control behind.
namespace LoginInternalPageFields {

inline constexpr int fieldHeight = 48;

// A kit field on `text`, named `key` (the field and its controls).
MyTextField* textField(TextController* text, const QString& hint, const QString& key, bool password);
// `field` framed, with `icon` (an asset name; none when empty) in front and `trailing` behind
// (none when null).
QWidget* framed(const QString& name, const QString& icon, QWidget* field, QWidget* trailing, QWidget* parent);
// A square icon button showing an asset.
QToolButton* iconButton(const QString& name, const QString& asset, int size, QWidget* parent);

} // namespace LoginInternalPageFields
