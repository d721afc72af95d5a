/*
 * Builds the two polyphase branches from the framework's half-band designs and runs one 2x step
 * each way per channel through one shared buffer. processSamplesUp fills it with twice the input
 * count, the caller edits it through getProcessedSamples, and processSamplesDown reads it back at
 * half the count. Per channel, three runs carry the filter histories from block to block, so
 * initProcessing must come first and no block may exceed the size it was given.
 */
#include "HalfBandStage.h"
#include "DotProduct.h"

void HalfBandStage::Run::setSize (size_t historyLength, size_t maximumBlock)
{
    history = historyLength;
    samples.assign (history + maximumBlock, 0.0);
}

void HalfBandStage::Run::keepLast (size_t appended) noexcept
{
    // appended plus history must fit in the vector, so no block may be longer than the maximum
    // given to setSize. With a history of 5 and 32 appended, entries 32 to 36 move to 0 to 4.
    std::copy (samples.begin() + (ptrdiff_t) appended, samples.begin() + (ptrdiff_t) (appended + history), samples.begin());
}

HalfBandStage::Branch HalfBandStage::branchFor (const juce::dsp::FIR::Coefficients<double>& coefficients)
{
    const auto* fir = coefficients.getRawCoefficients();
    const size_t n = coefficients.getFilterOrder() + 1;
    jassert (n % 4 == 3); // the design's lengths: the centre tap falls on an even index

    Branch b;
    // n is odd, so the even taps end on the last one: n = 11 gives fir[0], fir[2] ... fir[10], six
    // taps.
    for (size_t k = 0; k < n; k += 2)
        b.taps.push_back (fir[k]);
    b.symmetric = dot_product::isSymmetric (b.taps.data(), b.taps.size());
    b.centre = fir[n / 2];
    // With n = 11, the centre is fir[5] and oddPosition is 3. Behind a history of five entries,
    // held[i + 3] is then the input two samples before input i.
    b.oddPosition = (n / 2 + 1) / 2;
    return b;
}

HalfBandStage::HalfBandStage (size_t channels, float transitionWidthUp, float stopbandDbUp,
                              float transitionWidthDown, float stopbandDbDown)
    : numChannels (channels), factor (2)
{
    using Design = juce::dsp::FilterDesign<double>;
    const auto coefficientsUp = Design::designFIRLowpassHalfBandEquirippleMethod (transitionWidthUp, stopbandDbUp);
    const auto coefficientsDown = Design::designFIRLowpassHalfBandEquirippleMethod (transitionWidthDown, stopbandDbDown);
    up = branchFor (*coefficientsUp);
    down = branchFor (*coefficientsDown);
    // This adds the two filters' delays, each half its order, in samples at the stage's raised
    // rate.
    latency = static_cast<double> (coefficientsUp->getFilterOrder() + coefficientsDown->getFilterOrder()) * 0.5f;
    // The odd inputs on the way down wait a quarter of the filter plus one sample.
    oddDelay = (coefficientsDown->getFilterOrder() + 1) / 2 / 2 + 1;
    // Only a 2x stage gets runs; a copying stage's stay empty, so initProcessing and reset pass
    // over them.
    upRuns.resize (numChannels);
    downEvenRuns.resize (numChannels);
    downOddRuns.resize (numChannels);
}

HalfBandStage::HalfBandStage (size_t channels) : numChannels (channels), factor (1) {}

void HalfBandStage::initProcessing (size_t maximumInputSamples)
{
    buffer.setSize ((int) numChannels, (int) (maximumInputSamples * factor), false, false, true);
    for (size_t c = 0; c < upRuns.size(); ++c)
    {
        upRuns[c].setSize (up.taps.size() - 1, maximumInputSamples);
        downEvenRuns[c].setSize (down.taps.size() - 1, maximumInputSamples);
        downOddRuns[c].setSize (oddDelay, maximumInputSamples);
    }
}

void HalfBandStage::reset()
{
    buffer.clear();
    for (auto* runs : { &upRuns, &downEvenRuns, &downOddRuns })
        for (auto& run : *runs)
            run.clear();
}

juce::dsp::AudioBlock<double> HalfBandStage::getProcessedSamples (size_t numSamples)
{
    return juce::dsp::AudioBlock<double> (buffer).getSubBlock (0, numSamples);
}

void HalfBandStage::processSamplesUp (const juce::dsp::AudioBlock<const double>& input)
{
    const auto n = input.getNumSamples();
    for (size_t c = 0; c < input.getNumChannels(); ++c)
    {
        const auto* x = input.getChannelPointer (c);
        auto* out = buffer.getWritePointer ((int) c);
        if (factor == 1)
        {
            std::copy (x, x + n, out);
            continue;
        }

        auto& run = upRuns[c];
        auto* held = run.samples.data();
        for (size_t i = 0; i < n; ++i)
            held[run.history + i] = 2.0 * x[i];

        const auto* taps = up.taps.data();
        const auto length = up.taps.size();
        (up.symmetric ? dot_product::slidingSymmetric : dot_product::sliding) (held, taps, length, out, 2, n);
        for (size_t i = 0; i < n; ++i)
            out[2 * i + 1] = held[i + up.oddPosition] * up.centre;
        run.keepLast (n);
    }
}

void HalfBandStage::processSamplesDown (juce::dsp::AudioBlock<double>& output)
{
    const auto n = output.getNumSamples();
    for (size_t c = 0; c < output.getNumChannels(); ++c)
    {
        const auto* in = buffer.getReadPointer ((int) c);
        auto* y = output.getChannelPointer (c);
        if (factor == 1)
        {
            std::copy (in, in + n, y);
            continue;
        }

        auto& evenRun = downEvenRuns[c];
        auto& oddRun = downOddRuns[c];
        auto* even = evenRun.samples.data();
        auto* odd = oddRun.samples.data();
        for (size_t i = 0; i < n; ++i)
        {
            even[evenRun.history + i] = in[2 * i];
            odd[oddRun.history + i] = in[2 * i + 1];
        }

        const auto* taps = down.taps.data();
        const auto length = down.taps.size();
        (down.symmetric ? dot_product::slidingSymmetric : dot_product::sliding) (even, taps, length, y, 1, n);
        for (size_t i = 0; i < n; ++i)
            y[i] += odd[i] * down.centre;
        evenRun.keepLast (n);
        oddRun.keepLast (n);
    }
}
