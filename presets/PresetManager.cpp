#include "PresetManager.h"

#include "PresetFile.h"
#include "PresetName.h"
#include "utilities/Globals.h"

#include <algorithm>
#include <vector>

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

// Reads a file, lets `edit` change the tree, and writes it back. Files that are not complete,
// readable presets, and files with text between their elements, are left exactly as they are. A
// rewrite that would not change a byte is skipped, so a scan touches only files it must change.
template <typename Edit>
void rewrite (const juce::File& file, Edit&& edit)
{
    juce::MemoryBlock before;
    if (! PresetFile::readBytes (file, before) || ! PresetFile::holdsItsWholeLength (before))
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

void storeIndex (juce::XmlElement& root, int index)
{
    // Written as the framework writes doubles: 0.0, 1.0, 2.0 ...
    const auto value = (double) (float) index;
    for (auto* child : root.getChildIterator())
        if (isExtraWithId (*child, Globals::pPresetIndex))
            child->setAttribute ("value", value);
}

void storeName (juce::XmlElement& root, const juce::String& name)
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
}

// What other file systems leave beside a copied file: "._Name", holding no preset.
bool isResourceForkCompanion (const juce::File& file)
{
    if (! file.getFileName().startsWith ("._"))
        return false;
    juce::MemoryBlock bytes;
    return ! PresetFile::readBytes (file, bytes) || PresetFile::decode (bytes) == nullptr;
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

juce::Array<juce::File> PresetManager::listPresetFiles() const
{
    juce::Array<juce::File> files;
    if (! presetFolder.isDirectory())
        return files;
    for (const auto& f : presetFolder.findChildFiles (juce::File::findFiles, false, wildcard()))
        if (PresetName::isListed (f))
            files.add (f);
    return files;
}

juce::Array<juce::File> PresetManager::fillTheFileArray (juce::Array<juce::File> files)
{
    if (! presetFolder.isDirectory())
        return files;

    // Hidden files are never listed; the resource-fork companions among them are removed. A hidden
    // file that is a readable preset is somebody's preset and stays.
    for (const auto& f : presetFolder.findChildFiles (juce::File::findFiles, false, wildcard()))
        if (isResourceForkCompanion (f))
            f.deleteFile();

    files.addArray (listPresetFiles());
    return files;
}

juce::Array<juce::File> PresetManager::pushTheDefaultToTop (juce::Array<juce::File> files)
{
    // "Default" spelt exactly so, where a "default" of another case stands beside it.
    int found = -1;
    for (int i = 0; i < files.size(); ++i)
    {
        if (isDefaultPreset (files.getReference (i)))
        {
            if (found < 0 || files.getReference (i).getFileName() == "Default" + Globals::PresetExtention)
                found = i;
            if (files.getReference (i).getFileName() == "Default" + Globals::PresetExtention)
                break;
        }
    }
    if (found >= 0)
        files.swap (0, found);
    return files;
}

juce::Array<juce::File> PresetManager::sortThePresetsAlphabetically (juce::Array<juce::File> files)
{
    // Entry 0 never moves: it is the "Default" preset after pushTheDefaultToTop.
    const int n = files.size();
    if (n < 3)
        return files;

    // Ascending ignoring case; names equal but for case by their exact text, so the order is one
    // total order whatever the listing gave.
    struct Entry { juce::File file; juce::String name; };
    std::vector<Entry> entries;
    entries.reserve ((size_t) n - 1);
    for (int i = 1; i < n; ++i)
        entries.push_back ({ files.getReference (i), files.getReference (i).getFileNameWithoutExtension() });

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b)
    {
        const int order = a.name.compareIgnoreCase (b.name);
        return order != 0 ? order < 0 : a.name.compare (b.name) < 0;
    });

    for (int i = 1; i < n; ++i)
        files.getReference (i) = entries[(size_t) i - 1].file;
    return files;
}

juce::Array<juce::File> PresetManager::parseAndChangeTheIndexNumOFPresets (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
        rewrite (files.getReference (i), [i] (juce::XmlElement& root) { storeIndex (root, i); });
    return files;
}

juce::Array<juce::File> PresetManager::setPresetNames (juce::Array<juce::File> files)
{
    for (const auto& file : files)
    {
        const auto name = presetNameOf (file);
        rewrite (file, [&name] (juce::XmlElement& root) { storeName (root, name); });
    }
    return files;
}

juce::Array<juce::File> PresetManager::updateIndicesAndNames (juce::Array<juce::File> files)
{
    for (int i = 0; i < files.size(); ++i)
    {
        const auto name = presetNameOf (files.getReference (i));
        rewrite (files.getReference (i), [i, &name] (juce::XmlElement& root)
        {
            storeIndex (root, i);
            storeName (root, name);
        });
    }
    return files;
}

juce::Array<juce::File> PresetManager::scan()
{
    return updateIndicesAndNames (sortThePresetsAlphabetically (pushTheDefaultToTop (fillTheFileArray ({}))));
}

juce::Array<juce::File> PresetManager::sortedPresets()
{
    return sortThePresetsAlphabetically (pushTheDefaultToTop (listPresetFiles()));
}
