#pragma once

#include <QString>

class QWidget;

// The note a placeholder page shows under its name, in the current language.
QString placeholderNote(const QWidget* context);
// The menu title of a route in the language of the table above `context`; empty when the route
// has none or no table is above.
QString placeholderTitle(const QWidget* context, const QString& route);
