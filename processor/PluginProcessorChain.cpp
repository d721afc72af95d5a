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
    const int n = w.getNumSamples();

    clipper->advanceDisplay (n);

    if (switchOn (ParamIndex::bypass))
        return;

    sanitiseInput (w);
    measureInput (w);

    if (switchOn (ParamIndex::phase))
        for (int c = 0; c < w.getNumChannels(); ++c)
            juce::FloatVectorOperations::negate (w.getWritePointer (c), w.getReadPointer (c), n);

    // The dry signal, delayed by the latency of the chain, and a second copy for delta.
    auto& dry = dryBuffer;
    AudioBufferUtils::copyInto (w, dry);
    delayThrough (*dryDelay, dry);
    AudioBufferUtils::copyInto (dry, deltaDryBuffer);

    driftStepIfDue();

    inputGain->process (w);
    multiply (w, inputPad);
    toneStages.processDriftFilter (w);
    toneStages.processSoul (w);

    const bool sweetOn = switchOn (ParamIndex::sweetSwitch) && isStageEnabled (sweetStage);
    if (sweetOn)
        toneStages.processSweetFirstHalf (w);

    const bool saturationOn = isStageEnabled (saturationStage);
    const bool saturationFirst = mirror (ParamIndex::satPosition) == 0.0f;
    if (saturationFirst && saturationOn)
        toneStages.processMainSaturation (w);

    if (isStageEnabled (oomphStage))
        toneStages.processOomph (w);
    if (isStageEnabled (poomphStage))
        toneStages.processPoomph (w);

    multiply (w, makeUp);

    if (! saturationFirst && saturationOn)
        toneStages.processMainSaturation (w);

    // Output gain, Sweet's stereo module, the mix and O2, in the order the route switch selects.
    const bool o2On = switchOn (ParamIndex::o2Switch) && isStageEnabled (o2Stage);
    auto mix = [&]
    {
        AudioBufferUtils::copyInto (w, dspMixer->wetBuffer);
        dspMixer->processBlock (dry);
    };

    if (switchOn (ParamIndex::route))
    {
        outputGain->process (w);
        if (sweetOn)
            toneStages.processSweetStereo (w);
        mix();
        if (o2On)
            toneStages.processO2 (dry);
    }
    else
    {
        if (sweetOn)
            toneStages.processSweetStereo (w);
        mix();
        if (o2On)
            toneStages.processO2 (dry);
        outputGain->process (dry);
    }

    if (switchOn (ParamIndex::clipperSwitch))
    {
        clipper->process (dry);
        delayThrough (clipper->getLatencyDelay(), deltaDryBuffer);
    }

    if (switchOn (ParamIndex::delta))
    {
        // What the processing changed: the output minus the aligned input.
        for (int c = 0; c < deltaDryBuffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::negate (deltaDryBuffer.getWritePointer (c), deltaDryBuffer.getReadPointer (c), n);
        if (dry.hasBeenCleared())
            AudioBufferUtils::copyInto (deltaDryBuffer, dry);
        else
            for (int c = 0; c < dry.getNumChannels(); ++c)
                dry.addFrom (c, 0, deltaDryBuffer, c, 0, n);
    }

    AudioBufferUtils::copyInto (dry, w);
    measureOutput (w);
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

    toneStages.driftStep (*driftSource, switchOn (ParamIndex::dualMono));
    lastDriftMs = driftSource->millisecondCounter();
}
