#pragma once

// The framework's topology-preserving-transform state-variable filter, its high-pass output only,
// with the same arithmetic step for step (the same bits), but run over a block with the two
// channels side by side: each channel's next sample waits on its last, so two recursions at once
// keep the processor busy, and no call or choice of output is made per sample. The shelf and air
// bands of the Sweet equaliser use it.

#include <juce_dsp/juce_dsp.h>

#include <vector>

class TptHighpass
{
public:
    TptHighpass() { update(); }

    void prepare (const juce::dsp::ProcessSpec&);
    void reset();
    void setCutoffFrequency (double hz);
    void setResonance (double resonance);
    double getCutoffFrequency() const noexcept { return cutoff; }

    // In place, on every channel the filter was prepared for.
    void process (juce::dsp::AudioBlock<double> block) noexcept;

private:
    void update();

    double sampleRate = 44100.0, cutoff = 1000.0, resonance = 1.0 / std::sqrt (2.0);
    double g = 0.0, R2 = 0.0, h = 0.0;
    std::vector<double> s1, s2;
};
