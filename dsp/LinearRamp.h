#pragma once

// A linear ramp of a few parameters that move in whole steps: the current value walks to the
// target in a fixed number of steps and lands on it exactly.

#include <juce_core/juce_core.h>

template <typename Value>
struct LinearRamp
{
    Value current {}, target {}, step {};
    int stepsLeft = 0;
    int length = 0;

    void reset (Value value) noexcept
    {
        current = target = value;
        step = Value {};
        stepsLeft = 0;
    }

    void setLength (int steps) noexcept
    {
        length = steps;
        current = target;
        stepsLeft = 0;
    }

    // A new target starts a ramp from where the value is now; a length below 1 jumps.
    void setTarget (Value newTarget) noexcept
    {
        target = newTarget;
        if (length < 1)
        {
            current = target;
            stepsLeft = 0;
            return;
        }
        step = (target - current) / (Value) length;
        stepsLeft = length;
    }

    // Moves n steps; the last one lands exactly on the target.
    void skip (int n) noexcept
    {
        if (n < stepsLeft)
        {
            current += step * (Value) n;
            stepsLeft -= n;
        }
        else
        {
            current = target;
            stepsLeft = 0;
        }
    }
};
