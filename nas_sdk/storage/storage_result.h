#pragma once

#include "nas_sdk/storage/storage_error.h"
#include "nas_sdk/util/result.h"

// The outcome of a storage operation: its value, or the StorageError that stopped it.
template <class T, class E = StorageError>
using StorageResult = Result<T, E>;
