#pragma once

// One stand-alone equaliser band: a peaking boost or a notch-style cut shaped by the low-band
// tables, as three peak filters in series (a fixed low bump, the band, a partner that softens
// cuts), with a tiny random drift of its settings every 30 ms.

#include "dsp/DriftSource.h"
#include "dsp/MIIR2.h"

#include <memory>

class HaldenBandFilter
{
public:
    HaldenBandFilter();

    // Owners prepare the three filters with their spec (power-of-two argument 0).
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Recomputes all three filters' targets from the fields. Offsets multiply every frequency,
    // gain and Q by (1 + left) and (1 + right); a right of -1 makes the right follow the left.
    void checkTheState (float left, float right);
    void process (juce::AudioBuffer<double>& buffer);

    void setDriftSource (DriftSource* source) noexcept { drift = source != nullptr ? source : &ownDrift; }

    MIIR2& getMainFilter() noexcept { return *mainFilter; }
    MIIR2& getPartnerFilter() noexcept { return *partnerFilter; }
    MIIR2& getFixedFilter() noexcept { return *fixedFilter; }

    // Settings: owners write them, then call checkTheState (0, -1).
    float frequencyHz = 10.0f;
    float frequencyOffsetHz = 0.0f;
    float gainStep = -2.0f;
    float qRange = 1.0f;
    float qOffset = 0.17f;
    float gainOffsetDb = 0.0f;
    bool dualMono = false;
    bool driftEnabled = true;

    bool isBoost = true;

private:
    std::unique_ptr<MIIR2> mainFilter, partnerFilter, fixedFilter;
    juce::uint32 lastDriftMs = 0;
    DriftSource ownDrift;
    DriftSource* drift = &ownDrift;
};
