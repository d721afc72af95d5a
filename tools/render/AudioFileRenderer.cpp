#include "AudioFileRenderer.h"

#include <sys/stat.h>

bool AudioFileRenderer::sameFile (const juce::File& a, const juce::File& b)
{
    if (a == b || a.getLinkedTarget() == b.getLinkedTarget())
        return true;

    struct stat sa {}, sb {};
    if (stat (a.getFullPathName().toRawUTF8(), &sa) == 0 && stat (b.getFullPathName().toRawUTF8(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return false;
}

juce::Result AudioFileRenderer::render (juce::AudioProcessor& processor,
                                        const juce::File& input,
                                        const juce::File& output,
                                        const RenderSettings& settings,
                                        const Configure& configure,
                                        const Progress& progress,
                                        RenderReport& report)
{
    if (! input.existsAsFile())
        return juce::Result::fail ("cannot read " + input.getFullPathName() + ": no such file");
    if (sameFile (input, output))
        return juce::Result::fail ("the output must not be the input file (" + input.getFullPathName() + ")");
    if (output.isDirectory())
        return juce::Result::fail ("the output " + output.getFullPathName() + " is a folder");
    if (! output.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + output.getFullPathName() + ": its folder does not exist");

    juce::AudioFormatManager formats;
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (input));
    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + input.getFullPathName() + ": not a WAV or AIFF file this tool can decode");

    const int channels = (int) reader->numChannels;
    const double sampleRate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    if (channels < 1 || channels > 2)
        return juce::Result::fail (input.getFileName() + " has " + juce::String (channels) + " channels; Brenmoor takes mono or stereo");
    if (! (sampleRate >= 8000.0 && sampleRate <= 768000.0))
        return juce::Result::fail (input.getFileName() + " has an unusable sample rate (" + juce::String (sampleRate) + " Hz)");
    if (length < 1)
        return juce::Result::fail (input.getFileName() + " holds no audio");

    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refused a " + set.getDescription() + " layout");

    const int block = settings.blockSize;
    processor.setRateAndBufferSizeDetails (sampleRate, block);

    if (configure)
        if (auto r = configure (processor); r.failed())
            return r;

    processor.prepareToPlay (sampleRate, block);
    const int latency = settings.alignLatency ? processor.getLatencySamples() : 0;

    // Write beside the output, then rename: a failure never leaves a partial file behind.
    juce::TemporaryFile temporary (output);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
            return juce::Result::fail ("cannot write " + output.getFullPathName());
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) channels,
                                          settings.floatOutput ? 32 : 24, {}, 0));
        if (writer == nullptr)
            return juce::Result::fail ("cannot write a WAV file at " + juce::String (sampleRate) + " Hz");
        stream.release(); // the writer owns it now
    }

    juce::AudioBuffer<float> in (channels, block);
    juce::AudioBuffer<double> work (channels, block);
    juce::AudioBuffer<float> out (channels, block);
    juce::MidiBuffer midi;

    const juce::int64 total = length + latency;
    juce::int64 toSkip = latency;
    juce::int64 position = 0;

    while (position < total)
    {
        const int n = (int) juce::jmin<juce::int64> (block, total - position);
        in.setSize (channels, n, false, false, true);
        in.clear();
        if (position < length)
        {
            const int available = (int) juce::jmin<juce::int64> (n, length - position);
            if (! reader->read (&in, 0, available, position, true, channels > 1))
                return juce::Result::fail ("reading " + input.getFileName() + " failed");
        }

        work.makeCopyOf (in, true);
        if (processor.isUsingDoublePrecision())
            processor.processBlock (work, midi);
        else
        {
            processor.processBlock (in, midi);
            work.makeCopyOf (in, true);
        }
        out.makeCopyOf (work, true);

        const int skip = (int) juce::jmin<juce::int64> (toSkip, n);
        toSkip -= skip;
        if (n - skip > 0 && ! writer->writeFromAudioSampleBuffer (out, skip, n - skip))
            return juce::Result::fail ("writing " + output.getFullPathName() + " failed (disk full?)");

        position += n;
        if (progress)
            progress ((double) position / (double) total);
    }

    processor.releaseResources();

    if (! writer->flush())
        return juce::Result::fail ("writing " + output.getFullPathName() + " failed (disk full?)");
    writer.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + output.getFullPathName());

    report.sampleRate = sampleRate;
    report.channels = channels;
    report.samples = length;
    report.latencySamples = processor.getLatencySamples();
    return juce::Result::ok();
}
