#include "app/pages/placeholder/placeholder_texts.h"

QString placeholderNote(const QWidget* /*context*/)
{
    return QStringLiteral("This page is not built yet.");
}
