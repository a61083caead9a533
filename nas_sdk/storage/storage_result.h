#pragma once

#include "nas_sdk/storage/storage_error.h"

#include <optional>
#include <utility>
#include <variant>

// The outcome of a storage operation: its value, or the error that stopped it. Storage code
// reports every failure this way and throws nothing; reading value() of a failed result (or
// error() of a successful one) throws std::bad_variant_access or std::bad_optional_access.
template <class T, class E = StorageError>
class [[nodiscard]] StorageResult {
public:
    StorageResult(T value) : state_(std::in_place_index<0>, std::move(value)) {} // NOLINT(google-explicit-constructor)
    StorageResult(E error) : state_(std::in_place_index<1>, std::move(error)) {} // NOLINT(google-explicit-constructor)

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, E> state_;
};

// The outcome of a storage operation that gives no value.
template <class E>
class [[nodiscard]] StorageResult<void, E> {
public:
    StorageResult() = default;
    StorageResult(E error) : error_(std::move(error)) {} // NOLINT(google-explicit-constructor)

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const& { return error_.value(); }
    E&& error() && { return std::move(error_).value(); }

private:
    std::optional<E> error_;
};
