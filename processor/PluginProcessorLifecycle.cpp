// Preparation, the latency the processor reports, and what each parameter change sets in motion.

#include "PluginProcessor.h"

void PluginProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const int channels = getBus (true, 0) != nullptr ? getMainBusNumInputChannels() : 0;
    processSpec = { sampleRate, (juce::uint32) juce::jlimit (1, largestBlock, maximumBlockSize), (juce::uint32) juce::jmax (0, channels) };
    doubleBuffer.setSize (juce::jmax (1, channels), (int) processSpec.maximumBlockSize, false, false, true);
    preparedSampleRate.store (sampleRate);
    preparedChannels.store (juce::jmax (0, channels));

    toneStages.prepareOversamplers (processSpec);

    // The first preparation lets the dry delay glide to the latency over a second; later latency
    // changes land at once from the next preparation on.
    // The host's bypass always lands at once: it must match the reported latency at every moment.
    dryDelay->prepare (processSpec);
    bypassDelay->rampSeconds = 0.000001f;
    bypassDelay->prepare (processSpec);
    dryDelay->rampSeconds = 0.000001f;

    checkLatency();
    toneStages.prepareFilters (processSpec);

    dspMixer->prepare (processSpec, 1.0 - (double) mirror (ParamIndex::mix));

    for (auto* b : { &dryBuffer, &deltaDryBuffer })
        b->setSize (juce::jmax (1, channels), (int) processSpec.maximumBlockSize, false, true, false);

    clipper->prepare (processSpec);

    toneStages.prepareSaturators (sampleRate);

    loudnessMeter->prepareToPlay (processSpec);
    levelMeters.prepare (sampleRate);
    startTimer (8, 50);

    toneStages.prepareSweet (processSpec);

    // Every mirror and every dependent setting brought up to date, at once: nothing is playing.
    for (const auto& id : parameterIds)
        if (auto* value = valueTreeState.getRawParameterValue (id))
            parameterChanged (id, value->load());
    // The host reads the latency as soon as this returns (a VST3 host right after activating):
    // it is reported here, on this thread, not handed to the reporter thread.
    runFollowUps();
    runningLatency = computeLatency();
    bypassDelay->setDelay (runningLatency);
    latencyReporter.start();
    latencyReporter.reportNow (runningLatency);
}

//==================================================================================================
void PluginProcessor::markForFollowUp (int index) noexcept
{
    pendingFollowUps.fetch_or ((juce::uint64) 1 << index);
}

void PluginProcessor::applyPendingUpdates()
{
    runFollowUps();
    reportRunningLatency();
}

void PluginProcessor::runFollowUps()
{
    auto pending = pendingFollowUps.exchange (0);
    for (int index = 0; pending != 0; ++index, pending >>= 1)
        if ((pending & 1) != 0)
            runFollowUp (index);
}

void PluginProcessor::reportRunningLatency() noexcept
{
    // The dry path and the host's bypass take the delay the chain now has, and the host hears of it.
    const int latency = computeLatency();
    if (latency == runningLatency)
        return;
    runningLatency = latency;
    bypassDelay->setDelay (latency);
    latencyReporter.report (latency);
}

void PluginProcessor::runFollowUp (int index)
{
    using P = ParamIndex::Index;
    const float v = mirror ((P) index);

    switch (index)
    {
        case P::oomphSwitch:
            toneStages.setOomphBypassed (v == 0.0f);
            toneStages.updateOomph (0.0f);
            break;
        case P::poomphSwitch:
            toneStages.setPoomphBypassed (v == 0.0f);
            toneStages.updatePoomph (0.0f, -1.0f);
            break;
        case P::osSwitch:
        case P::osType:
        case P::bypass:
        case P::clipperSwitch:
            checkLatency();
            break;
        case P::mod:
            toneStages.updateFixedDGSoul (mirror (P::gainIn));
            break;
        case P::saturation:
            toneStages.updateKerrowMainSat (v);
            break;
        case P::oomph:
        case P::oomphAttn:
            toneStages.updateOomph (0.0f);
            break;
        case P::poomph:
        case P::poomphAttn:
            toneStages.updatePoomph (0.0f, -1.0f);
            break;
        case P::gainIn:
            inputGain->setTargetGain (MasterGain::decibelsToGain (v));
            toneStages.updateFixedDGSoul (v);
            break;
        case P::mix:
            dspMixer->setWetProportion (1.0 - (double) v);
            break;
        case P::mainOut:
            outputGain->setTargetGain (MasterGain::decibelsToGain (v));
            break;
        case P::o2:
            toneStages.updateO2 (v);
            break;
        case P::clipper:
            clipper->thresholdDb.store (v);
            break;
        case P::sweet:
        case P::sweetFine:
            toneStages.updateSweet();
            break;
        case P::clipperOutGain:
            clipper->outputGainDb.store (v);
            break;
        case P::dualMono:
            clipper->setDualMono (v != 0.0f);
            break;
        case P::clipKnee:
            clipper->kneeDb.store (v);
            break;
        default:
            break; // read per block, or no follow-up at all
    }
}

//==================================================================================================
void PluginProcessor::checkLatency()
{
    if (mirror (ParamIndex::bypass) == 0.0f)
        updateOS();
}

void PluginProcessor::updateOS()
{
    const float type = mirror (ParamIndex::osType);
    const double fs = processSpec.sampleRate;

    int index = 0;
    if (mirror (ParamIndex::osSwitch) != 0.0f)
    {
        if (type == 1.0f)
            index = 1;
        else if (type == 2.0f)
            index = fs <= 48000.0 ? 3 : (fs >= 88200.0 && fs <= 96000.0) ? 2 : 1;
    }
    toneStages.oversamplerIndex = index;

    dryDelay->setDelay (delayOfChain());
}

double PluginProcessor::delayOfChain() const noexcept
{
    return delayOfChainAt (processSpec.sampleRate);
}

double PluginProcessor::delayOfChainAt (double fs) const noexcept
{
    if (mirror (ParamIndex::osSwitch) == 0.0f)
        return 0.0;

    const float type = mirror (ParamIndex::osType);
    if (type != 1.0f && type != 2.0f)
        return 2.0 * OverSampling::passLatency; // "VINT.": two passes through the hold oversampler

    const int index = type == 1.0f ? 1 : fs <= 48000.0 ? 3 : (fs >= 88200.0 && fs <= 96000.0) ? 2 : 1;
    return toneStages.soulOversamplerLatency (index) + toneStages.satOversamplerLatency (index);
}

double PluginProcessor::getExactLatency() const noexcept
{
    return exactLatencyAt (processSpec.sampleRate);
}

double PluginProcessor::exactLatencyAt (double fs) const noexcept
{
    if (mirror (ParamIndex::bypass) != 0.0f)
        return 0.0;
    return delayOfChainAt (fs) + (mirror (ParamIndex::clipperSwitch) != 0.0f ? clipper->getLatency() : 0.0);
}

int PluginProcessor::computeLatency() const noexcept
{
    // Each part's delay exactly, rounded once: every setting lines up within half a sample.
    return (int) std::lround (getExactLatency());
}

void PluginProcessor::reportLatencyForNewRate()
{
    // Only between preparations: while audio runs the host's rate is the prepared one.
    const double fs = getSampleRate();
    if (fs <= 0.0 || fs == preparedSampleRate.load())
        return;
    latencyReporter.reportNow ((int) std::lround (exactLatencyAt (fs)));
}

void PluginProcessor::reportLatency()
{
    latencyReporter.reportNow (computeLatency());
}
