#pragma once

#include <QString>

class QWidget;

// The note a placeholder page shows under its name, in the language of the tables above it.
QString placeholderNote(const QWidget* context);
