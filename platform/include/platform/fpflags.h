// Reading the floating-point exception flags cheaply. The host checks them around every call
// and the libraries after every host call, thousands of times per drawing, so the read must
// cost next to nothing. On x86-64 all double arithmetic runs in SSE, whose flags sit in MXCSR
// at the same bit positions as the FE_* macros; reading MXCSR alone avoids the slower x87
// status read of fetestexcept (x87 flags come only from long double arithmetic, or from
// feraiseexcept, which the request boundaries still see through fetestexcept). Elsewhere
// fetestexcept is used.
#pragma once

#include <cfenv>

#if defined(__x86_64__) && defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace platform {

// The raised flags among `mask` (FE_* bits).
inline int raised_fp_flags(int mask = FE_ALL_EXCEPT) noexcept {
#if defined(__x86_64__) && defined(__SSE2__)
    static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08 && FE_UNDERFLOW == 0x10 &&
                      FE_INEXACT == 0x20,
                  "FE_* bits match the MXCSR flag bits");
    return static_cast<int>(_mm_getcsr()) & mask & FE_ALL_EXCEPT;
#else
    return std::fetestexcept(mask);
#endif
}

}  // namespace platform
