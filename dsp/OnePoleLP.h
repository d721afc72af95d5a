#pragma once

// A one-pole low-pass, y <- (1 - p) x + p y, used to track and remove the DC that the stage
// cascade produces. Its pole comes from a corner frequency and the rate of its rate holder.

#include "Stk.h"

class OnePoleLP : public stk::DSPClient
{
public:
    OnePoleLP (stk::Stk* rateHolder, double initialState);

    // p = exp(-2 pi fc / (rate / divisor)) with the holder's rate.
    void setCutoff (double cornerHz);

    double process (double x) noexcept
    {
        state = (1.0 - pole) * x + pole * state;
        return state;
    }

    // The filter copied out for a loop over a run and handed back after it, so that the loop
    // keeps the state in a register: the same arithmetic as process.
    struct Running
    {
        double pole, state;
        double process (double x) noexcept
        {
            state = (1.0 - pole) * x + pole * state;
            return state;
        }
    };
    Running start() const noexcept { return { pole, state }; }
    void finish (const Running& running) noexcept { state = running.state; }

    // Back to a state as if it had been fed `value` for ever.
    void setState (double value) noexcept { state = value; }

    double getPole() const noexcept { return pole; }
    double getState() const noexcept { return state; }
    void setRateHolder (stk::Stk* holder) noexcept { rateHolder = holder; }

private:
    stk::Stk* rateHolder;
    double pole = 1.0;
    double state;
};
