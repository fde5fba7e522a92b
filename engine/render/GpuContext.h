#pragma once
#include <cstdint>

namespace qe {

// Tracks whether a GL context is current and which one. GL objects remember
// the generation they were made in, so objects that outlive their context
// are never deleted through a different one.
class GpuContext {
public:
    static bool alive() { return generation_ != 0; }
    static uint32_t generation() { return generation_; }
    // A new context became current.
    static void Begin() { generation_ = ++counter_; }
    // The context is about to be destroyed.
    static void End() { generation_ = 0; }

private:
    static inline uint32_t generation_ = 0;
    static inline uint32_t counter_ = 0;
};

}  // namespace qe
