/*
 * Chains the 2x stages so that on the way up each stage filters the previous one's output buffer,
 * and on the way down each stage writes its halved output back into the previous one's buffer. The
 * caller works in place on the block processSamplesUp returns, which is the last stage's buffer,
 * then calls processSamplesDown to read it back. Until initProcessing, both processing calls and
 * reset do nothing.
 */
#include "HalfBandOversampler.h"

HalfBandOversampler::HalfBandOversampler (size_t channels) : numChannels (channels) {}

HalfBandOversampler::HalfBandOversampler (size_t channels, size_t exponent) : numChannels (channels)
{
    // The framework's maximum-quality stages: the first with the narrowest transitions.
    for (size_t n = 0; n < exponent; ++n)
        addOversamplingStage (0.10f * (n == 0 ? 0.5f : 1.0f), -90.0f + 10.0f * (float) n,
                              0.12f * (n == 0 ? 0.5f : 1.0f), -75.0f + 10.0f * (float) n);
    // With no stages, a copying stage stands in, so the up and down paths still have a buffer to
    // pass through and the factor stays 1.
    if (exponent == 0)
        addDummyOversamplingStage();
}

void HalfBandOversampler::addOversamplingStage (float twUp, float dbUp, float twDown, float dbDown)
{
    stages.push_back (std::make_unique<HalfBandStage> (numChannels, twUp, dbUp, twDown, dbDown));
    factor *= 2;
}

void HalfBandOversampler::addDummyOversamplingStage()
{
    stages.push_back (std::make_unique<HalfBandStage> (numChannels));
}

void HalfBandOversampler::initProcessing (size_t maximumSamples)
{
    auto samples = maximumSamples;
    for (auto& stage : stages)
    {
        stage->initProcessing (samples);
        // Each stage is sized for what reaches it: with 64 base samples and two stages, the first
        // is sized for 64 and the second for 128.
        samples *= stage->getFactor();
    }
    isReady = true;
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    if (isReady)
        for (auto& stage : stages)
            stage->reset();
}

juce::dsp::AudioBlock<double> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const double>& input) noexcept
{
    if (! isReady || stages.empty())
        return {};
    stages.front()->processSamplesUp (input);
    auto block = stages.front()->getProcessedSamples (input.getNumSamples() * stages.front()->getFactor());
    for (size_t i = 1; i < stages.size(); ++i)
    {
        stages[i]->processSamplesUp (block);
        block = stages[i]->getProcessedSamples (block.getNumSamples() * stages[i]->getFactor());
    }
    return block;
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<double>& output) noexcept
{
    if (! isReady || stages.empty())
        return;
    auto samples = output.getNumSamples();
    // This gives the last stage's input count: 64 output samples with two 2x stages give 128.
    for (size_t n = 0; n + 1 < stages.size(); ++n)
        samples *= stages[n]->getFactor();
    // Each stage decimates into the buffer of the stage before it. Stage 1 reads 256 samples and
    // leaves 128 in stage 0's buffer, which stage 0 then halves into the caller's block.
    for (size_t n = stages.size() - 1; n > 0; --n)
    {
        auto block = stages[n - 1]->getProcessedSamples (samples);
        stages[n]->processSamplesDown (block);
        samples /= stages[n]->getFactor();
    }
    stages.front()->processSamplesDown (output);
}

double HalfBandOversampler::getLatencyInSamples() const noexcept
{
    double latency = 0.0;
    size_t order = 1;
    for (const auto& stage : stages)
    {
        order *= stage->getFactor();
        // A stage's latency is counted at its own raised rate, so it is divided by the factor
        // reached so far: by 2 for the first stage and by 4 for the second.
        latency += stage->getLatencyInSamples() / static_cast<double> (order);
    }
    return latency;
}
