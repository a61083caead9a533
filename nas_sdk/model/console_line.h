#pragma once

#include <QString>

// Prints one line on the standard output, for the developer watching the console. These lines
// never reach the log files.
void printConsoleLine(const QString& line);
