#pragma once

// Marks a hot loop to be compiled twice on x86-64 Linux with GCC: for the baseline processor and
// with AVX2, the loader choosing the one the machine runs. AVX2 without FMA: every sum and
// product rounds as in the baseline code, so both versions give the same output. Not in the
// sanitizer builds: the loader runs the choosing function before the sanitizer is ready.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define BRENMOOR_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define BRENMOOR_VECTOR_CLONES
#endif

// Where the vector copies exist, a loop whose exact result needs a fused multiply-add can also
// have an AVX2 + FMA version, chosen at run time through hasFusedMultiplyAdd. Such a file must be
// compiled with -ffp-contract=off, so that no other sum or product is fused behind its back.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
 #define BRENMOOR_FMA_DISPATCH 1
 #define BRENMOOR_FMA_TARGET __attribute__ ((target ("avx2,fma")))
namespace vector_clones
{
inline const bool hasFusedMultiplyAdd = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}();
} // namespace vector_clones
#else
 #define BRENMOOR_FMA_DISPATCH 0
#endif

// Where the vector copies exist, a routine can also be compiled for AVX2 (without FMA) and chosen
// at load through hasAvx2, so that a test can run both versions.
#if BRENMOOR_FMA_DISPATCH
 #define BRENMOOR_AVX2_DISPATCH 1
namespace vector_clones
{
inline const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}();
} // namespace vector_clones
#else
 #define BRENMOOR_AVX2_DISPATCH 0
#endif
