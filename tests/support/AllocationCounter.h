#pragma once

// Counts heap allocations (malloc and everything built on it: new, vectors, the framework's heap
// blocks) made on the calling thread while a counter is alive. Unavailable under sanitizers, which
// own the allocator themselves.

#include <cstddef>

namespace testing_support
{
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;
    static bool available();

private:
    std::size_t startCount;
};
} // namespace testing_support
