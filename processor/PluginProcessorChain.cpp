// The block function: the whole chain in double precision, in place.

#include "PluginProcessor.h"

#include "dsp/AudioBufferUtils.h"

namespace
{
constexpr double inputPad = (double) 0.12589253f; // -18 dB, as single precision
constexpr double makeUp = (double) 7.9432831f;    // +18 dB, as single precision

// Far beyond any programme (+24 dBFS), yet low enough that every filter of the chain settles
// within a block of a sample this large.
constexpr double inputCeiling = 16.0;

// Infinity or NaN from a host or an upstream plug-in would stay in every recursive filter of the
// chain for good; such samples enter as silence instead. A finite but absurd sample (a broken
// file's 1e30) would take the low-frequency filters seconds to forget: it is held at the ceiling.
void sanitiseInput (juce::AudioBuffer<double>& buffer)
{
    if (buffer.hasBeenCleared())
        return;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (! std::isfinite (x[i]))
                x[i] = 0.0;
            else if (std::abs (x[i]) > inputCeiling)
                x[i] = std::copysign (inputCeiling, x[i]);
        }
    }
}

// Flips the sign bit of every sample (0 becomes -0).
void negate (juce::AudioBuffer<double>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::negate (buffer.getWritePointer (c), buffer.getReadPointer (c), buffer.getNumSamples());
}

using AudioBufferUtils::multiply;
} // namespace

void PluginProcessor::processBlockInDouble (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    // Recursive filters decaying into silence would otherwise spend whole blocks on subnormal
    // numbers; flushing them changes nothing audible.
    const juce::ScopedNoDenormals noDenormals;

    // Blocks larger than the prepared size (the processor's own largest, or what a host announced
    // and then exceeded) run in pieces of that size, each as a block of its own.
    const auto block = [this] (juce::AudioBuffer<double>& b)
    {
        levelMeters.applyPending();
        applyPendingUpdates();
        runChain (b);
    };
    const int maxBlock = (int) juce::jmax (1u, processSpec.maximumBlockSize);
    const int total = buffer.getNumSamples();
    if (total <= maxBlock)
    {
        block (buffer);
        return;
    }
    for (int start = 0; start < total; start += maxBlock)
    {
        juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         juce::jmin (maxBlock, total - start));
        block (piece);
    }
}

void PluginProcessor::runChain (juce::AudioBuffer<double>& w)
{
    auto& dry = dryBuffer;
    stages.clipper.getClipper().advanceDisplay (w.getNumSamples());

    if (switchOn (ParamIndex::bypass))
        return;

    sanitiseInput (w);
    measureInput (w);
    measureInputLoudness (w);
    if (switchOn (ParamIndex::phase))
        negate (w);
    takeDryCopies (w);
    driftStepIfDue();

    inputGain->process (w);
    multiply (w, inputPad);
    stages.driftFilter.process (w);
    stages.soul.process (w);

    const bool sweetOn = switchOn (ParamIndex::sweetSwitch) && isStageEnabled (sweetStage);
    if (sweetOn)
        stages.sweet.process (w);

    const bool saturationOn = isStageEnabled (saturationStage);
    const bool saturationFirst = mirror (ParamIndex::satPosition) == 0.0f;
    if (saturationOn && saturationFirst)
        stages.saturation.process (w);
    if (isStageEnabled (oomphStage))
        stages.oomph.process (w);
    if (isStageEnabled (poomphStage))
        stages.poomph.process (w);
    multiply (w, makeUp);
    if (saturationOn && ! saturationFirst)
        stages.saturation.process (w);

    // Output gain, Sweet's stereo part, the mix and O2, in the order the route switch selects.
    const bool outputGainFirst = switchOn (ParamIndex::route);
    const bool o2On = switchOn (ParamIndex::o2Switch) && isStageEnabled (o2Stage);
    if (outputGainFirst)
        outputGain->process (w);
    if (sweetOn)
        stages.sweetStereo.process (w);
    stages.mix.takeWet (w);
    stages.mix.process (dry);
    if (o2On)
        stages.o2.process (dry);
    if (! outputGainFirst)
        outputGain->process (dry);

    if (switchOn (ParamIndex::clipperSwitch))
    {
        stages.clipper.process (dry);
        delayThrough (stages.clipper.getClipper().getLatencyDelay(), deltaDryBuffer);
    }
    if (switchOn (ParamIndex::delta))
        addDelta (dry);

    AudioBufferUtils::copyInto (dry, w);
    measureOutput (w);
}

void PluginProcessor::takeDryCopies (const juce::AudioBuffer<double>& input)
{
    // The dry signal, delayed by the latency of the chain, and a second copy for delta. Where
    // neither the mix nor delta hears it (the mix fully processed, delta and the clipper, which
    // delays delta's copy, off) only the delay lines move on: no interpolation to pay for.
    AudioBufferUtils::copyInto (input, dryBuffer);
    const bool heard = stages.mix.hearsDry() || switchOn (ParamIndex::delta) || switchOn (ParamIndex::clipperSwitch);
    dryDelay->process (dryBuffer, heard);
    AudioBufferUtils::copyInto (dryBuffer, deltaDryBuffer);
}

void PluginProcessor::addDelta (juce::AudioBuffer<double>& output)
{
    // What the processing changed: the output minus the aligned input.
    negate (deltaDryBuffer);
    if (output.hasBeenCleared())
        AudioBufferUtils::copyInto (deltaDryBuffer, output);
    else
        for (int c = 0; c < output.getNumChannels(); ++c)
            output.addFrom (c, 0, deltaDryBuffer, c, 0, output.getNumSamples());
}

void PluginProcessor::delayThrough (MDelayLine2& line, juce::AudioBuffer<double>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        line.process (c, buffer.getWritePointer (c), buffer.getNumSamples());
}

void PluginProcessor::driftStepIfDue()
{
    // Roughly every 120 ms the drift filter, Oomph and Poomph move by under 0.15 %.
    const double r0 = (double) driftSource->nextInt (10000) / 10000.0 / 100.0;
    const double interval = (1.0 + 0.15 * r0) * 120.0;
    if ((double) (driftSource->millisecondCounter() - lastDriftMs) < interval)
        return;

    stages.driftStep (*driftSource, switchOn (ParamIndex::dualMono));
    lastDriftMs = driftSource->millisecondCounter();
}
