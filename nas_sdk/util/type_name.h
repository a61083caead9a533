#pragma once

#include <QString>

#include <typeinfo>

// The readable name of a class without its namespaces, e.g. "UploadService" (template classes keep
// their full name). Used for workers' debug names and for error locations.
QString typeName(const std::type_info& type);
