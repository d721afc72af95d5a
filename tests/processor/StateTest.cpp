// The state blob: round trips, what survives a save, what is refused, and the EXTRA values.

#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// This returns the XML text inside a state blob. It skips the 8-byte header (the 4-byte "VC2!"
// magic and the 4-byte length) and drops the final byte, which the container test shows is a zero.
juce::String xmlOf (const juce::MemoryBlock& blob)
{
    // For a 100-byte blob, this reads 91 characters, from offset 8 up to offset 98.
    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

// A processor whose state differs from the defaults, for telling a restore from a refusal.
juce::MemoryBlock changedState()
{
    // Mix 0.5 and Oomph 30 differ from their defaults of 0 and 10. So a load that applied this
    // state shows in the mirror, and one that was refused does not.
    PluginProcessor source;
    setPlain (source, PluginProcessor::paramMixSlider, 0.5f);
    setPlain (source, PluginProcessor::paramOomphSlider, 30.0f);
    return saveState (source);
}
} // namespace

TEST (State, ContainerHoldsTheKorvTreeOnOneLine)
{
    PluginProcessor processor;
    const auto blob = saveState (processor);

    // The 8-byte header plus the terminating zero make 9 bytes, so any blob holding text is longer
    // than that.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String (static_cast<const char*> (blob.getData()), 4), "VC2!");
    // The little-endian length counts only the XML text, leaving out the header and the trailing
    // zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4)), blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    const auto text = xmlOf (blob);
    // The XML declaration and the root element are separated by a single space rather than a line
    // break.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv>"));
    EXPECT_FALSE (text.containsChar ('\n'));
    // Whole values are still written with a decimal point, so OS SW at 1 appears as "1.0".
    EXPECT_TRUE (text.contains ("<PARAM id=\"vx_korv_os_btn\" value=\"1.0\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"vx_korv_oomph_sldr\" value=\"10.0\"/>"));
}

TEST (State, RoundTripGivesTheSameBytes)
{
    // The saved state holds Mix 0.5 and Oomph 30.
    const auto saved = changedState();

    PluginProcessor restored;
    loadState (restored, saved);
    // Equal bytes mean a load then a save keeps the element order, the formatting and every value.
    EXPECT_EQ (saveState (restored), saved);
    EXPECT_FLOAT_EQ (restored.mirror (ParamIndex::mix), 0.5f);
    EXPECT_FLOAT_EQ (restored.mirror (ParamIndex::oomph), 30.0f);

    // The same round trip must hold for an all-default state.
    PluginProcessor fresh, again;
    loadState (again, saveState (fresh));
    EXPECT_EQ (saveState (again), saveState (fresh));
}

TEST (State, UnknownElementsSurviveTheNextSave)
{
    // The text mixes a known parameter with a PARAM id no parameter has, an EXTRA element and an
    // element type the processor does not know.
    const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv>"
                                    "<PARAM id=\"vx_korv_mix_sldr\" value=\"0.25\"/>"
                                    "<PARAM id=\"vx_korv_future_sldr\" value=\"7.0\"/>"
                                    "<EXTRA id=\"vx_korv_future\" value=\"later\"/>"
                                    "<SOMETHING kind=\"new\"/>"
                                    "</Korv>");
    PluginProcessor processor;
    loadState (processor, containerAround (text));
    // The known parameter still loads alongside the unknown entries.
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.25f);

    const auto saved = xmlOf (saveState (processor));
    // Unknown entries are written back rather than dropped, so a state saved here loses nothing
    // from the blob it was loaded from.
    EXPECT_TRUE (saved.contains ("<PARAM id=\"vx_korv_future_sldr\" value=\"7.0\"/>"));
    EXPECT_TRUE (saved.contains ("<EXTRA id=\"vx_korv_future\" value=\"later\"/>"));
    EXPECT_TRUE (saved.contains ("<SOMETHING kind=\"new\"/>"));
    // Parameters the blob did not mention keep their values and are written out again.
    EXPECT_TRUE (saved.contains ("<PARAM id=\"vx_korv_os_btn\" value=\"1.0\"/>"));
}

TEST (State, ValuesThatAreNotFiniteNumbersKeepTheCurrentValue)
{
    // Values are set away from their defaults first, so a rejected entry shows as this earlier
    // value and not as a reset.
    PluginProcessor processor;
    setPlain (processor, PluginProcessor::paramMixSlider, 0.5f);
    setPlain (processor, PluginProcessor::paramGainInSlider, 6.0f);
    loadState (processor, containerAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv>"
                                           "<PARAM id=\"vx_korv_mix_sldr\" value=\"nan\"/>"
                                           "<PARAM id=\"vx_korv_gainin_sldr\" value=\"-inf\"/>"
                                           "<PARAM id=\"vx_korv_oomph_sldr\" value=\"30.0\"/>"
                                           "</Korv>"));
    // Mix read "nan" and IN Drive read "-inf", and both keep the values set above. Oomph, which is
    // finite in the same blob, still loads as 30.
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.5f);
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::gainIn), 6.0f);
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::oomph), 30.0f);

    // Processing one block afterwards shows that no non-finite value reached the audio path.
    processor.prepareToPlay (48000.0, 64);
    auto block = noise<double> (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (std::isfinite (block.getSample (c, i)));
}

TEST (State, AnElementOfAnotherTypeCarryingAParameterIdRestoresTheSameEveryTime)
{
    PluginProcessor processor;
    // The element type is misspelled, but it carries a parameter id and a value.
    loadState (processor, containerAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv>"
                                           "<PAARAM id=\"vx_korv_mix_sldr\" value=\"0.25\"/>"
                                           "</Korv>"));
    // The value is applied even though the element type is not PARAM.
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.25f);

    // A save, then a load, then a save must give the same bytes.
    const auto first = saveState (processor);
    loadState (processor, first);
    EXPECT_EQ (saveState (processor), first);
    // The id appears exactly once in the saved text, so the repeated loads and saves cannot gather
    // a second entry for it.
    EXPECT_EQ (xmlOf (first).indexOf ("vx_korv_mix_sldr"), xmlOf (first).lastIndexOf ("vx_korv_mix_sldr"));
}

TEST (State, MalformedBlobsAreIgnored)
{
    const auto good = changedState();
    const auto goodText = xmlOf (good);

    // This overwrites the second 32-bit word of the blob, which is the length field in bytes 4 to
    // 7, stored little-endian.
    auto withLength = [&] (juce::uint32 length)
    {
        auto b = good;
        static_cast<juce::uint32*> (b.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return b;
    };
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto truncated = good;
    // Halving the blob cuts the XML text partway through.
    truncated.setSize (good.getSize() / 2);

    struct Case { const char* what; juce::MemoryBlock blob; };
    // In the non-UTF-8 case, byte 0xf7 is written 5 bytes before the end, inside the closing tag;
    // that byte can never appear in valid UTF-8. A length beyond the data is accepted on its own
    // (see AcceptedVariants), so that case is refused only because its text is cut short.
    const Case cases[] = {
        { "empty", juce::MemoryBlock() },
        { "header only (8 bytes)", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", wrongMagic },
        { "zero length", withLength (0) },
        { "length beyond the data with the text cut short", [&] { auto b = truncated; static_cast<juce::uint32*> (b.getData())[1] = 100000; return b; }() },
        { "not XML", containerAround ("this is not xml at all") },
        { "an attribute repeated", containerAround (goodText.replace ("<PARAM id=\"vx_korv_mix_sldr\"", "<PARAM id=\"vx_korv_clip_knee_sldr\" id=\"vx_korv_mix_sldr\"")) },
        { "a name that XML does not allow", containerAround (goodText.replace ("<PARAM id=\"vx_korv_mix_sldr\"", "<PA%RAM id=\"vx_korv_mix_sldr\"")) },
        { "an instruction inside an element", containerAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv><PARAM><?> x?>text") },
        { "text that is not UTF-8", [&] { auto b = good; static_cast<char*> (b.getData())[b.getSize() - 5] = (char) 0xf7; return b; }() },
        { "another root name", containerAround (goodText.replace ("Korv>", "Other>").replace ("<Korv", "<Other")) },
    };

    // Each case gets a fresh processor. A refused blob must leave the saved bytes unchanged.
    for (const auto& c : cases)
    {
        PluginProcessor processor;
        const auto before = saveState (processor);
        loadState (processor, c.blob);
        EXPECT_EQ (saveState (processor), before) << c.what;
        // Mix staying at its default of 0 shows that none of changedState's 0.5 was applied before
        // the blob was refused.
        EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.0f) << c.what;
    }
}

TEST (State, AcceptedVariants)
{
    const auto good = changedState();

    // The length field larger than the data: read to the end of the data.
    auto longLength = good;
    // A length of 1,000,000 is far beyond the blob. The loader then reads up to the end of the
    // data, and the XML there is complete.
    static_cast<juce::uint32*> (longLength.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1000000);

    // The root name in other letter case.
    const auto otherCase = containerAround (xmlOf (good).replace ("<Korv>", "<KORV>").replace ("</Korv>", "</KORV>"));

    // Both variants must restore both of the values that changedState set.
    for (const juce::MemoryBlock* blob : std::initializer_list<const juce::MemoryBlock*> { &longLength, &otherCase })
    {
        PluginProcessor processor;
        loadState (processor, *blob);
        EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.5f);
        EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::oomph), 30.0f);
    }
}

TEST (State, ExtraValues)
{
    PluginProcessor processor;
    // This is the name of the tree type that EXTRA lookups search for.
    const auto& extra = Globals::pEXTRATree;

    // Nothing stored yet.
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetIndex, extra).toString(), "Invalid Tree!!");
    // The "Invalid Tree!!" string converts to 0, so a caller reading a number gets 0 when nothing
    // is stored.
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pPresetIndex, extra), 0);

    // First write appends an element with "id" then "value"; the second changes it.
    processor.setEXTRAState (1, Globals::pRedDotState, extra);
    // A new EXTRA element is appended as the last child of the state tree, with its "id" property
    // before its "value".
    auto& state = processor.getValueTreeState().state;
    const auto child = state.getChild (state.getNumChildren() - 1);
    EXPECT_EQ (child.getType().toString(), "EXTRA");
    EXPECT_EQ (child.getPropertyName (0).toString(), "id");
    EXPECT_EQ (child.getPropertyName (1).toString(), "value");
    const auto count = state.getNumChildren();
    // This write does not append a second element, as the unchanged child count shows. The next
    // read through Globals::pRedDotState returns the new 0, so it updated the element written
    // above.
    processor.setEXTRAState (0, "VX_KORV_REDDOTSTATE", extra);
    EXPECT_EQ (state.getNumChildren(), count);
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pRedDotState, extra), 0);

    // Other EXTRA elements exist, but none with this id.
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetIndex, extra).toString(), "Invalid Tree!!");
    // The tree type must exist exactly as given before any lookup.
    EXPECT_EQ (processor.getEXTRAState (Globals::pRedDotState, "extra").toString(), "Invalid Tree!!");

    // An element without a value gives an empty var.
    state.appendChild (juce::ValueTree ("EXTRA").setProperty ("id", "vx_korv_width", nullptr), nullptr);
    // An element that has an id but no value gives a void var, not the "Invalid Tree!!" string.
    EXPECT_TRUE (processor.getEXTRAState (Globals::pWindowWidth, extra).isVoid());

    // EXTRA values travel with the state.
    processor.setEXTRAState ("Warm Bus", Globals::pPresetName, extra);
    // EXTRA elements travel with the state blob, so another processor that loads it reads the same
    // preset name.
    PluginProcessor other;
    loadState (other, saveState (processor));
    EXPECT_EQ (other.getEXTRAState (Globals::pPresetName, extra).toString(), "Warm Bus");
}
