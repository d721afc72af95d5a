#pragma once

// A stream that reads as its source with some byte ranges left out. A WAV may hold an empty
// chunk before its audio; every reader but the framework's steps over it, the framework's stops
// there and finds no audio, so the input is read with such chunks left out.

#include <juce_core/juce_core.h>

#include <memory>
#include <utility>
#include <vector>

class SkippingInputStream : public juce::InputStream
{
public:
    // `skipped`: [start, end) byte ranges of the source, in order, not overlapping.
    SkippingInputStream (std::unique_ptr<juce::InputStream> source, std::vector<std::pair<juce::int64, juce::int64>> skipped);

    juce::int64 getTotalLength() override;
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* dest, int bytes) override;

private:
    // The source's byte for a position of this stream, and how many follow it before a skip.
    juce::int64 sourcePosition (juce::int64 p, juce::int64& runLength) const;

    std::unique_ptr<juce::InputStream> source;
    std::vector<std::pair<juce::int64, juce::int64>> skipped;
    juce::int64 position = 0;
};
