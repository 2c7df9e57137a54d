#pragma once

// Whether this build runs under the address sanitizer (gcc says so directly, clang by a
// feature). Plays of every packaged level take minutes there: such tests play a sample of
// them, and the release suite plays them all.

#if defined(__SANITIZE_ADDRESS__)
#define GLIMMERLY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMERLY_SANITIZED 1
#endif
#endif
#ifndef GLIMMERLY_SANITIZED
#define GLIMMERLY_SANITIZED 0
#endif

namespace testing_support {

inline constexpr bool kSanitized = GLIMMERLY_SANITIZED != 0;

}  // namespace testing_support
