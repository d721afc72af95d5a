#include "PresetManager.h"

#include "PresetFile.h"
#include "processor/Globals.h"

namespace
{
bool isExtraWithId (const juce::XmlElement& element, const juce::String& id)
{
    return element.getTagName().equalsIgnoreCase (Globals::pEXTRATree)
           && element.getStringAttribute ("id").equalsIgnoreCase (id);
}

// Text between elements: never in a preset this library wrote. The framework's single-line writer
// fails on an element that mixes text and child elements.
bool holdsText (const juce::XmlElement& element)
{
    for (const auto* child : element.getChildIterator())
        if (child->isTextElement() || holdsText (*child))
            return true;
    return false;
}

// Reads file i, lets `edit` change the tree, and writes it back. Files that are not readable
// presets, and files with text between their elements, are left exactly as they are. A rewrite
// that would not change a byte is skipped.
template <typename Edit>
void rewrite (const juce::File& file, Edit&& edit)
{
    juce::MemoryBlock before;
    if (! PresetFile::readBytes (file, before))
        return;

    auto xml = PresetFile::decode (before);
    if (xml == nullptr || holdsText (*xml))
        return;

    if (xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        edit (*xml);

    const auto after = PresetFile::encode (*xml);
    if (after != before)
        PresetFile::writeAtomically (file, after);
}

juce::String wildcard() { return "*" + Globals::PresetExtention; }
} // namespace

juce::File PresetManager::defaultPresetFolder()
{
#if JUCE_LINUX || JUCE_BSD
    const auto base = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#else
    const auto base = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
#endif
    return base.getChildFile (Globals::CompanyFolderName + "/" + Globals::PluginFolderName + "/Presets");
}

juce::String PresetManager::presetNameOf (const juce::File& file)
{
    const auto name = file.getFileName();
    if (name.length() <= Globals::NumOfCharsToDrop)
        return {};
    return name.dropLastCharacters (Globals::NumOfCharsToDrop);
}

bool PresetManager::isDefaultPreset (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase ("Default" + Globals::PresetExtention);
}

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files)
{
    if (! presetFolder.isDirectory())
        return files;

    // Hidden companions (such as "._Name" files that other file systems leave beside a copy).
    for (const auto& f : presetFolder.findChildFiles (juce::File::findFiles, false, wildcard()))
        if (f.getFileName().startsWithChar ('.'))
            f.deleteFile();

    for (const auto& f : presetFolder.findChildFiles (juce::File::findFiles, false, wildcard()))
        if (! f.getFileName().startsWithChar ('.'))
            files.add (f);
    return files;
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
    {
        if (isDefaultPreset (files.getReference (i)))
        {
            files.swap (0, i);
            break;
        }
    }
    return files;
}

juce::Array<juce::File> PresetManager::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    // Entry 0 never moves: it is the "Default" preset after pushTheDefaultToTop.
    const int n = files.size();
    if (n < 3)
        return files;

    // Names equal but for case are ordered by their exact text, so their order never depends on
    // the number of passes.
    auto comesAfter = [] (const juce::File& a, const juce::File& b)
    {
        const auto nameA = a.getFileNameWithoutExtension();
        const auto nameB = b.getFileNameWithoutExtension();
        const int order = nameA.compareIgnoreCase (nameB);
        return order != 0 ? order > 0 : nameA.compare (nameB) >= 0;
    };

    for (int pass = 0; pass < n - 2; ++pass)
        for (int j = 2; j <= n - 1; ++j)
            if (comesAfter (files.getReference (j - 1), files.getReference (j)))
                files.swap (j - 1, j);
    return files;
}

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
    {
        rewrite (files.getReference (i), [i] (juce::XmlElement& root)
        {
            // Written as the framework writes doubles: 0.0, 1.0, 2.0 ...
            const auto index = (double) (float) i;
            for (auto* child : root.getChildIterator())
                if (isExtraWithId (*child, Globals::pPresetIndex))
                    child->setAttribute ("value", index);
        });
    }
    return files;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> files)
{
    for (const auto& file : files)
    {
        const auto name = presetNameOf (file);
        rewrite (file, [&name] (juce::XmlElement& root)
        {
            bool found = false;
            for (auto* child : root.getChildIterator())
            {
                if (isExtraWithId (*child, Globals::pPresetName))
                {
                    found = true;
                    if (child->getStringAttribute ("value") != name)
                        child->setAttribute ("value", name);
                }
            }

            if (! found)
            {
                auto* element = root.createNewChildElement (Globals::pEXTRATree);
                element->setAttribute ("id", Globals::pPresetName);
                element->setAttribute ("value", name);
            }
        });
    }
    return files;
}

juce::Array<juce::File> PresetManager::sortedPresets()
{
    return sortThePresetsAlphabetically (pushTheDefaultToTop (fillTheFileArray ({})));
}
