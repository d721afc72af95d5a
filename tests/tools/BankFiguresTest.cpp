// The guides' table of the factory bank's level changes is measured, not written: every preset
// is rendered on the demo mix and on pink noise, and each guide's table must give the same
// figures (loudness change, the clipper's largest gain reduction, the true peak), to the tenth.
// After an intended change of the sound, rewrite the tables in all seven guides with
//   BRENMOOR_WRITE_BANK_FIGURES=1 build/tests/brenmoor_tests --gtest_filter='BankFigures.*'

#include "RenderToolFixture.h"
#include "presets/FactoryBank.h"
#include "programme/DemoProgramme.h"
#include "support/AudioFiles.h"

#include <cmath>
#include <cstdlib>

using namespace render_testing;

namespace
{
const char* const languages[] = { "en", "de", "es", "fr", "it", "ja", "zh" };
const juce::String begin = "<!-- bank figures -->", end = "<!-- /bank figures -->";
const juce::String minus = juce::String::fromUTF8 ("\xe2\x88\x92"); // the guides' minus sign

struct Figures
{
    double demoMixLu, pinkNoiseLu, clipperDb, truePeakDbtp;
};

// "+0.3 LU", "−1.6 LU", "4.1 dB", "−0.9 dBTP", or "–" for no gain reduction.
juce::String shown (double value, const char* unit, bool signedValue)
{
    const auto rounded = std::round (value * 10.0) / 10.0;
    if (! signedValue && rounded < 0.05)
        return juce::String::fromUTF8 ("\xe2\x80\x93");
    auto text = juce::String (std::abs (rounded), 1);
    if (rounded < 0.0)
        text = minus + text;
    else if (signedValue && rounded > 0.0)
        text = "+" + text;
    return text + " " + unit;
}

juce::String row (const juce::String& name, const Figures& f)
{
    return "| " + name + " | " + shown (f.demoMixLu, "LU", true) + " | " + shown (f.pinkNoiseLu, "LU", true) + " | "
           + shown (f.clipperDb, "dB", false) + " | " + shown (f.truePeakDbtp, "dBTP", true) + " |";
}

double number (juce::String cell)
{
    cell = cell.trim().replace (minus, "-");
    return cell.startsWith (juce::String::fromUTF8 ("\xe2\x80\x93")) ? 0.0 : cell.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

class BankFigures : public RenderTool
{
protected:
    // Loudness change, clipper and true peak of one preset on one material, from the tool's JSON.
    juce::var render (const juce::File& material, const char* preset)
    {
        const auto run = runTool ({ "--json", "--float", "--seed", "1", "--preset", preset, material.getFullPathName(), path ("out.wav") });
        EXPECT_EQ (run.code, 0) << run.err;
        juce::var parsed;
        juce::JSON::parse (juce::StringArray::fromLines (juce::String (run.out).trim())[0], parsed);
        return parsed;
    }
};
} // namespace

TEST_F (BankFigures, TheGuidesTableIsWhatTheRendersMeasure)
{
    const auto demoMix = folder.getChildFile ("demo-mix.wav"), noise = folder.getChildFile ("pink-noise.wav");
    ASSERT_TRUE (testing_support::writeWav (demoMix, programme::makeDemoMix (48000.0, 12.0), 48000.0, 24));
    ASSERT_TRUE (testing_support::writeWav (noise, testing_support::pinkNoise (48000.0, 12.0, 0.06, 31), 48000.0, 24));

    std::map<juce::String, juce::String> expected;
    juce::StringArray rows;
    for (const auto& preset : FactoryBank::presets())
    {
        const auto onMix = render (demoMix, preset.name), onNoise = render (noise, preset.name);
        auto change = [] (const juce::var& r) { return (double) r["outputLevels"]["integratedLufs"] - (double) r["inputLevels"]["integratedLufs"]; };
        const Figures f { change (onMix), change (onNoise), (double) onMix["clipperGainReductionDb"], (double) onMix["outputLevels"]["truePeakDbtp"] };
        expected[preset.name] = row (preset.name, f);
        rows.add (expected[preset.name]);
    }

    const juce::File guides (BRENMOOR_GUIDE_FOLDER);
    const bool write = std::getenv ("BRENMOOR_WRITE_BANK_FIGURES") != nullptr;
    for (const auto* language : languages)
    {
        SCOPED_TRACE (language);
        const auto file = guides.getChildFile (juce::String (language) + ".md");
        auto text = file.loadFileAsString();
        const int from = text.indexOf (begin), to = text.indexOf (end);
        ASSERT_TRUE (from >= 0 && to > from) << "no table between " << begin << " and " << end << " in " << file.getFullPathName();
        // The table's own two header lines are the guide's, in its language.
        auto lines = juce::StringArray::fromLines (text.substring (from + begin.length(), to).trim());
        ASSERT_GE (lines.size(), 2);
        if (write)
        {
            juce::StringArray table { lines[0], lines[1] };
            table.addArray (rows);
            text = text.substring (0, from + begin.length()) + "\n" + table.joinIntoString ("\n") + "\n" + text.substring (to);
            ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
            continue;
        }
        lines.removeRange (0, 2);
        EXPECT_EQ (lines.size(), (int) expected.size());
        for (const auto& line : lines)
        {
            const auto cells = juce::StringArray::fromTokens (line, "|", "");
            const auto name = cells[1].trim();
            ASSERT_EQ (expected.count (name), 1u) << line;
            const auto want = juce::StringArray::fromTokens (expected[name], "|", "");
            for (int c = 2; c <= 5; ++c)
                EXPECT_NEAR (number (cells[c]), number (want[c]), 0.15) << name << ": the guide says " << line << ", the renders " << expected[name];
        }
    }
}
