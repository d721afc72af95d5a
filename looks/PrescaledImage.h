#pragma once

// Draws a picture stretched into a rectangle, as Graphics::drawImage with stretchToFit does, but
// resamples it only when the picture or the rectangle's size in device pixels changes: a panel
// that repaints at the meters' rate then copies pixels instead of resampling its artwork each
// time. The copy lands on whole device pixels.
//
// A picture of the artwork can also be drawn by a key that names it (every picture of that key
// has the same pixels): its resampled copy at each size is then kept in the framework's image
// cache, with the decoded artwork, so that every editor in the process, and one opened again
// while the artwork is still cached, copies it without decoding or resampling anything.

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace LAFs
{
class PrescaledImage
{
public:
    void draw (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<float> area);

    // Draws the picture `key` names, made by `makePicture` only when no copy of it resampled to
    // this size is kept.
    void draw (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 key, const std::function<juce::Image()>& makePicture);

    // The key of a picture of the artwork, by its catalogue name; frame k of a film strip is the
    // strip's key plus k (k below 32,768). Never 0.
    static juce::int64 keyFor (const juce::String& name);

    // Frees the resampled copy (it is made again at the next draw).
    void forget() { source = {}; sourceKey = 0; scaled = {}; }

private:
    // The picture's size and place in device pixels for `area`; false when nothing shows.
    struct Placement { float scale; int width, height; };
    static bool place (juce::Graphics&, juce::Rectangle<float> area, Placement&);
    void blit (juce::Graphics&, juce::Rectangle<float> area, const Placement&) const;

    juce::Image source, scaled;
    juce::int64 sourceKey = 0; // the key the resampled copy was drawn by, or 0
};
} // namespace LAFs
