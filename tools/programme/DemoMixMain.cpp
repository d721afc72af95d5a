// Writes the generated demo mix as a 24-bit WAV file: brenmoor-demo-mix OUTPUT [SECONDS] [RATE]

#include "DemoProgramme.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main (int argc, char** argv)
{
    const char* usage = "usage: brenmoor-demo-mix OUTPUT.wav [SECONDS (default 12)] [RATE (default 48000)]";
    // Read once so the help test and the dash test look at the same text.
    const juce::String first = argc > 1 ? juce::String::fromUTF8 (argv[1]) : juce::String();
    // Help goes to standard output and succeeds, even with other arguments after it.
    if (first == "-h" || first == "--help")
    {
        std::cout << usage << std::endl;
        return 0;
    }
    // An option this tool does not have is a mistake, not the name of the file to write.
    if (argc < 2 || argc > 4 || first.startsWith ("-"))
    {
        std::cerr << usage << std::endl;
        return 2;
    }

    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    // Text that is not a number reads as 0, which the range check below rejects.
    const double seconds = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 12.0;
    const double rate = argc > 3 ? juce::String (argv[3]).getDoubleValue() : 48000.0;
    // Written as negations so a NaN value fails too.
    if (! (seconds > 0.0 && seconds <= 3600.0) || ! (rate >= 8000.0 && rate <= 384000.0))
    {
        std::cerr << "brenmoor-demo-mix: seconds must be 0 to 3600 and the rate 8000 to 384000" << std::endl;
        return 2;
    }

    // The whole mix is made in memory before any file is touched.
    const auto mix = programme::makeDemoMix (rate, seconds);

    // The WAV goes to a temporary file beside the output. The target is replaced only after a
    // complete write, so a failure leaves any old file as it was.
    juce::TemporaryFile temporary (output);
    {
        auto stream = temporary.getFile().createOutputStream();
        juce::WavAudioFormat wav;
        // Stereo, 24-bit, no metadata.
        std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr ? wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0) : nullptr);
        if (writer == nullptr)
        {
            std::cerr << "brenmoor-demo-mix: cannot write " << output.getFullPathName() << std::endl;
            return 1;
        }
        // The writer now owns the stream and deletes it, so the unique_ptr must let go.
        stream.release();
        if (! writer->writeFromAudioSampleBuffer (mix, 0, mix.getNumSamples()))
        {
            std::cerr << "brenmoor-demo-mix: writing " << output.getFullPathName() << " failed" << std::endl;
            return 1;
        }
    }
    // Reached after the inner block has destroyed the writer, which closes the temporary file
    // first.
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "brenmoor-demo-mix: cannot replace " << output.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << "Wrote " << output.getFullPathName() << std::endl;
    return 0;
}
