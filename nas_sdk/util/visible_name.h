#pragma once

#include <QString>
#include <QStringView>

// A device's file name as it may be shown or logged: the characters that reorder the text
// around them (right-to-left overrides, embeddings, isolates and marks) are written as "<U+202E>"
// and so on, so that "photo\u202Egpj.exe" cannot pass for "photoexe.jpg".
namespace VisibleName {

// True for U+061C, U+200E, U+200F, U+202A..U+202E and U+2066..U+2069.
bool isBidiControl(char16_t character);

QString of(QStringView name);

} // namespace VisibleName
