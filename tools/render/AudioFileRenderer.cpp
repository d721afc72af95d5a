#include "AudioFileRenderer.h"
#include "FirstPassFile.h"
#include "InterruptCleanup.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <sys/statvfs.h>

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
// What a version 2 bext states: each figure the file is long enough to have.
ProgrammeChunks::Loudness bextFigures (const LoudnessAnalysis& analysis, double seconds)
{
    ProgrammeChunks::Loudness figures;
    figures.truePeakDbtp = analysis.truePeakDb();
    if (seconds >= LoudnessAnalysis::momentarySeconds)
    {
        figures.integratedLufs = analysis.integratedLufs();
        figures.maxMomentaryLufs = analysis.maxMomentaryLufs();
    }
    if (seconds >= LoudnessAnalysis::shortTermSeconds)
    {
        figures.rangeLu = analysis.loudnessRangeLu();
        figures.maxShortTermLufs = analysis.maxShortTermLufs();
    }
    return figures;
}

// The figures of audio `gainDb` louder; the loudness range does not change.
ProgrammeChunks::Loudness shifted (ProgrammeChunks::Loudness figures, double gainDb)
{
    for (auto* figure : { &figures.integratedLufs, &figures.truePeakDbtp, &figures.maxMomentaryLufs, &figures.maxShortTermLufs })
        *figure += gainDb;
    return figures;
}

// Whether `folder` has room for the first pass (and the output, when it is written there too),
// said before any of it is written.
juce::Result roomFor (const juce::File& folder, juce::uint64 firstPassBytes, juce::uint64 outputBytes)
{
    struct statvfs disk {};
    if (statvfs (folder.getFullPathName().toRawUTF8(), &disk) != 0)
        return juce::Result::ok(); // unknown: the writes will say
    const auto available = (juce::uint64) disk.f_bavail * (juce::uint64) disk.f_frsize;
    const auto megabytes = [] (juce::uint64 bytes) { return juce::String ((double) bytes / 1.0e6, 1) + " MB"; };
    if (available >= firstPassBytes + outputBytes)
        return juce::Result::ok();
    return juce::Result::fail ("not enough free space in " + folder.getFullPathName() + ": the first pass of the render needs "
                               + megabytes (firstPassBytes)
                               + (outputBytes > 0 ? " and the output " + megabytes (outputBytes) + " beside it" : juce::String())
                               + ", " + megabytes (available) + " are free");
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
    {
        // Created and protected as one step: a signal finds the temporary file protected, or not made.
        const auto held = interrupt_cleanup::holdOff();
        if (auto r = AudioOutput::open (outputPath, settings.output, sampleRate, channels, length, input.metadata(),
                                        input.programmeChunks(), output); r.failed())
            return r;
        if (onTemporaryFile)
            onTemporaryFile (output->temporaryFile(), 0);
    }
    report.leftoversRemoved = output->leftoversRemoved();
    struct TemporaryRelease
    {
        ~TemporaryRelease()
        {
            if (onTemporaryFile)
                onTemporaryFile ({}, 0);
        }
    } temporaryRelease;

    std::unique_ptr<LoudnessAnalysis> inputLevels, outputLevels;
    if (settings.analyse || (settings.delivery && settings.delivery->matchInput))
        inputLevels = std::make_unique<LoudnessAnalysis> (sampleRate, channels, block);
    if (settings.analyse || output->wantsLoudness())
        outputLevels = std::make_unique<LoudnessAnalysis> (sampleRate, channels, block);

    // A delivery level, or a stream whose header states the output's loudness: the processed
    // audio goes to a first-pass file (beside the output, or in the temporary folder for a
    // stream) and is measured whole before anything is written; a stream starts only then.
    std::unique_ptr<FirstPassFile> firstPass;
    std::unique_ptr<LoudnessAnalysis> processedLevels;
    if (settings.delivery || (output->isStream() && output->wantsLoudness()))
    {
        const auto outputTemporary = output->temporaryFile();
        const auto folder = outputTemporary != juce::File() ? outputTemporary.getParentDirectory()
                                                            : juce::File::getSpecialLocation (juce::File::tempDirectory);
        firstPass = std::make_unique<FirstPassFile> (folder, channels);
        if (auto r = firstPass->opened(); r.failed())
            return r;
        const auto outputBytes = outputTemporary != juce::File() ? (juce::uint64) length * (juce::uint64) channels
                                                                       * (juce::uint64) settings.output.bits / 8
                                                                 : 0;
        if (auto r = roomFor (folder, FirstPassFile::bytesFor (length, channels), outputBytes); r.failed())
            return r;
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
                    return firstPass->finishWriting(); // with the system's reason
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
        double gainDb = 0.0;
        if (settings.delivery)
        {
            report.delivery = DeliveryGain::choose (*settings.delivery, inputLevels != nullptr ? inputLevels->integratedLufs() : 0.0,
                                                    processedLevels->integratedLufs(), processedLevels->truePeakDb(),
                                                    (double) length / sampleRate);
            gainDb = report.delivery->gainDb;
        }
        // A stream's header goes before its audio: its loudness is the first pass's, at the gain.
        if (output->isStream())
            output->setLoudness (shifted (bextFigures (*processedLevels, (double) length / sampleRate), gainDb));
        const double gain = juce::Decibels::decibelsToGain (gainDb, -1000.0);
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
    if (outputLevels != nullptr && ! output->isStream())
        output->setLoudness (bextFigures (*outputLevels, (double) length / sampleRate));

    report.sampleRate = sampleRate;
    report.seconds = (double) length / sampleRate;
    report.channels = channels;
    report.samples = length;
    report.latencySamples = latency;
    report.clippedSamples = output->clippedSamples();
    report.nonFiniteOutputSamples = output->nonFiniteSamples();
    report.outputDescription = output->description();
    report.metadataNotCarried = output->metadataNotCarried();
    report.maximumGainReductionDb = maximumReduction;
    if (settings.analyse)
    {
        report.input = levelsOf (*inputLevels);
        report.output = levelsOf (*outputLevels);
    }

    // In place and counted as one step: a signal finds the file either absent or counted.
    const auto held = interrupt_cleanup::holdOff();
    if (auto r = output->finish(); r.failed())
        return r;
    if (settings.onInPlace)
        settings.onInPlace (report);
    return juce::Result::ok();
}
