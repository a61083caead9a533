/*
 * Works out from types alone whether a value may be copied to another worker, and derives the set
 * of reply types from a set of requests. A question enters through holdsSharedRecord and shares;
 * Shares then answers from a template's arguments, from a fixed verdict, or through sharesByKind,
 * which splits an aggregate into its field types with fieldCount and fieldTypes and puts the same
 * question to each of them. CopiedAcrossWorkers and ServiceRequest turn the answer into
 * constraints, and RequestIn and ReplySet apply these to std::variant lists of requests. It all
 * happens during compilation, so a refused type shows up as an unsatisfied constraint or a build
 * error.
 */
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

// Compile-time rules for what may travel between workers.
//
// A port copies every message, but a copy of a device record (SdkObject and the records built on
// it) still shares the record's JSON map with the original, so two workers would write one
// unguarded map. Such records, and pointers of any kind, are refused in requests and replies:
// a record crosses as its JSON (`json()`), and the receiver builds its own record from it.

class SdkObject;

namespace message_traits_detail {

// Carries a list of types as an empty value: fieldTypes returns one, decltype reads its type back,
// and AnyShares unpacks it. No object of the listed types is made, so they need not be
// default-constructible.
template <class... Ts>
struct TypeList {};

// Converts to any field type; lets an aggregate's fields be counted by brace initialisation.
// Not copyable, so that it never passes for a value of a type-erasing field (std::any).
struct AnyField {
    // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
    // default constructor, and the `AnyField {}` and `Fields {}...` expressions in fieldCount need
    // it.
    AnyField() = default;
    // std::any accepts a value by its converting constructor only if that value's type can be
    // copied. With copying deleted that constructor drops out, and the conversion operator below
    // is what initialises such a field. The probes in fieldCount are never copied themselves: each
    // list element is a fresh `AnyField {}`.
    AnyField(const AnyField&) = delete;
    AnyField& operator=(const AnyField&) = delete;
    // T is deduced afresh at each use from the field being initialised: for a struct of an int and
    // a QString, the first probe converts to int& and the second to QString&. It has no body
    // because it is named only inside a requires expression, which is never evaluated. The field
    // is then copied from that lvalue, so field types have to be copyable; CopiedAcrossWorkers
    // tests std::copy_constructible first, which turns a move-only aggregate away before its
    // fields are counted.
    template <class T>
    operator T&() const; // NOLINT(google-explicit-constructor)
};

// Storage for a T that is never built: named in bodies that are never run.
template <class T>
T& fakeObject()
{
    // A union does not construct or destroy its members by itself, so this gives an lvalue of type
    // T without asking T for a default constructor. std::declval could not take its place: the
    // body of fieldTypes counts as evaluated code even though nobody runs it, and declval may not
    // be used there.
    union Storage {
        // Leaves `value` unbuilt. The constructor must be written by hand, since the implicit one
        // is deleted when T has a non-trivial default constructor, as QString does.
        Storage() {}
        // Empty for the matching reason: there is no T to destroy, and the implicit destructor
        // would be deleted for a T whose own destructor is non-trivial, which would make the
        // static object below ill-formed.
        ~Storage() {}
        T value;
    };
    // Static, so that the returned reference names storage that outlives the call; a local object
    // would leave it dangling.
    static Storage storage;
    // This lvalue serves for its type alone. Reading or writing through it would touch an object
    // whose lifetime never began, so fakeObject must stay confined to functions that are named in
    // decltype and not called at run time.
    return storage.value;
}

// Counts by trial: starting from an empty Fields pack, it asks whether T can be brace-initialised
// with one more AnyField than so far, and recurses while the answer is yes. For `struct { int a;
// QString b; }` the lists of one and two probes are accepted and the list of three is not, so the
// result is 2. As the count climbs one field at a time, each shorter list has to be valid too,
// which means the fields left without a probe must be able to initialise themselves.
template <class T, class... Fields>
constexpr std::size_t fieldCount()
{
    // Ends the recursion for very large aggregates, so that the compiler does not go on
    // instantiating. This test comes before the trial, so a pack of 65 is returned without trying
    // a 66th probe.
    if constexpr (sizeof...(Fields) > 64) {
        // The result here is 65, whatever the real number of fields: a struct of 70 gives 65 as
        // well. That is enough for the assertion in fieldTypes to fail. A struct of exactly 64
        // does not get here: 64 is not above the limit, the 65th probe is rejected, and the last
        // branch returns 64.
        return sizeof...(Fields);
    } else if constexpr (requires { T {Fields {}..., AnyField {}}; }) {
        // One more probe fitted, so it joins the pack and the next size is tried. The pack's
        // length is the running count; the AnyField types in it carry no other information.
        return fieldCount<T, Fields..., AnyField>();
    } else {
        // The list with one more probe was rejected, so the probes gathered so far match the
        // fields one to one.
        return sizeof...(Fields);
    }
}

// The field types of an aggregate (no base classes, at most 64 fields), by structured binding;
// only ever named inside decltype.
// clang-format off
template <class T>
auto fieldTypes()
{
    // The count must be a constant, because the ladder below selects its branch with `if
    // constexpr`. Inside a template the branches not selected are discarded without being
    // instantiated, and both halves of that matter here: a structured binding with the wrong
    // number of names would not compile, and return statements with different TypeList types would
    // clash when the `auto` return type is deduced.
    constexpr std::size_t count = fieldCount<T>();
    // Turns the 65 that fieldCount returns for any larger aggregate into a readable message.
    // Without it no branch of the ladder would match, the function would be deduced to return
    // void, and the error would surface later, in AnyShares.
    static_assert(count <= 64, "a message aggregate has at most 64 fields");
    // The bindings below are declared `auto&`, which needs an lvalue to bind to. Binding by
    // reference also means that T is not copied here.
    T& value = fakeObject<T>();
    if constexpr (count == 0) {
        // An empty list makes AnyShares answer false. sharesByKind does not ask about types that
        // std::is_empty reports as empty, so a plain field-less struct is settled before it gets
        // this far.
        return TypeList<> {};
    } else if constexpr (count == 1) {
        // A structured binding has to name exactly as many members as the aggregate has, and it
        // cannot introduce a pack of names in C++20. That is why there is one hand-written branch
        // for each count instead of a single generic one.
        auto& [f0] = value;
        // For a binding, decltype gives the declared type of the member and not a reference to it:
        // a field `const QString name` yields TypeList<const QString>. The const is left in place
        // here, and shares strips it when it looks at the type.
        return TypeList<decltype(f0)> {};
    } else if constexpr (count == 2) {
        auto& [f0, f1] = value;
        // The types are listed in declaration order. For `struct { int id; int* data; }` this is
        // TypeList<int, int*>, from which AnyShares answers true because of the second entry.
        return TypeList<decltype(f0), decltype(f1)> {};
    } else if constexpr (count == 3) {
        auto& [f0, f1, f2] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2)> {};
    } else if constexpr (count == 4) {
        auto& [f0, f1, f2, f3] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3)> {};
    } else if constexpr (count == 5) {
        auto& [f0, f1, f2, f3, f4] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4)> {};
    } else if constexpr (count == 6) {
        auto& [f0, f1, f2, f3, f4, f5] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5)> {};
    } else if constexpr (count == 7) {
        auto& [f0, f1, f2, f3, f4, f5, f6] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6)> {};
    } else if constexpr (count == 8) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7)> {};
    } else if constexpr (count == 9) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8)> {};
    } else if constexpr (count == 10) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9)> {};
    } else if constexpr (count == 11) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10)> {};
    } else if constexpr (count == 12) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11)> {};
    } else if constexpr (count == 13) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12)> {};
    } else if constexpr (count == 14) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13)> {};
    } else if constexpr (count == 15) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14)> {};
    } else if constexpr (count == 16) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15)> {};
    } else if constexpr (count == 17) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16)> {};
    } else if constexpr (count == 18) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17)> {};
    } else if constexpr (count == 19) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18)> {};
    } else if constexpr (count == 20) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19)> {};
    } else if constexpr (count == 21) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20)> {};
    } else if constexpr (count == 22) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21)> {};
    } else if constexpr (count == 23) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22)> {};
    } else if constexpr (count == 24) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23)> {};
    } else if constexpr (count == 25) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24)> {};
    } else if constexpr (count == 26) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25)> {};
    } else if constexpr (count == 27) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26)> {};
    } else if constexpr (count == 28) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27)> {};
    } else if constexpr (count == 29) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28)> {};
    } else if constexpr (count == 30) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29)> {};
    } else if constexpr (count == 31) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30)> {};
    } else if constexpr (count == 32) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31)> {};
    } else if constexpr (count == 33) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32)> {};
    } else if constexpr (count == 34) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33)> {};
    } else if constexpr (count == 35) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34)> {};
    } else if constexpr (count == 36) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35)> {};
    } else if constexpr (count == 37) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36)> {};
    } else if constexpr (count == 38) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37)> {};
    } else if constexpr (count == 39) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38)> {};
    } else if constexpr (count == 40) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39)> {};
    } else if constexpr (count == 41) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40)> {};
    } else if constexpr (count == 42) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41)> {};
    } else if constexpr (count == 43) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42)> {};
    } else if constexpr (count == 44) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43)> {};
    } else if constexpr (count == 45) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44)> {};
    } else if constexpr (count == 46) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45)> {};
    } else if constexpr (count == 47) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46)> {};
    } else if constexpr (count == 48) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47)> {};
    } else if constexpr (count == 49) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48)> {};
    } else if constexpr (count == 50) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49)> {};
    } else if constexpr (count == 51) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50)> {};
    } else if constexpr (count == 52) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51)> {};
    } else if constexpr (count == 53) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52)> {};
    } else if constexpr (count == 54) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53)> {};
    } else if constexpr (count == 55) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54)> {};
    } else if constexpr (count == 56) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55)> {};
    } else if constexpr (count == 57) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56)> {};
    } else if constexpr (count == 58) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57)> {};
    } else if constexpr (count == 59) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58)> {};
    } else if constexpr (count == 60) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58), decltype(f59)> {};
    } else if constexpr (count == 61) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58), decltype(f59), decltype(f60)> {};
    } else if constexpr (count == 62) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58), decltype(f59), decltype(f60), decltype(f61)> {};
    } else if constexpr (count == 63) {
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62] = value;
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58), decltype(f59), decltype(f60), decltype(f61), decltype(f62)> {};
    } else if constexpr (count == 64) {
        // The last supported size. Raising the limit means changing three places together: the
        // bound tested in fieldCount, the bound in the static_assert above, and this ladder, which
        // needs a branch for each newly allowed count. If the bounds alone were raised, an
        // aggregate of 65 fields would pass the assertion and then find no branch.
        auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33, f34, f35, f36, f37, f38, f39, f40, f41, f42, f43, f44, f45, f46, f47, f48, f49, f50, f51, f52, f53, f54, f55, f56, f57, f58, f59, f60, f61, f62, f63] = value;
        // There is no final else after this branch, because counts from 0 to 64 each have their
        // own and the assertion rejects the rest.
        return TypeList<decltype(f0), decltype(f1), decltype(f2), decltype(f3), decltype(f4), decltype(f5), decltype(f6), decltype(f7), decltype(f8), decltype(f9), decltype(f10), decltype(f11), decltype(f12), decltype(f13), decltype(f14), decltype(f15), decltype(f16), decltype(f17), decltype(f18), decltype(f19), decltype(f20), decltype(f21), decltype(f22), decltype(f23), decltype(f24), decltype(f25), decltype(f26), decltype(f27), decltype(f28), decltype(f29), decltype(f30), decltype(f31), decltype(f32), decltype(f33), decltype(f34), decltype(f35), decltype(f36), decltype(f37), decltype(f38), decltype(f39), decltype(f40), decltype(f41), decltype(f42), decltype(f43), decltype(f44), decltype(f45), decltype(f46), decltype(f47), decltype(f48), decltype(f49), decltype(f50), decltype(f51), decltype(f52), decltype(f53), decltype(f54), decltype(f55), decltype(f56), decltype(f57), decltype(f58), decltype(f59), decltype(f60), decltype(f61), decltype(f62), decltype(f63)> {};
    }
}
// clang-format on

template <class T>
struct Shares;

// The single way into the trait, for users and for the recursion alike. The reference is removed
// first and the qualifiers second, since remove_cv leaves `const T&` unchanged: `const QString&`
// becomes `const QString` and then `QString`. Shares therefore sees bare types, and its
// specialisations need no const variants. Shares is only declared at this point because shares,
// AnyShares and sharesByKind refer to one another in a circle; its definition and specialisations
// follow below and must stand before the first type is asked about.
template <class T>
inline constexpr bool shares = Shares<std::remove_cv_t<std::remove_reference_t<T>>>::value;

// Declared without a definition, so that passing something other than a TypeList fails to compile
// instead of yielding an answer.
template <class List>
struct AnyShares;
// True as soon as one listed type shares. The fold over an empty pack is false, so TypeList<>
// shares nothing. Going through shares instead of Shares strips the const that fieldTypes may have
// left on a field type.
template <class... Ts>
struct AnyShares<TypeList<Ts...>> : std::bool_constant<(shares<Ts> || ...)> {};

// Judges a type by what kind of type it is, for those that no specialisation of Shares settles.
// The order of the tests matters: device records are caught before aggregates, because a class
// with a public base can itself be an aggregate, and fieldTypes handles aggregates without bases.
// T arrives without reference or const when the call comes through shares, and it has to be a
// complete type if it is a class.
template <class T>
constexpr bool sharesByKind()
{
    // Covers object and function pointers as well as pointers to members. What is pointed to plays
    // no part, so `const char*` is refused like any other pointer: a copy of it still leads to the
    // sender's memory.
    if constexpr (std::is_pointer_v<T> || std::is_member_pointer_v<T>) {
        return true;
    } else if constexpr (std::is_class_v<T> && std::is_base_of_v<SdkObject, T>) {
        // std::is_base_of is true for a class and itself, so SdkObject is refused along with the
        // records derived from it, however deep the derivation. The forward declaration at the top
        // is enough for this, because the trait needs the derived class to be complete but not the
        // base.
        return true;
    } else if constexpr (std::is_aggregate_v<T> && std::is_class_v<T> && !std::is_empty_v<T>) {
        // Unions do not get here, since std::is_class is false for them. The function is named in
        // decltype and not called; its deduced return type is all that is used. Each field type
        // goes back through shares, so nested aggregates are opened in turn: for `struct { int n;
        // struct { int* p; } inner; }` the outer fields give int and the inner struct, and the
        // inner struct gives int*, which makes the whole answer true.
        return AnyShares<decltype(fieldTypes<T>())>::value;
    } else {
        // Numbers, enums, empty structs and classes that are not aggregates end here. A struct
        // stops being an aggregate once it declares a constructor or gets a private field, and
        // from then on its fields are no longer examined, so adding either to a message type
        // changes how it is judged.
        return false;
    }
}

// Value classes (QString, QUrl, ...) are not looked into; templates over types are looked into
// through their arguments (containers, optional, variant, Result ...).
template <class T>
struct Shares : std::bool_constant<sharesByKind<T>()> {};
// A built-in array is neither a pointer nor a class, so without this specialisation it would fall
// through sharesByKind to false. With it the element decides: `int[4]` gives false and `int*[4]`
// gives true. Arrays of several dimensions are peeled one dimension at a time.
template <class T, std::size_t N>
struct Shares<T[N]> : std::bool_constant<shares<T>> {};
// std::array takes a number as its second argument, so the pattern for templates over types
// further down does not match it, and it would be handled as an ordinary aggregate. Here the
// element type alone decides, whatever N is, so std::array<int*, 0> counts as sharing too.
template <class T, std::size_t N>
struct Shares<std::array<T, N>> : std::bool_constant<shares<T>> {};
// Copies of a shared_ptr own the same object, so the answer is true even for a harmless T. The
// general template pattern below would look at T alone and let std::shared_ptr<int> through. Both
// patterns match, and the compiler prefers this one because it is more specialised; the same holds
// for the smart pointers and the reference wrapper that follow.
template <class T>
struct Shares<std::shared_ptr<T>> : std::true_type {};
// A copy of a weak_ptr can be locked to reach the same object as the original, so it is refused
// for the same reason as shared_ptr.
template <class T>
struct Shares<std::weak_ptr<T>> : std::true_type {};
// A unique_ptr cannot be copied, so CopiedAcrossWorkers already refuses it when it stands alone.
// The specialisation matters when it is nested: std::vector<std::unique_ptr<int>> still reports
// itself as copy-constructible, and it is this answer, reached through the vector's arguments,
// that refuses it. The deleter type D has no influence.
template <class T, class D>
struct Shares<std::unique_ptr<T, D>> : std::true_type {};
// Behaves like a pointer: copies refer to the same object. Looking at T alone, as the general
// pattern does, would miss that.
template <class T>
struct Shares<std::reference_wrapper<T>> : std::true_type {};
// A function-shaped argument (std::function<R(A...)>): what it gives back travels.
template <class R, class... A>
struct Shares<R(A...)> : std::bool_constant<shares<R>> {};
// Matches templates whose parameters are all types, default arguments included, so a vector is
// judged by its element and its allocator. std::map<int, int*> is true through its second
// argument, std::optional<int> is false, and std::function<int*(int)> is true because its argument
// is a function type returning a pointer. The second half looks at the type itself, which the
// arguments cannot reveal: a `template <class T> struct Page { T item; int* next; };` is caught
// there for Page<int>. A template that also takes a value parameter does not match, and needs its
// own specialisation, as std::array has, for its arguments to be looked at.
template <template <class...> class Template, class... Arguments>
struct Shares<Template<Arguments...>>
    : std::bool_constant<(shares<Arguments> || ...) || sharesByKind<Template<Arguments...>>()> {};

} // namespace message_traits_detail

// True when a value of T would share state with its copies: a device record, a pointer, or
// anything holding one (looked for through aggregates' fields and templates' arguments).
template <class T>
inline constexpr bool holdsSharedRecord = message_traits_detail::shares<T>;

// A value that may cross to another worker: copyable and sharing nothing with its copies.
template <class T>
concept CopiedAcrossWorkers = std::copy_constructible<T> && !holdsSharedRecord<T>;

// The reply of a request answered with nothing (QCoro's tasks cannot give std::monostate).
struct Nothing {
    // With no members to compare, two Nothing values are always equal, and C++20 derives != from
    // this as well. A defaulted friend leaves the struct an empty aggregate, so sharesByKind
    // answers false for it and Nothing qualifies as a Reply.
    friend bool operator==(const Nothing&, const Nothing&) = default;
};

// A request of a service: a copied value that names the type of its reply (`using Reply = ...;`,
// Nothing for an answer of nothing), itself a copied value.
template <class R>
concept ServiceRequest = requires { typename R::Reply; } && CopiedAcrossWorkers<R>
                         && CopiedAcrossWorkers<typename R::Reply>;

namespace message_traits_detail {

// The answer when Variant is not a std::variant at all. It is false instead of an error, so
// RequestIn is simply not satisfied for such a set and overload resolution can move on.
template <class R, class Variant>
struct IsAlternative : std::false_type {};
// Types are compared exactly, without conversions or stripping of const: for a set std::variant<A,
// B>, B is an alternative, while `const B` or a class derived from B is not. For an empty variant
// the fold gives false.
template <class R, class... Ts>
struct IsAlternative<R, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<R, Ts> || ...)> {};

// The end of the recursion: with Rest used up, the specialisation below no longer matches, and the
// variant collected in Done becomes the result. Starting from std::variant<> with nothing in Rest,
// the result is std::variant<> itself.
template <class Done, class... Rest>
struct Unique {
    using type = Done;
};
// Takes the first remaining type T, appends it to the collected variant unless it is already
// there, and inherits `type` from the next step. For replies X, Y, X the collected variant grows
// from <> to <X> to <X, Y>, and the second X is skipped, so the first occurrence sets the order.
// std::conditional_t merely names both continuations; the chosen one alone is instantiated, by
// being the base class. The variants serve as type lists on the way, so an empty one in between
// does no harm.
template <class... Done, class T, class... Rest>
struct Unique<std::variant<Done...>, T, Rest...>
    : std::conditional_t<(std::is_same_v<T, Done> || ...), Unique<std::variant<Done...>, Rest...>,
                         Unique<std::variant<Done..., T>, Rest...>> {};

// Left undefined on purpose of the constraint below: ReplySet of something that is not a
// std::variant, or of one holding a type that is not a ServiceRequest, finds no `type` here and
// fails to compile.
template <class Requests>
struct Replies;
// The constraint is checked before the body is instantiated, so a set such as std::variant<A, int>
// is rejected because int has no Reply, instead of failing inside the expansion of `Rs::Reply`.
// The replies are passed to Unique in the order of the requests. Removing duplicates matters
// because requests may well share a reply type such as Nothing, and a std::variant that lists a
// type twice cannot be assigned from or asked for that type by name.
template <class... Rs>
    requires(ServiceRequest<Rs> && ...)
struct Replies<std::variant<Rs...>> {
    using type = typename Unique<std::variant<>, typename Rs::Reply...>::type;
};

} // namespace message_traits_detail

// R is one of the requests of the closed set `Requests` (a std::variant of requests).
template <class R, class Requests>
concept RequestIn = ServiceRequest<R> && message_traits_detail::IsAlternative<R, Requests>::value;

// The replies of a closed set of requests, each type once.
template <class Requests>
using ReplySet = typename message_traits_detail::Replies<Requests>::type;
