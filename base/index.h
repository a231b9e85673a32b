// Indexes and lengths computed in signed arithmetic, and the arrays they index. A ply, a list position, a
// direction number or row * 80 + column is an int, while the standard library counts in std::size_t: the
// conversion lives here once, and the debug and sanitizer builds check on the way that the value is in range.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <type_traits>

namespace velmarik {

// A length or a position for the standard library or a C function (memcpy, write, string sizes); never
// negative where it is used.
template <std::integral I>
constexpr std::size_t ToSize(I n) {
    if constexpr (std::is_signed_v<I>) assert(n >= 0);
    return static_cast<std::size_t>(n);
}

// A std::array that also takes an int index (and, through promotion, the program's one-byte enumerations).
template <typename T, std::size_t N>
struct Indexed : std::array<T, N> {
    using std::array<T, N>::operator[];
    constexpr T& operator[](int i) {
        assert(ToSize(i) < N);
        return std::array<T, N>::operator[](ToSize(i));
    }
    constexpr const T& operator[](int i) const {
        assert(ToSize(i) < N);
        return std::array<T, N>::operator[](ToSize(i));
    }
};

// A std::array that takes only an index of type Key: a table by colour cannot be read with a square, nor
// with a plain int that may be anything.
template <typename T, typename Key, std::size_t N>
struct IndexedBy : std::array<T, N> {
    constexpr T& operator[](Key key) {
        assert(static_cast<std::size_t>(key) < N);
        return std::array<T, N>::operator[](static_cast<std::size_t>(key));
    }
    constexpr const T& operator[](Key key) const {
        assert(static_cast<std::size_t>(key) < N);
        return std::array<T, N>::operator[](static_cast<std::size_t>(key));
    }
};

}  // namespace velmarik
