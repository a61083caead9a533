#pragma once

#include <QString>

// A size given in MB as the device pages show it: below 1024 the integer and "MB" ("512MB"),
// else GB with two decimals ("1.50GB"), from 1048576 MB on TB with two decimals ("1.00TB").
// No blank before the unit; a negative size (an unknown one reads -1) shows as "-1MB".
QString humanBytes(qint64 mb);
