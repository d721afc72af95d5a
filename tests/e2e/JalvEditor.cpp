/*
 * Runs the LV2 build in jalv, a GTK host, on a JACK server of its own with the dummy backend. It
 * learns parameter values by reading jalv's message dump from a log file. The constructor first
 * reads the bundle's manifest and dsp description for the plug-in URI and each parameter's id,
 * range and default, keyed by label. It then starts jackd, waits for it with jack_wait, and only
 * after that starts jalv. Each pump reads the log's new bytes and updates the value and type of
 * each parameter a patch:Set names; queries read that map.
 */
#include "JalvEditor.h"
#include "Screen.h"

#include <limits>
#include <unistd.h>

namespace
{
// Generous: a loaded machine can take seconds to start a server or a host.
constexpr juce::uint32 startBoundMs = 30000;

// Returns the text between the quotes that follow the key and a space, such as Mix for rdfs:label
// "Mix". It returns empty when the key is absent.
juce::String quoted (const juce::String& block, const juce::String& key)
{
    return block.fromFirstOccurrenceOf (key + " \"", false, false).upToFirstOccurrenceOf ("\"", false, false);
}

// Returns the number after the key and a space, such as -24 for "lv2:minimum -24.0 ;".
// getFloatValue gives 0 when the key is absent.
float number (const juce::String& block, const juce::String& key)
{
    return block.fromFirstOccurrenceOf (key + " ", false, false).trimStart().getFloatValue();
}
} // namespace

JalvEditor::JalvEditor (const juce::File& bundle, juce::String& error)
{
    readDescription (bundle);
    // Without a URI or any parameter, nothing is started and the error names the bundle.
    if (pluginUri.isEmpty() || parameters.empty())
    {
        error = "no LV2 plug-in described in " + bundle.getFullPathName();
        return;
    }

    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("brenmoor-jalv", "");
    folder.createDirectory();
    // A server of this test's own, which the host never replaces with one it starts itself.
    const juce::StringArray environment { "JACK_DEFAULT_SERVER=brenmoor-e2e-" + juce::String ((int) getpid()), "JACK_NO_START_SERVER=1",
                                          "LV2_PATH=" + bundle.getParentDirectory().getFullPathName() };
    // jackd runs without realtime priority on the dummy driver at 48 kHz with 512 frames, the same
    // rate and block size the in-process host uses.
    server = std::make_unique<ChildProgram> (juce::StringArray { "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" },
                                             environment, folder.getChildFile ("jackd.log"));
    // jack_wait's own timeout is 30 s and this wait allows 5 s more, so the helper reports a
    // failure as a nonzero exit before the wait gives up.
    ChildProgram waitForServer ({ "jack_wait", "--wait", "--timeout", juce::String ((int) startBoundMs / 1000) }, environment,
                                folder.getChildFile ("jack_wait.log"));
    // When the server fails, its log's text goes into the error so the test shows why.
    if (! server->started() || ! waitForServer.started() || waitForServer.waitForExit (startBoundMs + 5000) != 0)
    {
        error = "the JACK server did not start (apt-get install jackd2): "
                + folder.getChildFile ("jackd.log").loadFileAsString().trim();
        return;
    }
    // Line-buffered, so each message reaches the file as jalv prints it.
    jalv = std::make_unique<ChildProgram> (juce::StringArray { "stdbuf", "-oL", "jalv.gtk3", "--dump", "--jack-name", "brenmoor-e2e", pluginUri },
                                           environment, folder.getChildFile ("jalv.log"));
    if (! jalv->started())
        error = "jalv did not start (apt-get install jalv)";
}

JalvEditor::~JalvEditor()
{
    // Stops the host before the server it is connected to, then deletes the logs.
    jalv.reset();
    server.reset();
    folder.deleteRecursively();
}

void JalvEditor::readDescription (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    // The URI is the last <...> before the first "\n\ta lv2:Plugin", which is the subject of that
    // statement.
    pluginUri = manifest.upToFirstOccurrenceOf ("\n\ta lv2:Plugin", false, false).fromLastOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false);

    // Each parameter is a block of its own: "plug:ID", "a lv2:Parameter", its label and range.
    juce::StringArray blocks;
    // Carriage returns are removed so a line with only "\r" still counts as blank, and a blank
    // line ends a block.
    blocks.addTokens (bundle.getChildFile ("dsp.ttl").loadFileAsString().replace ("\r", ""), "\n", "");
    juce::String block;
    const auto addBlock = [this] (const juce::String& text)
    {
        // Only blocks whose text starts with a plug: subject and declare lv2:Parameter are kept;
        // prefixes and other statements are skipped.
        if (! text.startsWith ("plug:") || ! text.contains ("a lv2:Parameter"))
            return;
        Parameter p;
        p.id = text.fromFirstOccurrenceOf ("plug:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
        p.minimum = number (text, "lv2:minimum");
        p.maximum = number (text, "lv2:maximum");
        p.value = number (text, "lv2:default");
        // The map is keyed by label, so a second parameter with the same label replaces the first.
        // The default serves as the value until the host reports one.
        parameters[quoted (text, "rdfs:label")] = p;
    };
    for (const auto& line : blocks)
    {
        if (line.trim().isEmpty())
        {
            addBlock (block);
            block.clear();
        }
        else
        {
            block << line << "\n";
        }
    }
    // The file's last block may have no blank line after it.
    addBlock (block);
}

juce::Rectangle<int> JalvEditor::screenBounds()
{
    // Empty once jalv has exited, for instance when it could not load the plug-in.
    return jalv != nullptr && jalv->isRunning() ? screen::innermostWindowOf ("jalv.gtk3") : juce::Rectangle<int>();
}

void JalvEditor::pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    readHostOutput();
}

void JalvEditor::readHostOutput()
{
    // The dump shows each message the plug-in sends the host, such as
    //   ## Plugin => UI (56 bytes) ##
    //   [] a patch:Set ; patch:property <...:vx_korv_mix_sldr> ; patch:value "40.0"^^xsd:float .
    // one statement a line: the plug-in's parameter as the host now knows it.
    juce::FileInputStream in (folder.getChildFile ("jalv.log"));
    // readUpTo is the offset read so far, so each pump reads only the bytes written since the last
    // one.
    if (! in.openedOk() || in.getTotalLength() <= readUpTo)
        return;
    in.setPosition (readUpTo);
    juce::MemoryBlock fresh;
    in.readIntoMemoryBlock (fresh);
    readUpTo += (juce::int64) fresh.getSize();
    // A last line without its newline stays in pendingLine until the newline arrives in a later
    // pump.
    pendingLine += fresh.toString();

    while (pendingLine.containsChar ('\n'))
    {
        const auto line = pendingLine.upToFirstOccurrenceOf ("\n", false, false);
        pendingLine = pendingLine.fromFirstOccurrenceOf ("\n", false, false);
        if (line.startsWith ("## "))
        {
            // Each "## " header starts a new message. Only Plugin => UI messages are read, and a
            // property left from the previous message is dropped.
            fromPlugin = line.startsWith ("## Plugin => UI");
            property.clear();
        }
        else if (fromPlugin && line.contains ("patch:property <"))
        {
            // The id is the text after the last colon inside the angle brackets, such as
            // vx_korv_mix_sldr, matched against the ids read from dsp.ttl.
            property = line.fromFirstOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false).fromLastOccurrenceOf (":", false, false);
        }
        else if (fromPlugin && property.isNotEmpty() && line.contains ("patch:value "))
        {
            // Turtle literals: "0.4"^^xsd:float, "2"^^xsd:int, or bare: true, 2, 0.4.
            const auto text = line.fromFirstOccurrenceOf ("patch:value ", false, false).trim().trimCharactersAtEnd (" .;");
            // For example, "40.0"^^xsd:float gives datatype xsd:float and body 40.0, which is a
            // float of 40. A bare 2 has no datatype and only digits, so it is an integer.
            const auto datatype = text.startsWithChar ('"') ? text.fromFirstOccurrenceOf ("^^", false, false) : juce::String();
            const auto body = text.startsWithChar ('"') ? quoted (line, "patch:value") : text;
            const auto type = (datatype == "xsd:boolean" || body == "true" || body == "false") ? juce::String ("boolean")
                              : (datatype == "xsd:int" || datatype == "xsd:long" || datatype == "xsd:integer"
                                 || (datatype.isEmpty() && body.containsOnly ("-0123456789")))
                                  ? juce::String ("integer")
                                  : juce::String ("float");
            // A body that is not a number reads as 0.
            const auto value = body == "true" ? 1.0f : body == "false" ? 0.0f : body.getFloatValue();
            // The map is keyed by label, not by id, so the parameter is found by a full scan.
            for (auto& [name, p] : parameters)
                if (p.id == property)
                {
                    p.value = value;
                    p.type = type;
                }
            // A later patch:value in the same message without a property line of its own is
            // ignored.
            property.clear();
        }
    }
}

JalvEditor::Parameter* JalvEditor::byName (const juce::String& name)
{
    const auto found = parameters.find (name);
    return found == parameters.end() ? nullptr : &found->second;
}

float JalvEditor::normalised (const juce::String& name)
{
    // The host maps an LV2 parameter's range straight onto its slider.
    const auto* p = byName (name);
    // For a range of -24 to 24 and a value of 0, the result is (0 + 24) / 48 = 0.5. An empty or
    // inverted range gives NaN.
    return p == nullptr || p->maximum <= p->minimum ? std::numeric_limits<float>::quiet_NaN()
                                                    : (p->value - p->minimum) / (p->maximum - p->minimum);
}

float JalvEditor::decibels (const juce::String& name)
{
    const auto* p = byName (name);
    // Returns the value as the host reported it, with no conversion.
    return p == nullptr ? std::numeric_limits<float>::quiet_NaN() : p->value;
}

juce::String JalvEditor::valueType (const juce::String& name)
{
    const auto* p = byName (name);
    // Empty until the host has reported a value for this parameter.
    return p == nullptr ? juce::String() : p->type;
}
