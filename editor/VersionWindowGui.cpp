/*
 * An about window: a link near the bottom, a logo on the left, and on the right a text naming the
 * project, its version, build date, plug-in format and operating system. text() uses formatName
 * and systemName as refreshSystemInfo last set them.
 */
#include "VersionWindowGui.h"

#include "resources/ImageCatalogue.h"

#include <sys/utsname.h>

namespace
{
const juce::URL makersSite ("https://stavrel.audio");

// "Dec 12 2026" from the compiler's date, spaces tidied.
juce::String compilerBuildDate()
{
    // The standard date macro pads a one-digit day with a space, giving a double space that this
    // removes.
    return juce::String (__DATE__).replace ("  ", " ");
}
} // namespace

VersionWindowGui::VersionWindowGui (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      link (makersSite.getDomain(), makersSite),
      buildDate (compilerBuildDate()),
      processor (p),
      logo (ImageCatalogue::load ("aboutLogo_png"))
{
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffe0913a));
    // paint scales its font by the height against designHeight.
    setSize (500, 250);
    addAndMakeVisible (link);
}

juce::String VersionWindowGui::operatingSystemName()
{
#if JUCE_LINUX || JUCE_BSD
    // "Linux 6.1": the kernel's own name and its version (the release without patch level and build).
    struct utsname info {};
    // If uname fails, the result is "Linux". trim covers an empty version.
    if (uname (&info) == 0)
        return (juce::String (info.sysname) + " " + versionOfRelease (info.release)).trim();
    return "Linux";
#elif JUCE_MAC
    // Only the text after the last space of the system's name is kept.
    return "Mac OSX " + juce::SystemStats::getOperatingSystemName().fromLastOccurrenceOf (" ", false, false);
#else
    return juce::SystemStats::getOperatingSystemName();
#endif
}

// Example: "6.1.0-13-amd64" keeps "6.1.0", splits into 6, 1 and 0, and gives "6.1". "5" gives "5".
// Empty tokens are skipped, so "6..1" gives "6.1". A release starting with no digit gives an empty
// string.
juce::String VersionWindowGui::versionOfRelease (const juce::String& release)
{
    // "6.1.0-13-amd64" -> "6.1": the first two numbers of the leading dotted version.
    const auto numbers = juce::StringArray::fromTokens (release.initialSectionContainingOnly ("0123456789."), ".", {});
    juce::StringArray kept;
    for (const auto& n : numbers)
        if (n.isNotEmpty() && kept.size() < 2)
            kept.add (n);
    return kept.joinIntoString (".");
}

void VersionWindowGui::refreshSystemInfo()
{
    formatName = juce::AudioProcessor::getWrapperTypeDescription (processor.wrapperType);
    systemName = operatingSystemName();
}

juce::String VersionWindowGui::text() const
{
    return Globals::ProjectName + " v" + version + "\n\nBuild date: " + buildDate + "\n\n" + formatName + " plug-in for " + systemName;
}

void VersionWindowGui::resized()
{
    const int W = getWidth(), H = getHeight();
    // The link is 60 % wide and 10 % high, centred at 95 % height. At 500x250 it is 300x25 with
    // its top-left at (100, 225).
    const int w = (int) (0.6f * (float) W), h = (int) (0.1f * (float) H);
    const int cx = (int) (0.5f * (float) W), cy = (int) (0.95f * (float) H);
    link.setBounds (cx - w / 2, cy - h / 2, w, h);
}

void VersionWindowGui::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour (juce::Colour (0xff000000));
    g.setOpacity (0.8f);
    // Corner radius 2 % of the width, at 80 % opacity.
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, 0.02f * W);
    g.setOpacity (1.0f);

    // Size 15 at the design height, scaled with the current height.
    g.setFont (juce::Font (15.0f * H / (float) designHeight));
    g.setColour (juce::Colours::white);

    if (logo.isValid())
    {
        const float size = 0.3f * W;
        // A square 30 % of the width, centred at 20 % of the width and half the height.
        g.drawImage (logo, { 0.2f * W - size / 2.0f, 0.5f * H - size / 2.0f, size, size }, juce::RectanglePlacement::stretchToFit);
    }

    const int w = juce::jmin (getWidth(), (int) (0.6f * W));
    // The text fills the right 60 % in up to ten lines, with no horizontal squeezing (minimum
    // scale 1.0).
    g.drawFittedText (text(), { getWidth() - w, 0, w, getHeight() }, juce::Justification::centredLeft, 10, 1.0f);
}
