#include "AudioFileRenderer.h"
#include "FirstPassFile.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

std::function<void (const juce::File&, int)> AudioFileRenderer::onTemporaryFile;

bool AudioFileRenderer::sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    if (stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && stat (b.getFullPathName().toRawUTF8(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return false;
}

namespace
{
RenderReport::Levels levelsOf (const LoudnessAnalysis& analysis)
{
    return { analysis.integratedLufs(), analysis.samplePeakDb(), analysis.truePeakDb(),
             analysis.loudnessRangeLu(), analysis.maxMomentaryLufs(), analysis.maxShortTermLufs() };
}
} // namespace

juce::Result AudioFileRenderer::render (PluginProcessor& processor,
                                        AudioInput& input,
                                        const juce::String& outputPath,
                                        const RenderSettings& settings,
                                        const Progress& progress,
                                        RenderReport& report)
{
    const int channels = input.channels();
    const double sampleRate = input.sampleRate();
    auto length = input.lengthToRender();

    if (channels < 1 || channels > 2)
        return juce::Result::fail (input.name() + " has " + juce::String (channels) + " channels; Brenmoor takes mono or stereo");
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return juce::Result::fail (input.name() + " has an unusable sample rate (" + juce::String (sampleRate) + " Hz)");
    if (input.isTruncated())
    {
        if (! settings.acceptTruncated)
            return juce::Result::fail (input.name() + " is cut short (premature end of file): its header promises "
                                       + juce::String (length) + " sample frames, the file holds "
                                       + juce::String (input.presentLength()) + " (--accept-truncated renders those)");
        length = input.presentLength();
    }
    if (length < 1)
        return juce::Result::fail (input.name() + " holds no audio");

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a " + set.getDescription() + " layout");

    // The drift follows the audio, not the wall clock; seeded, it repeats.
    SampleClockDriftSource drift (settings.seed.value_or (juce::Random::getSystemRandom().nextInt64()), sampleRate);
    processor.setDriftSource (&drift);
    struct DriftRelease
    {
        PluginProcessor& p;
        ~DriftRelease() { p.setDriftSource (nullptr); }
    } driftRelease { processor };

    const int block = settings.seed ? RenderSettings::seededBlockSize : settings.blockSize;
    processor.setRateAndBufferSizeDetails (sampleRate, block);
    processor.prepareToPlay (sampleRate, block);
    const int latency = processor.getLatencySamples();

    juce::AudioBuffer<double> buffer (channels, block);
    juce::MidiBuffer midi;
    auto process = [&] (int n)
    {
        juce::AudioBuffer<double> piece (buffer.getArrayOfWritePointers(), channels, 0, n);
        processor.processBlock (piece, midi);
        drift.advance (n);
    };

    // Settle: every ramp and glide reaches its target on silence.
    const auto preRoll = (juce::int64) std::ceil (settings.preRollSeconds * sampleRate / block);
    for (juce::int64 i = 0; i < preRoll; ++i)
    {
        buffer.clear();
        process (block);
    }

    std::unique_ptr<AudioOutput> output;
    if (auto r = AudioOutput::open (outputPath, settings.output, sampleRate, channels, length, input.metadata(),
                                    input.programmeChunks(), output); r.failed())
        return r;
    report.leftoversRemoved = output->leftoversRemoved();
    if (onTemporaryFile)
        onTemporaryFile (output->temporaryFile(), 0);
    struct TemporaryRelease
    {
        ~TemporaryRelease()
        {
            if (onTemporaryFile)
            {
                onTemporaryFile ({}, 0);
                onTemporaryFile ({}, 1);
            }
        }
    } temporaryRelease;

    std::unique_ptr<LoudnessAnalysis> inputLevels, outputLevels;
    if (settings.analyse || (settings.delivery && settings.delivery->matchInput))
        inputLevels = std::make_unique<LoudnessAnalysis> (sampleRate, channels, block);
    if (settings.analyse || output->wantsLoudness())
        outputLevels = std::make_unique<LoudnessAnalysis> (sampleRate, channels, block);

    // A delivery level: the processed audio goes to a first-pass file (beside the output, or in
    // the temporary folder for a stream) and is measured whole before the gain is chosen.
    std::unique_ptr<FirstPassFile> firstPass;
    std::unique_ptr<LoudnessAnalysis> processedLevels;
    if (settings.delivery)
    {
        const auto outputTemporary = output->temporaryFile();
        const auto folder = outputTemporary != juce::File() ? outputTemporary.getParentDirectory()
                                                            : juce::File::getSpecialLocation (juce::File::tempDirectory);
        firstPass = std::make_unique<FirstPassFile> (folder, channels);
        if (auto r = firstPass->opened(); r.failed())
            return r;
        if (onTemporaryFile)
            onTemporaryFile (firstPass->file(), 1);
        processedLevels = std::make_unique<LoudnessAnalysis> (sampleRate, channels, block);
    }
    const double firstPassShare = firstPass != nullptr ? 0.9 : 1.0;

    // Aligned: feed the input and then the latency's worth of silence, and drop the first
    // `latency` samples. Raw: what a host's track would hold, cut at the input's end.
    const int skip = settings.raw ? 0 : latency;
    const juce::int64 total = length + skip;
    float maximumReduction = 0.0f;

    for (juce::int64 position = 0; position < total;)
    {
        const int n = (int) std::min<juce::int64> (block, total - position);
        buffer.clear();
        if (position < length)
        {
            const int fromInput = (int) std::min<juce::int64> (n, length - position);
            if (! input.read (buffer, 0, position, fromInput))
                return juce::Result::fail ("reading " + input.name() + " failed");
            // NaN and infinities in the input: counted, measured as silence (the processor
            // itself keeps clear of them).
            for (int c = 0; c < channels; ++c)
            {
                auto* x = buffer.getWritePointer (c);
                for (int i = 0; i < fromInput; ++i)
                {
                    if (std::isfinite (x[i]))
                        continue;
                    if (report.nonFiniteInputSamples++ == 0)
                        report.firstNonFiniteInputFrame = position + i;
                }
            }
            if (inputLevels)
                inputLevels->add (buffer, 0, fromInput);
        }

        process (n);
        maximumReduction = juce::jmax (maximumReduction, processor.getClipper().getGainReductionDb());

        // Output frame k is processed frame k + skip.
        const auto first = std::max<juce::int64> (position, skip);
        const auto last = std::min<juce::int64> (position + n, skip + length);
        if (last > first)
        {
            const int offset = (int) (first - position), count = (int) (last - first);
            if (firstPass != nullptr)
            {
                if (! firstPass->write (buffer, offset, count))
                    return juce::Result::fail ("writing the first pass of the render failed in "
                                               + firstPass->file().getParentDirectory().getFullPathName() + " (is the disk full?)");
                processedLevels->add (buffer, offset, count);
            }
            else
            {
                if (auto r = output->write (buffer, offset, count); r.failed())
                    return r;
                // The levels of what the file holds: after quantisation and clipping.
                if (outputLevels)
                    outputLevels->add (output->lastWritten(), 0, count);
            }
        }

        position += n;
        if (progress)
            progress (firstPassShare * (double) position / (double) total);
    }

    processor.releaseResources();

    if (firstPass != nullptr)
    {
        // The second pass: the whole file's gain, then quantised (and dithered) once.
        if (auto r = firstPass->finishWriting(); r.failed())
            return r;
        const auto chosen = DeliveryGain::choose (*settings.delivery, inputLevels != nullptr ? inputLevels->integratedLufs() : 0.0,
                                                  processedLevels->integratedLufs(), processedLevels->truePeakDb());
        report.delivery = chosen;
        const double gain = juce::Decibels::decibelsToGain (chosen.gainDb, -1000.0);
        for (juce::int64 at = 0; at < length;)
        {
            const int n = (int) std::min<juce::int64> (block, length - at);
            if (! firstPass->read (buffer, n))
                return juce::Result::fail ("reading back the first pass of the render failed");
            buffer.applyGain (0, n, gain);
            if (auto r = output->write (buffer, 0, n); r.failed())
                return r;
            if (outputLevels)
                outputLevels->add (output->lastWritten(), 0, n);
            at += n;
            if (progress)
                progress (firstPassShare + (1.0 - firstPassShare) * (double) at / (double) length);
        }
        firstPass.reset();
    }
    if (outputLevels != nullptr)
        output->setLoudness (outputLevels->integratedLufs(), outputLevels->truePeakDb());
    if (auto r = output->finish(); r.failed())
        return r;

    report.sampleRate = sampleRate;
    report.seconds = (double) length / sampleRate;
    report.channels = channels;
    report.samples = length;
    report.latencySamples = latency;
    report.clippedSamples = output->clippedSamples();
    report.nonFiniteOutputSamples = output->nonFiniteSamples();
    report.outputDescription = output->description();
    report.maximumGainReductionDb = maximumReduction;
    if (settings.analyse)
    {
        report.input = levelsOf (*inputLevels);
        report.output = levelsOf (*outputLevels);
    }
    return juce::Result::ok();
}
