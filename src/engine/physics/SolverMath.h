#pragma once
// Internal to the physics layer: the few four-wide vector operations the contact
// solver's inner loops need. Vectors keep 0 in their fourth lane; rows stored as
// four floats may carry a scalar there (ContactSolver.h).
//
// Two paths with the same operations: SSE registers (x86), and plain C++ on four
// floats for everything else, chosen when the game is configured
// (PAWNFALL_PORTABLE_SIMD, forced on where SSE is missing).

#include <cstdint>

#if PAWNFALL_PORTABLE_SIMD
#include "engine/physics/SolverMathPortable.h"
namespace pf::simd {
using namespace portable;
}
#else
#ifndef __SSE2__
#error "this processor has no SSE2: configure with -DPAWNFALL_PORTABLE_SIMD=ON"
#endif
#include "engine/physics/SolverMathSse.h"
namespace pf::simd {
using namespace sse;
}
#endif

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace pf::simd {

// Resting contacts leave impulses that decay towards zero; as denormals each
// operation on them would cost a hundred cycles. While one of these lives, the
// thread's float operations treat them as zero (x86 and ARM both have the switch;
// elsewhere they stay slow, and the results differ only below 1e-38). Switching is
// a barrier to memory, so every result stored inside is computed inside.
class FlushDenormals {
  public:
    FlushDenormals() { Write(saved_ | kFlush); }
    ~FlushDenormals() { Write(saved_); }
    FlushDenormals(const FlushDenormals&) = delete;
    FlushDenormals& operator=(const FlushDenormals&) = delete;

  private:
#if defined(__SSE__) || defined(__x86_64__)
    using Bits = unsigned;
    static constexpr Bits kFlush = 0x8040;  // MXCSR: flush-to-zero, denormals-are-zero
    static Bits Read() { return _mm_getcsr(); }
    static void Write(Bits b) {
        __asm__ volatile("" : : : "memory");
        _mm_setcsr(b);
        __asm__ volatile("" : : : "memory");
    }
#elif defined(__aarch64__)
    using Bits = uint64_t;
    static constexpr Bits kFlush = Bits(1) << 24;  // FPCR.FZ
    static Bits Read() {
        Bits b;
        __asm__ volatile("mrs %0, fpcr" : "=r"(b));
        return b;
    }
    static void Write(Bits b) { __asm__ volatile("msr fpcr, %0" : : "r"(b) : "memory"); }
#elif defined(__arm__) && defined(__ARM_FP)
    using Bits = uint32_t;
    static constexpr Bits kFlush = Bits(1) << 24;  // FPSCR.FZ
    static Bits Read() {
        Bits b;
        __asm__ volatile("vmrs %0, fpscr" : "=r"(b));
        return b;
    }
    static void Write(Bits b) { __asm__ volatile("vmsr fpscr, %0" : : "r"(b) : "memory"); }
#else
    using Bits = unsigned;
    static constexpr Bits kFlush = 0;
    static Bits Read() { return 0; }
    static void Write(Bits) {}
#endif
    Bits saved_ = Read();
};

}  // namespace pf::simd
