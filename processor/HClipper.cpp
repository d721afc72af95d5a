#include "HClipper.h"

#include "dsp/AudioBufferUtils.h"
#include "equaliser/HaldenBandFilter.h"

namespace
{
constexpr int holdTimerId = 5;
constexpr juce::uint32 holdMs = 1000;

// Colour band settings: Q index, frequency in Hz.
void configureColour (HaldenBandFilter& f, float qRange, float frequencyHz)
{
    f.qRange = qRange;
    f.checkTheState (0.0f, -1.0f);
    f.qOffset = 0.0f;
    f.checkTheState (0.0f, -1.0f);
    f.frequencyOffsetHz = 0.0f;
    f.checkTheState (0.0f, -1.0f);
    f.gainOffsetDb = 0.0f;
    f.checkTheState (0.0f, -1.0f);
    f.frequencyHz = frequencyHz;
    f.checkTheState (0.0f, -1.0f);
    f.gainStep = 0.0f;
    f.checkTheState (0.0f, -1.0f);
}
} // namespace

HClipper::HClipper()
    : colourFilterA (std::make_unique<HaldenBandFilter>()),
      colourFilterB (std::make_unique<HaldenBandFilter>())
{
    grDisplay.setCurrentAndTargetValue (0.0);
    setupOS();
}

HClipper::~HClipper()
{
    stopTimer (holdTimerId);
}

void HClipper::setDriftSource (DriftSource* source) noexcept
{
    drift = source != nullptr ? source : &ownDrift;
    colourFilterA->setDriftSource (drift);
    colourFilterB->setDriftSource (drift);
}

void HClipper::setDualMono (bool on) noexcept
{
    colourFilterA->dualMono = on;
    colourFilterB->dualMono = on;
}

void HClipper::setupOS()
{
    const auto channels = (size_t) juce::jmax (1u, spec.numChannels);

    for (size_t index = 0; index < oversamplers.size(); ++index)
    {
        auto os = std::make_unique<HalfBandOversampler> (channels);
        if (index == 0)
            os->addDummyOversamplingStage();
        // The maximum-quality half-band FIR stages, the first with the narrowest transitions.
        for (size_t n = 0; n < index; ++n)
            os->addOversamplingStage (n == 0 ? 0.05f : 0.10f, -90.0f + 10.0f * (float) n,
                                      n == 0 ? 0.06f : 0.12f, -75.0f + 10.0f * (float) n);
        oversamplers[index] = std::move (os);
    }

    latencyDelay = std::make_unique<FractionalDelay> (juce::jmax (3, maximumLatencySamples));
    for (auto& os : oversamplers)
        os->reset();
}

void HClipper::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    grDisplay.reset ((int) std::floor (newSpec.sampleRate));
    grDisplay.setCurrentAndTargetValue (0.0);
    displayedGainReduction.store (0.0f);
    spec = newSpec;
    setupOS();
    // The clipper's latency only changes with the rate: the delta path lands on it at once.
    latencyDelay->rampSeconds = 0.000001f;
    latencyDelay->prepare (spec);

    for (auto& os : oversamplers)
    {
        os->initProcessing ((size_t) spec.maximumBlockSize);
        os->reset();
    }
    oversamplerIndex = 2;
    latency = oversamplers[(size_t) oversamplerIndex]->getLatencyInSamples();
    latencyDelay->setDelay (latency);

    copyBuffer.setSize ((int) juce::jmax (1u, spec.numChannels), (int) spec.maximumBlockSize, false, true, false);

    colourFilterA->prepare (spec);
    colourFilterB->prepare (spec);
    configureColour (*colourFilterA, 0.0f, 867.0f);
    configureColour (*colourFilterB, 2.0f, 7440.0f);
}

void HClipper::forgetSignal()
{
    grMaxOversampled.fill (0.0);
    grMaxBaseRate.fill (0.0);
    colourFilterA->prepare (spec);
    colourFilterB->prepare (spec);
}

void HClipper::timerCallback (int timerID)
{
    // The latency of the 4x oversampler only changes with a new preparation, so the timer only
    // ends the gain-reduction hold.
    if (timerID == holdTimerId)
        holdExpired.store (true);
}

void HClipper::advanceDisplay (int numSamples)
{
    if (resetRequested.exchange (false))
        grDisplay.setTargetValue (0.0);
    grDisplay.skip (numSamples);
    displayedGainReduction.store ((float) grDisplay.getCurrentValue(), std::memory_order_relaxed);
}

double HClipper::overOf (double x, double thresholdDecibels) noexcept
{
    return (x > 0.0 ? juce::jmax (20.0 * std::log10 (x), -100.0) : -100.0) - thresholdDecibels;
}

double HClipper::clipSample (double x, double t, bool kneeOn, float lower, float upper, float thresholdFloat) noexcept
{
    double y = juce::jlimit (-t, t, x);
    // A quadratic from the identity at the knee's lower edge to the threshold at its upper edge,
    // with zero slope there; on positive samples only.
    if (kneeOn && x >= (double) lower && x <= (double) upper && upper > lower)
    {
        const float u = (float) ((x - (double) lower) / (double) (upper - lower));
        const float B = lower + u * (thresholdFloat - lower);
        y = (double) (B + u * (thresholdFloat - B));
    }
    return y;
}

void HClipper::process (juce::AudioBuffer<double>& buffer)
{
    // Blocks longer than prepared run in prepared-size pieces: the oversampler has no more room.
    const int maxBlock = (int) juce::jmax (1u, spec.maximumBlockSize);
    const int total = buffer.getNumSamples();
    if (total <= maxBlock)
    {
        processPiece (buffer);
        return;
    }
    for (int start = 0; start < total; start += maxBlock)
    {
        juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                         juce::jmin (maxBlock, total - start));
        processPiece (piece);
    }
}

void HClipper::processPiece (juce::AudioBuffer<double>& buffer)
{
    const int channels = juce::jmin (buffer.getNumChannels(), (int) juce::jmax (1u, spec.numChannels), 2);
    const int n = buffer.getNumSamples();
    if (channels < 1 || n < 1)
        return;

    colourFilterB->process (buffer);
    colourFilterA->process (buffer);

    const double thrDb = thresholdDb.load();
    const double t = thrDb > -100.0 ? std::pow (10.0, thrDb / 20.0) : 0.0;
    const double knee = kneeDb.load();
    const bool kneeOn = kneeEnabled.load() && knee > -100.0;
    const float lower = (float) decibelsToGain (thrDb - knee / 2.0);
    const float upper = (float) decibelsToGain (thrDb + knee / 2.0);
    const float thresholdFloat = (float) t;

    // 4x: clip and knee. Only the largest over and the last one matter, and the log is monotonic,
    // so two samples stand for all the clipped ones.
    auto block = juce::dsp::AudioBlock<double> (buffer).getSubsetChannelBlock (0, (size_t) channels);
    auto& os = *oversamplers[(size_t) oversamplerIndex];
    auto up = os.processSamplesUp (block);
    const auto upLength = (int) up.getNumSamples();
    std::array<double, 2> lastOver {};

    for (int c = 0; c < channels; ++c)
    {
        auto* x = up.getChannelPointer ((size_t) c);
        double largestPositive = 0.0, lastClipped = 0.0;
        bool anyNegative = false, anyClipped = false;
        for (int i = 0; i < upLength; ++i)
        {
            const double in = x[i];
            const double y = clipSample (in, t, kneeOn, lower, upper, thresholdFloat);
            if (y != in)
            {
                if (in > 0.0)
                    largestPositive = juce::jmax (largestPositive, in);
                else
                    anyNegative = true;
                lastClipped = in;
                anyClipped = true;
            }
            x[i] = y;
        }
        double m = 0.0;
        if (largestPositive > 0.0)
            m = juce::jmax (m, overOf (largestPositive, thrDb));
        if (anyNegative)
            m = juce::jmax (m, overOf (0.0, thrDb));
        grMaxOversampled[(size_t) c] = m;
        lastOver[(size_t) c] = anyClipped ? overOf (lastClipped, thrDb) : 0.0;
    }

    os.processSamplesDown (block);

    // Base-rate safety clip: what still overshoots is clipped, with a trace of the original that
    // grows with the amount of clipping (-75 dB to -50 dB). The amount that sets the trace, and
    // the colour bands below, carries each channel's last over on from the 4x clip: once clipping
    // has started, every later sample of the block counts it again. That is the sound. What the
    // meters show is the clipping itself: the 4x clip's largest over plus the base-rate clip's own.
    AudioBufferUtils::copyInto (buffer, copyBuffer);
    std::array<double, 2> baseRateOwn {};
    for (int c = 0; c < channels; ++c)
    {
        auto* x = buffer.getWritePointer (c);
        const auto* original = copyBuffer.getReadPointer (c);
        double& baseMax = grMaxBaseRate[(size_t) c];
        double& own = baseRateOwn[(size_t) c];
        double last = lastOver[(size_t) c];
        baseMax = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const double in = x[i];
            double y = juce::jlimit (-t, t, in);
            if (y != in)
            {
                last = overOf (in, thrDb);
                baseMax = juce::jmax (baseMax, last);
                own = juce::jmax (own, last);
                const float v = juce::jlimit (1.0f, 6.0f, (float) (baseMax + grMaxOversampled[(size_t) c]));
                const double g = std::pow (10.0, (5.0 * (double) v - 80.0) / 20.0);
                y += original[i] * g;
            }
            else
            {
                baseMax = juce::jmax (baseMax, last);
            }
            x[i] = y;
        }
    }

    // The amount of clipping moves the colour bands from the next block on.
    double maxBase = 0.0, maxOversampled = 0.0;
    for (int c = 0; c < channels; ++c)
    {
        maxBase = juce::jmax (maxBase, grMaxBaseRate[(size_t) c]);
        maxOversampled = juce::jmax (maxOversampled, grMaxOversampled[(size_t) c]);
    }
    const float v = juce::jlimit (1.0f, 6.0f, (float) (maxBase + maxOversampled));
    const float stepA = v > 3.0f ? 2.0f : 1.0f;
    const float stepB = v > 1.0f ? -1.0f : 0.0f;
    if (colourFilterA->gainStep != stepA)
    {
        colourFilterA->gainStep = stepA;
        colourFilterA->checkTheState (0.0f, -1.0f);
    }
    if (colourFilterB->gainStep != stepB)
    {
        colourFilterB->gainStep = stepB;
        colourFilterB->checkTheState (0.0f, -1.0f);
    }

    double maxOwn = 0.0;
    for (int c = 0; c < channels; ++c)
        maxOwn = juce::jmax (maxOwn, baseRateOwn[(size_t) c]);
    updateDisplay ((float) (maxOversampled + maxOwn));

    const double outDb = outputGainDb.load();
    buffer.applyGain (0, n, outDb > -100.0 ? std::pow (10.0, outDb / 20.0) : 0.0);
}

void HClipper::updateDisplay (float total)
{
    // A new peak shows at once and holds for a second after the last one; then the value falls
    // over a second. The hold runs on the drift clock, so the audio thread starts no timer.
    const auto now = drift->millisecondCounter();
    if ((double) total >= grDisplay.getCurrentValue())
    {
        grDisplay.setCurrentAndTargetValue ((double) total);
        holdExpired.store (false);
        holdStartMs = now;
    }
    else
    {
        if (! holdExpired.load() && now - holdStartMs >= holdMs)
            holdExpired.store (true);
        if (holdExpired.load())
            grDisplay.setTargetValue ((double) total);
    }
    displayedGainReduction.store ((float) grDisplay.getCurrentValue(), std::memory_order_relaxed);
}
