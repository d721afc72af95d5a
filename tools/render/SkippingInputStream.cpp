/*
 * Maps each position of this stream to the source by adding the length of every skipped range that
 * lies at or before it, and reads in runs that stop where the next skip begins. The position is
 * kept here, not in the source, and each run sets the source's position again before it reads.
 */
#include "SkippingInputStream.h"

#include <limits>

SkippingInputStream::SkippingInputStream (std::unique_ptr<juce::InputStream> s, std::vector<std::pair<juce::int64, juce::int64>> ranges)
    : source (std::move (s)), skipped (std::move (ranges)) {}

juce::int64 SkippingInputStream::getTotalLength()
{
    auto total = source->getTotalLength();
    if (total < 0)
        return total;
    for (const auto& [start, end] : skipped)
        total -= std::min (end, total) - std::min (start, total);
    return total;
}

bool SkippingInputStream::setPosition (juce::int64 p)
{
    position = juce::jlimit<juce::int64> (0, juce::jmax<juce::int64> (0, getTotalLength()), p);
    return true;
}

juce::int64 SkippingInputStream::sourcePosition (juce::int64 p, juce::int64& runLength) const
{
    auto at = p;
    runLength = std::numeric_limits<juce::int64>::max();
    for (const auto& [start, end] : skipped)
    {
        // Ranges are in order, so `at` grows range by range: with skips [10, 20) and [30, 40),
        // position 15 becomes 25, then 25 < 30 gives a run of 5.
        if (at >= start)
            at += end - start;
        else
        {
            runLength = start - at;
            break;
        }
    }
    return at;
}

int SkippingInputStream::read (void* dest, int bytes)
{
    auto* out = static_cast<char*> (dest);
    int done = 0;
    while (done < bytes)
    {
        juce::int64 run = 0;
        const auto at = sourcePosition (position, run);
        const int want = (int) std::min<juce::int64> (bytes - done, run);
        if (! source->setPosition (at))
            break;
        const int got = source->read (out + done, want);
        if (got <= 0)
            break;
        done += got;
        position += got;
        // A short read from the source ends the whole read rather than going on to the next run.
        if (got < want)
            break;
    }
    return done;
}
