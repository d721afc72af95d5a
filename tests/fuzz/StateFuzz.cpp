// Fuzzes the state blob as hosts and preset files hand it in: restore, save, and a block of
// audio. Whatever the bytes, nothing crashes, the saved blob reads back, and the audio stays
// finite.

#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdio>

namespace
{
struct Session
{
    Session()
    {
        processor.prepareToPlay (48000.0, blockSize);
        processor.getStateInformation (defaults);
    }

    static constexpr int blockSize = 64;
    PluginProcessor processor;
    juce::MemoryBlock defaults;
    juce::AudioBuffer<double> block { 2, blockSize };
    juce::MidiBuffer midi;
};

Session* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::setUpProcess();
    session = new Session();
    fuzzing::tearDownAtExit ([] { delete session; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& s = *session;
    // Every input starts from the same defaults, so a crash replays from its own bytes alone.
    s.processor.setStateInformation (s.defaults.getData(), (int) s.defaults.getSize());

    const auto blob = fuzzing::withNesting (data, size);
    s.processor.setStateInformation (blob.getData(), (int) blob.getSize());

    juce::MemoryBlock saved;
    s.processor.getStateInformation (saved);
    if (saved.getSize() <= 8)
        fuzzing::fail ("the state could not be saved after a restore");

    // What was saved restores to the same bytes.
    s.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock again;
    s.processor.getStateInformation (again);
    if (again != saved)
    {
        auto text = [] (const juce::MemoryBlock& b)
        { return juce::String::fromUTF8 (static_cast<const char*> (b.getData()) + 8, (int) b.getSize() - 9); };
        std::fprintf (stderr, "saved:\n%s\nread back and saved again:\n%s\n", text (saved).toRawUTF8(),
                      text (again).toRawUTF8());
        fuzzing::fail ("a saved state did not read back as itself");
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < Session::blockSize; ++i)
            s.block.setSample (c, i, 0.5 * std::sin (0.05 * i + c));
    s.processor.processBlock (s.block, s.midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < Session::blockSize; ++i)
            if (! std::isfinite (s.block.getSample (c, i)))
                fuzzing::fail ("a restored state made the audio non-finite");
    return 0;
}
