// Preparation, the latency the processor reports, and what each parameter change sets in motion.

#include "PluginProcessor.h"

void PluginProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const int channels = getBus (true, 0) != nullptr ? getMainBusNumInputChannels() : 0;
    processSpec = { sampleRate, (juce::uint32) juce::jlimit (1, largestBlock, maximumBlockSize), (juce::uint32) juce::jmax (0, channels) };
    doubleBuffer.setSize (juce::jmax (1, channels), (int) processSpec.maximumBlockSize, false, false, true);
    preparedSampleRate.store (sampleRate);
    preparedChannels.store (juce::jmax (0, channels));

    // The first preparation lets the dry delay glide to the latency over a second; later latency
    // changes land at once from the next preparation on.
    // The host's bypass always lands at once: it must match the reported latency at every moment.
    dryDelay->prepare (processSpec);
    bypassDelay->rampSeconds = 0.000001f;
    bypassDelay->prepare (processSpec);
    dryDelay->rampSeconds = 0.000001f;

    stages.prepare (processSpec);
    checkLatency();

    for (auto* b : { &dryBuffer, &deltaDryBuffer })
        b->setSize (juce::jmax (1, channels), (int) processSpec.maximumBlockSize, false, true, false);

    loudnessMeter->prepareToPlay (processSpec);
    inputLoudnessMeter->prepareToPlay (processSpec);
    loudnessMeasuredSamples.store (0);
    levelMeters.prepare (sampleRate);
    startTimer (8, 50);

    // Every mirror and every dependent setting brought up to date, at once: nothing is playing.
    // No value changes here, so the preset is no more modified than it was.
    for (const auto& id : parameterIds)
        if (auto* value = valueTreeState.getRawParameterValue (id))
            applyParameterValue (parameterIndexOf (id), value->load());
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
    const auto& settings = stageSettings;

    switch (index)
    {
        case P::oomphSwitch:
        case P::oomph:
        case P::oomphAttn:
            stages.oomph.update (settings);
            break;
        case P::poomphSwitch:
        case P::poomph:
        case P::poomphAttn:
            stages.poomph.update (settings);
            break;
        case P::osSwitch:
        case P::osType:
        case P::bypass:
        case P::clipperSwitch:
            checkLatency();
            break;
        case P::gainIn:
            inputGain->setTargetGain (MasterGain::decibelsToGain (settings[P::gainIn]));
            [[fallthrough]];
        case P::mod:
            // O2 takes the soul stage's volumes.
            stages.soul.update (settings);
            stages.o2.update (settings);
            break;
        case P::saturation:
            stages.saturation.update (settings);
            break;
        case P::mix:
            stages.mix.update (settings);
            break;
        case P::mainOut:
            outputGain->setTargetGain (MasterGain::decibelsToGain (settings[P::mainOut]));
            break;
        case P::o2:
            stages.o2.update (settings);
            break;
        case P::sweet:
        case P::sweetFine:
            stages.sweet.update (settings);
            stages.sweetStereo.update (settings);
            break;
        case P::clipper:
        case P::clipperOutGain:
        case P::dualMono:
        case P::clipKnee:
            stages.clipper.update (settings);
            break;
        default:
            break; // read per block, or no follow-up at all
    }
}

//==================================================================================================
void PluginProcessor::checkLatency()
{
    // While bypassed nothing runs: the oversampling is chosen again when the chain comes back.
    if (switchOn (ParamIndex::bypass))
        return;
    stages.soul.update (stageSettings);
    stages.saturation.update (stageSettings);
    dryDelay->setDelay (stages.latencyBeforeMix());
}

double PluginProcessor::getExactLatency() const noexcept
{
    return exactLatencyAt (processSpec.sampleRate);
}

double PluginProcessor::exactLatencyAt (double fs) const noexcept
{
    if (mirror (ParamIndex::bypass) != 0.0f)
        return 0.0;
    return stages.latencyBeforeMixAt (fs) + (mirror (ParamIndex::clipperSwitch) != 0.0f ? stages.clipper.latency() : 0.0);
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
