#pragma once

// Whether this is the checking build, under AddressSanitizer: the program runs
// a few times slower there, and the memory it takes is not its own figure.
namespace sanitizer_build {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kActive = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kActive = true;
#else
inline constexpr bool kActive = false;
#endif
#else
inline constexpr bool kActive = false;
#endif

}  // namespace sanitizer_build
