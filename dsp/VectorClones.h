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

// Where the vector copies exist, the hottest kernels also have a version for AVX-512 with FMA,
// eight doubles to a register, chosen at load through hasAvx512. Each lane does the same
// operations as in the narrower versions, so every version gives the same bits.
#if BRENMOOR_FMA_DISPATCH
 #define BRENMOOR_AVX512_DISPATCH 1
 #define BRENMOOR_AVX512_TARGET \
     __attribute__ ((target ("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma,prefer-vector-width=512")))
namespace vector_clones
{
inline const bool hasAvx512 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq")
           && __builtin_cpu_supports ("avx512bw") && __builtin_cpu_supports ("fma");
}();
} // namespace vector_clones
#else
 #define BRENMOOR_AVX512_DISPATCH 0
#endif
