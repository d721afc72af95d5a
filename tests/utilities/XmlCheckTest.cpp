// The strict look at state and preset text before the framework's recursive, lenient parser
// reads it: complete documents only, and nothing nested deep enough to overflow a stack.

#include "utilities/XmlCheck.h"
#include "presets/PresetFile.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::containerAround;

namespace
{
std::string nested (int levels)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    for (int i = 0; i < levels; ++i)
        text += "<Korv>";
    for (int i = 0; i < levels; ++i)
        text += "</Korv>";
    return text;
}
} // namespace

TEST (XmlCheck, CompleteDocumentsOnly)
{
    const std::string state = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv><PARAM id=\"vx_korv_mix_sldr\" value=\"0.5\"/>"
                              "<EXTRA id=\"vx_korv_presetname\" value=\"A &amp; B &#233;&#x41;\"/></Korv>";
    struct Case { std::string text; bool accepted; const char* what; };
    const Case cases[] = {
        { state, true, "a state as we write it" },
        { "<Korv/>", true, "no declaration, one empty element" },
        { "<Korv a='1' b = \"2\">text<![CDATA[<not an element>]]><!-- note --></Korv>\n<!-- after -->\n", true, "quotes, CDATA, comments" },
        { state.substr (0, state.size() - 1), false, "the closing tag cut short" },
        { state.substr (0, state.size() - 7), false, "the root never closed" },
        { state.substr (0, 60), false, "cut inside an element" },
        { state.substr (0, 52), false, "cut inside an attribute value" },
        { "<Korv></Other>", false, "closed by another name" },
        { "<Korv></Korv><Korv/>", false, "a second root" },
        { "<Korv></Korv>trailing", false, "text after the root" },
        { "<Korv a=1/>", false, "an unquoted attribute" },
        { "<Korv a=\"<\"/>", false, "'<' in an attribute value" },
        { "<Korv>&nbsp;</Korv>", false, "an entity XML does not define" },
        { "<Korv>&#;</Korv>", false, "an empty character reference" },
        { "<!DOCTYPE Korv [<!ENTITY e \"<a>\">]><Korv>&e;</Korv>", false, "a document type" },
        { "<?xml version=\"1.0\"?><?other?><Korv/>", false, "an instruction after the declaration" },
        { "<Korv><?x?>text</Korv>", false, "an instruction inside an element" },
        { "<Korv><!-- never closed </Korv>", false, "an open comment" },
        { "<Korv><![CDATA[ never closed </Korv>", false, "an open CDATA section" },
        { "", false, "nothing" },
        { nested (16), true, "nested to the limit" },
        { nested (17), false, "nested past the limit" },
        { nested (50000), false, "nested fifty thousand deep" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XmlCheck::isCompleteDocument (c.text.data(), c.text.size()), c.accepted) << c.what;

    // The text ends at the length given or at a zero byte, whichever comes first.
    EXPECT_TRUE (XmlCheck::isCompleteDocument ("<Korv/>garbage", 7));
    EXPECT_TRUE (XmlCheck::isCompleteDocument ("<Korv/>\0garbage", 15));
}

// Reading runs on whatever thread the host restores state from, some with small stacks: text
// nested thousands deep is refused before the framework's recursive parser sees it.
TEST (XmlCheck, DeepNestingIsRefusedOnASmallStack)
{
    struct Reader : juce::Thread
    {
        Reader() : juce::Thread ("small stack", 512 * 1024) {}
        void run() override
        {
            for (const int levels : { 2000, 50000 })
                refused = refused && PresetFile::decode (containerAround (nested (levels))) == nullptr;
            accepted = PresetFile::decode (containerAround (nested (2))) != nullptr;
        }
        bool refused = true, accepted = false;
    } reader;

    reader.startThread();
    ASSERT_TRUE (reader.waitForThreadToExit (20000));
    EXPECT_TRUE (reader.refused);
    EXPECT_TRUE (reader.accepted);
}
