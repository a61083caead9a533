#pragma once

#include <QString>
#include <QtGlobal>

// How long a transfer still needs, from the bytes left and the speed in bytes a second: "02:05"
// under an hour, whole hours ("2小时") up to a day, whole days ("1天") beyond. The unit words
// are the same in every interface language. A speed of 0 gives the empty text.
QString timeLeft(qint64 remaining, qint64 speed);
