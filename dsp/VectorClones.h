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
