/*
 * Helpers that write and read WAV files, read back the exact samples through the render tool's own
 * input reader, build sine and pink-noise signals and hand-made headers, and list a file's RIFF
 * chunks.
 */
#include "AudioFiles.h"
#include "render/AudioInput.h"

namespace testing_support
{
bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    // Deleting first means the new stream starts an empty file instead of writing into an old one.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // Format flags are empty and there is no metadata; the channel count comes from the buffer.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bits, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer now owns the stream; until this line the unique_ptr still deletes it when
    // creating the writer fails.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}
juce::AudioBuffer<double> samplesOf (const juce::File& file)
{
    std::unique_ptr<AudioInput> input;
    // Goes through AudioInput, so the samples are what the render tool itself would read.
    if (AudioInput::open (file.getFullPathName(), input).failed())
        return {};
    juce::AudioBuffer<double> audio (input->channels(), (int) input->presentLength());
    input->read (audio, 0, 0, audio.getNumSamples());
    return audio;
}

juce::AudioBuffer<float> sine (double rate, double seconds, double frequency, float amplitude, int channels)
{
    // Sample count is rate times seconds, truncated: 48000 and 0.5 s give 24000.
    juce::AudioBuffer<float> b (channels, (int) (rate * seconds));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
    return b;
}

juce::MemoryBlock wavHeader (int tag, int bits, int channels, int rate)
{
    juce::MemoryOutputStream out;
    const int blockAlign = channels * bits / 8;
    // The RIFF size is the 36 header bytes after it plus the 64 data bytes written below.
    out.write ("RIFF", 4); out.writeInt (36 + 64); out.write ("WAVE", 4);
    out.write ("fmt ", 4); out.writeInt (16); out.writeShort ((short) tag); out.writeShort ((short) channels);
    out.writeInt (rate); out.writeInt (rate * blockAlign); out.writeShort ((short) blockAlign); out.writeShort ((short) bits);
    out.write ("data", 4); out.writeInt (64); out.writeRepeatedByte (0, 64);
    return out.getMemoryBlock();
}

juce::StringArray chunksOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    juce::StringArray ids;
    // Starts after the 12-byte RIFF/WAVE preamble and stops when fewer than 8 bytes remain for a
    // chunk header.
    for (size_t at = 12; at + 8 <= bytes.getSize();)
    {
        ids.add (juce::String (reinterpret_cast<const char*> (b + at), 4));
        const auto length = juce::ByteOrder::littleEndianInt (b + at + 4);
        // Odd-length chunks carry a pad byte: a length of 17 moves on by 8 + 17 + 1 = 26.
        at += 8 + length + (length & 1);
    }
    return ids;
}
} // namespace testing_support

juce::AudioBuffer<float> testing_support::pinkNoise (double rate, double seconds, double gain, int seed)
{
    // One generator feeds both channels in turn, so left and right get different noise.
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (2, (int) (seconds * rate));
    for (int c = 0; c < 2; ++c)
    {
        // Filter state is reset for each channel.
        double b0 = 0.0, b1 = 0.0, b2 = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            audio.setSample (c, i, (float) ((b0 + b1 + b2 + white * 0.1848) * gain));
        }
    }
    return audio;
}
