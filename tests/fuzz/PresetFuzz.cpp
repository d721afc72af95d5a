// Fuzzes a preset file in the preset folder: the reader, and a complete scan of a folder that
// holds it beside a factory "Default" and a second good preset. A file that is not a readable
// preset is never rewritten; the good presets stay readable.

#include "FuzzSupport.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "utilities/Globals.h"

namespace
{
juce::MemoryBlock goodPreset (const juce::String& name)
{
    juce::XmlElement root (Globals::PluginNameInPresetFile);
    auto* param = root.createNewChildElement ("PARAM");
    param->setAttribute ("id", "vx_korv_mix_sldr");
    param->setAttribute ("value", 0.5);
    auto* extra = root.createNewChildElement (Globals::pEXTRATree);
    extra->setAttribute ("id", Globals::pPresetName);
    extra->setAttribute ("value", name);
    return PresetFile::encode (root);
}

juce::File folder;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    folder = fuzzing::setUpProcess().getChildFile ("Presets");
    fuzzing::tearDownAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto bytes = fuzzing::withNesting (data, size);
    data = static_cast<const uint8_t*> (bytes.getData());
    size = bytes.getSize();
    const auto decoded = PresetFile::decode (bytes);

    folder.deleteRecursively();
    folder.createDirectory();
    for (const auto* name : { "Default", "Mellow" })
    {
        const auto preset = goodPreset (name);
        folder.getChildFile (name + Globals::PresetExtention).replaceWithData (preset.getData(), preset.getSize());
    }
    const auto fuzzed = folder.getChildFile ("Fuzzed" + Globals::PresetExtention);
    // An empty input is an empty file (writing no bytes would delete it).
    fuzzed.create();
    if (size > 0)
        fuzzed.replaceWithData (data, size);

    PresetManager library;
    library.presetFolder = folder;
    auto files = library.fillTheFileArray ({});
    files = library.setPresetNames (files);
    files = library.pushTheDefaultToTop (files);
    files = library.sortThePresetsAlphabetically (files);
    files = library.parseAndChangeTheIndexNumOFPresets (files);

    if (files.size() != 3 || ! PresetManager::isDefaultPreset (files.getFirst()))
        fuzzing::fail ("the scan lost a file or did not list Default first");

    // A file that is not a readable preset is listed but left byte for byte as it was.
    juce::MemoryBlock after;
    if (! fuzzed.loadFileAsData (after))
        fuzzing::fail ("the fuzzed file disappeared");
    // (Two empty blocks are compared by size alone: the framework's comparison reads no bytes,
    // but hands memcmp a null pointer.)
    const bool unchanged = after.getSize() == bytes.getSize() && (size == 0 || after == bytes);
    if ((decoded == nullptr || ! PresetFile::holdsItsWholeLength (bytes)) && ! unchanged)
        fuzzing::fail ("a file that is not a complete, readable preset was changed by a scan");

    for (const auto& f : files)
    {
        juce::MemoryBlock stored;
        if (f != fuzzed && (! PresetFile::readBytes (f, stored) || PresetFile::decode (stored) == nullptr))
            fuzzing::fail ("a good preset became unreadable");
    }
    return 0;
}
