// The render tool's batches: files rendered at once give the same bytes as one after another,
// every message and JSON object comes in input order, and the batch ends with its summary.

#include "RenderToolFixture.h"
#include "render/RenderTool.h"

#include <juce_core/juce_core.h>

#include <sstream>

using namespace render_testing;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData (b);
    return b;
}

int occurrences (const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto at = text.find (what); at != std::string::npos; at = text.find (what, at + 1))
        ++n;
    return n;
}
} // namespace

TEST_F (RenderTool, ABatchOnTwoCoresWritesWhatOneCoreWritesAndReportsInOrder)
{
    // Four inputs, the third not audio: it fails and the others render.
    juce::StringArray inputs;
    for (const auto* name : { "a.wav", "b.wav", "c.wav", "d.wav" })
    {
        inputs.add (path (name));
        if (juce::String (name) == "c.wav")
            folder.getChildFile (name).replaceWithText ("not audio");
        else
            input.copyFileTo (folder.getChildFile (name));
    }

    auto args = [&] (const char* jobs, const char* into, std::initializer_list<const char*> more)
    {
        juce::StringArray a { "--seed", "3", "-j", jobs };
        for (const auto* m : more)
            a.add (m);
        a.addArray (inputs);
        a.add (path (into) + "/");
        return a;
    };

    const auto one = runTool (args ("1", "one", {}));
    const auto two = runTool (args ("2", "two", {}));
    for (const auto* r : { &one, &two })
    {
        EXPECT_EQ (r->code, 1);
        EXPECT_EQ (occurrences (r->out, "Starting from"), 1) << r->out;
        // "Rendered" lines in input order.
        EXPECT_LT (r->out.find ("/a.wav"), r->out.find ("/b.wav")) << r->out;
        EXPECT_LT (r->out.find ("/b.wav"), r->out.find ("/d.wav")) << r->out;
        EXPECT_NE (r->err.find ("3 rendered, 1 failed: " + path ("c.wav").toStdString()), std::string::npos) << r->err;
    }
    for (const auto* name : { "a.wav", "b.wav", "d.wav" })
        EXPECT_EQ (bytesOf (folder.getChildFile ("two").getChildFile (name)), bytesOf (folder.getChildFile ("one").getChildFile (name))) << name;
    EXPECT_FALSE (folder.getChildFile ("two/c.wav").exists());

    // JSON Lines: one object a line, in input order, then the summary.
    const auto lines = runTool (args ("2", "lines", { "--json" }));
    const auto objects = juce::StringArray::fromLines (juce::String (lines.out).trim());
    ASSERT_EQ (objects.size(), 5) << lines.out;
    for (int i = 0; i < 4; ++i)
    {
        const auto object = juce::JSON::parse (objects[i]);
        EXPECT_EQ (object["input"].toString(), inputs[i]);
        EXPECT_EQ ((int) object["exitStatus"], i == 2 ? 1 : 0);
        EXPECT_TRUE (i == 2 ? object["error"].toString().isNotEmpty() : object.hasProperty ("truePeakOver"));
    }
    const auto summary = juce::JSON::parse (objects[4])["summary"];
    EXPECT_EQ ((int) summary["rendered"], 3);
    EXPECT_EQ ((int) summary["failed"], 1);
    EXPECT_FALSE ((bool) summary["interrupted"]);
    EXPECT_EQ (lines.err.find ("rendered, 1 failed"), std::string::npos) << "the summary is the JSON's";

    // One JSON document.
    const auto array = runTool (args ("2", "array", { "--json-array" }));
    juce::var document;
    ASSERT_TRUE (juce::JSON::parse (array.out, document).wasOk()) << array.out;
    ASSERT_TRUE (document.isArray());
    ASSERT_EQ (document.size(), 5);
    EXPECT_EQ (document[1]["input"].toString(), inputs[1]);
    EXPECT_EQ ((int) document[4]["summary"]["exitStatus"], 1);
}

// An output whose true peak passes full scale is flagged, in the report and in JSON.
TEST_F (RenderTool, ATruePeakOverFullScaleIsFlagged)
{
    const auto hot = runTool ({ "--factory", "--json", "--set", "Main Out=6", "--set", "Clip SW=ON", "--set", "Clip Out=6", in(), path ("hot.wav"), "--float" });
    const auto quiet = runTool ({ "--factory", "--json", "--set", "Main Out=-12", in(), path ("quiet.wav") });
    EXPECT_TRUE ((bool) juce::JSON::parse (juce::StringArray::fromLines (hot.out)[0])["truePeakOver"]) << hot.out;
    EXPECT_NE (hot.err.find ("over 0 dBTP"), std::string::npos) << hot.err;
    EXPECT_FALSE ((bool) juce::JSON::parse (juce::StringArray::fromLines (quiet.out)[0])["truePeakOver"]) << quiet.out;
    EXPECT_EQ (quiet.err.find ("dBTP"), std::string::npos) << quiet.err;
}

// On a terminal, files rendered two at once show one bar for the whole batch, which ends full
// and leaves the summary line its own.
TEST_F (RenderTool, ABatchOnATerminalShowsItsProgress)
{
    juce::StringArray args { "--factory", "-j", "2" };
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
    {
        input.copyFileTo (folder.getChildFile (name));
        args.add (path (name));
    }
    args.add (path ("out") + "/");
    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run (args, out, err, true), 0) << err.str();
    const auto shown = err.str();
    EXPECT_NE (shown.find ("] 100%\n"), std::string::npos) << shown;
    EXPECT_NE (shown.find ("\nbrenmoor-render: 3 rendered, 0 failed"), std::string::npos) << shown;
    EXPECT_EQ (occurrences (out.str(), "Rendered "), 3) << out.str();

    // Not on a terminal, nor with -q: no bar.
    std::ostringstream quietOut, quietErr;
    args.insert (0, "-q");
    ASSERT_EQ (render_tool::run (args, quietOut, quietErr, true), 0);
    EXPECT_EQ (quietErr.str().find ('%'), std::string::npos) << quietErr.str();
}
