#pragma once

#include "app/util/app_texts.h"

#include <QString>
#include <QWidget>

// A text of the main table by its key path ("cloud.allCloud"), as `context` sees it.
inline QString cloudText(const QWidget* context, const QString& key)
{
    return appTexts(context)[key].text().value_or(key);
}
