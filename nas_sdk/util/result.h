#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// The outcome of an operation: its value, or the error that stopped it. The database and storage
// layers report every failure this way and throw nothing of their own; reading value() of a
// failed result (or error() of a successful one) throws std::bad_variant_access.
template <class T, class E>
class Result;

template <class Candidate>
struct IsResult : std::false_type {};
template <class T, class E>
struct IsResult<Result<T, E>> : std::true_type {};

template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {} // NOLINT(google-explicit-constructor)
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {} // NOLINT(google-explicit-constructor)

    // An error of a narrower kind (a SqliteError where a DatabaseError is expected).
    template <class Other>
        requires(!std::same_as<std::remove_cvref_t<Other>, E> && !std::same_as<std::remove_cvref_t<Other>, T>
                 && !std::constructible_from<T, Other> && std::constructible_from<E, Other>
                 && !IsResult<std::remove_cvref_t<Other>>::value)
    Result(Other&& error) : state_(std::in_place_index<1>, E(std::forward<Other>(error))) {} // NOLINT

    // A result of the same value with an error of a narrower kind (SqliteError into DatabaseError).
    template <class Other>
        requires(!std::same_as<Other, E> && std::constructible_from<E, Other>)
    Result(Result<T, Other> other) // NOLINT(google-explicit-constructor)
        : state_(other.ok() ? State(std::in_place_index<0>, std::move(other).value())
                            : State(std::in_place_index<1>, E(std::move(other).error())))
    {
    }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

private:
    using State = std::variant<T, E>;
    State state_;
};

// The outcome of an operation that gives no value.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {} // NOLINT(google-explicit-constructor)

    template <class Other>
        requires(!std::same_as<std::remove_cvref_t<Other>, E> && std::constructible_from<E, Other>
                 && !IsResult<std::remove_cvref_t<Other>>::value)
    Result(Other&& error) : error_(E(std::forward<Other>(error))) {} // NOLINT(google-explicit-constructor)

    template <class Other>
        requires(!std::same_as<Other, E> && std::constructible_from<E, Other>)
    Result(Result<void, Other> other) // NOLINT(google-explicit-constructor)
    {
        if (!other.ok()) {
            error_.emplace(std::move(other).error());
        }
    }

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }

    const E& error() const& { return error_.value(); }
    E&& error() && { return std::move(error_).value(); }

private:
    std::optional<E> error_;
};
