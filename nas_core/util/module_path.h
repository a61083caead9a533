#pragma once

#include <QString>

// Where a module of this project that is loaded on first use (lib<name>.so) lies: beside the
// binary that holds this code (libApp.so in the program, the test program in tests), else in
// `buildFolder`, where the build tree puts it.
QString modulePath(const QString& name, const QString& buildFolder);
