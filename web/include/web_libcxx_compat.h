// What emscripten's C++ library (libc++ 14, Debian's emscripten 3.1.6) lacks of the C++20 the games
// are written in; every source of the page's build includes this first (web_build.cmake).
#pragma once

#ifdef __cplusplus
#include <memory>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
namespace std {
// C++20's make_unique_for_overwrite: default-initialised, so a trivial type is left unset.
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() {
    return unique_ptr<T>(new T);
}
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
} // namespace std
#endif
#endif
