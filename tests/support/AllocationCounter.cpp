/*
 * Counts the heap allocations of the calling thread by replacing glibc's allocation functions with
 * ones that bump a thread-local counter before forwarding to glibc. AllocationCounter objects open
 * and close a counting window: construction snapshots the running total and raises the nesting
 * depth, count() returns the difference, and destruction lowers the depth. When the build has a
 * sanitizer or is not on glibc/Linux, no replacement is compiled and available() reports false.
 */
#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Sanitizers install their own allocator, so the replacements below must stay out of those
 // builds.
 #define BRENMOOR_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define BRENMOOR_COUNT_ALLOCATIONS 0
 #endif
#endif
#ifndef BRENMOOR_COUNT_ALLOCATIONS
 #if defined(__GLIBC__) || defined(__linux__)
  #define BRENMOOR_COUNT_ALLOCATIONS 1
 #else
  #define BRENMOOR_COUNT_ALLOCATIONS 0
 #endif
#endif

namespace
{
// Being thread-local, allocations made by other threads never reach a counter on this one.
thread_local std::size_t allocations = 0;
// Nesting depth of live counters; allocations count only while it is above zero.
thread_local int counting = 0;

// With BRENMOOR_TRAP_ALLOCATIONS set, a counted allocation stops the program where it happens,
// so a debugger shows who allocated.
inline void noteAllocation() noexcept
{
    if (counting > 0)
    {
        ++allocations;
        // The environment is read once, on the first counted allocation.
        static const bool trap = std::getenv ("BRENMOOR_TRAP_ALLOCATIONS") != nullptr;
        if (trap)
            __builtin_trap();
    }
}
} // namespace

#if BRENMOOR_COUNT_ALLOCATIONS
// glibc lets a program replace its allocator; these forward to glibc's own after counting.
extern "C"
{
// glibc's internal entry points, which the replacements forward to so they do not call themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // Every realloc counts, even one that shrinks the block or only frees it.
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    // Forwards to memalign, so alignment rules are the same as for memalign.
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    // Reports failure through the return value, as posix_memalign requires, and leaves errno
    // alone.
    return *result != nullptr ? 0 : 12; // ENOMEM
}

// Frees are not counted.
void free (void* p)
{
    __libc_free (p);
}
}
#endif

namespace testing_support
{
// Each counter keeps its own starting total, so nested counters each see only what happened in
// their own lifetime.
AllocationCounter::AllocationCounter() : startCount (allocations) { ++counting; }
AllocationCounter::~AllocationCounter() { --counting; }
// Unsigned difference of the running total since construction.
std::size_t AllocationCounter::count() const { return allocations - startCount; }
bool AllocationCounter::available() { return BRENMOOR_COUNT_ALLOCATIONS != 0; }
} // namespace testing_support
