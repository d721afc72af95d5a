/*
 * Answers the render tool's questions about a preset folder, writing to it only through create().
 * problem() checks that the folder can be listed, presets() and defaultPreset() take their order
 * from a PresetManager, read() loads one file and checks its root tag, and find() turns a typed
 * name into a file. Names are compared after normalised(), so differently composed Unicode
 * spellings match. find() falls back to a caseless match only when exactly one name matches;
 * otherwise its error names the ambiguous matches, a deleted factory preset, or the three nearest
 * names by edit distance. create() refuses when problem() reports anything, then hands the folder
 * to the factory bank.
 */
#include "PresetLibrary.h"

#include "presets/FactoryBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "presets/PresetName.h"
#include "utilities/Globals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <vector>

namespace
{
// Lower-cases the C library's message for an errno value so that it reads inside a sentence.
juce::String reasonFor (int error) { return juce::String (std::strerror (error)).toLowerCase(); }

// Edits between two names (insertions, deletions, substitutions), for "did you mean".
int distance (const juce::String& a, const juce::String& b)
{
    // Both names are decoded into code points first, so a multibyte character counts as one edit,
    // not several.
    std::vector<juce::juce_wchar> x, y;
    for (auto p = a.getCharPointer(); ! p.isEmpty();)
        x.push_back (p.getAndAdvance());
    for (auto p = b.getCharPointer(); ! p.isEmpty();)
        y.push_back (p.getAndAdvance());
    // Only one row of the edit table is kept: row[j] is the cost of turning the first i characters
    // of a into the first j of b, and the starting row is j insertions.
    std::vector<int> row (y.size() + 1);
    for (size_t j = 0; j <= y.size(); ++j)
        row[j] = (int) j;
    for (size_t i = 1; i <= x.size(); ++i)
    {
        // diagonal is the previous row's value at j-1, saved before the loop overwrites it, and is
        // the base of the substitution cost.
        int diagonal = row[0];
        row[0] = (int) i;
        for (size_t j = 1; j <= y.size(); ++j)
        {
            const int above = row[j];
            // Deletion, insertion or substitution, the last free on equal characters; "Pad" to
            // "Pads" ends at 1, and "Pad" to "Bad" also ends at 1.
            row[j] = std::min ({ row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    // With a empty the loop never runs and the result is b's length; with b empty each pass sets
    // row[0] to i, giving a's length.
    return row[y.size()];
}
} // namespace

PresetLibrary::PresetLibrary (juce::File f) : presetFolder (std::move (f)) {}

juce::String PresetLibrary::normalised (const juce::String& name) { return PresetName::normalised (name); }

juce::Result PresetLibrary::problem() const
{
    const auto path = presetFolder.getFullPathName();
    if (presetFolder.existsAsFile())
        return juce::Result::fail ("the preset folder " + path + " is a file, not a folder");
    // A folder that does not exist yet is not a problem, because create() can make it.
    if (! presetFolder.exists())
        return juce::Result::ok();
    // Opening the directory is the listability test, and errno left by a failed opendir supplies
    // the reason.
    if (auto* dir = ::opendir (path.toRawUTF8()))
    {
        ::closedir (dir);
        return juce::Result::ok();
    }
    return juce::Result::fail ("cannot read the preset folder " + path + ": " + reasonFor (errno));
}

juce::Array<juce::File> PresetLibrary::presets() const
{
    // A PresetManager made for each call and pointed at this folder does the sorting.
    PresetManager manager;
    manager.presetFolder = presetFolder;
    return manager.sortedPresets();
}

juce::File PresetLibrary::defaultPreset() const
{
    // The first file in sorted order that PresetManager counts as the default is returned; an
    // empty File when none is.
    for (const auto& f : presets())
        if (PresetManager::isDefaultPreset (f))
            return f;
    return {};
}

juce::Result PresetLibrary::read (const juce::File& preset, juce::MemoryBlock& bytes)
{
    const auto path = preset.getFullPathName();
    if (! preset.existsAsFile())
        return juce::Result::fail ("no such file");
    errno = 0;
    if (! PresetFile::readBytes (preset, bytes))
    {
        // When readBytes fails, the file is opened again only to learn why: an open failure gives
        // the stream's message; otherwise the file opened but held nothing usable.
        juce::FileInputStream in (preset);
        return juce::Result::fail (in.failedToOpen() ? in.getStatus().getErrorMessage().toLowerCase()
                                                     : juce::String ("it is empty or cannot be read"));
    }
    const auto xml = PresetFile::decode (bytes);
    // Bytes that do not decode give null; otherwise the root tag must match the plug-in's preset
    // tag, ignoring case.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return juce::Result::fail ("it is not a Brenmoor preset");
    return juce::Result::ok();
}

juce::Result PresetLibrary::find (const juce::String& typed, juce::File& found) const
{
    // The typed text is trimmed and normalised, and each stored name is normalised too, so both
    // sides compare in one form.
    const auto wanted = normalised (typed.trim());
    const auto files = presets();

    // The exact name (in one normal form) first; then ignoring case, when only one name matches.
    juce::Array<juce::File> caseless;
    for (const auto& f : files)
    {
        const auto name = normalised (PresetManager::presetNameOf (f));
        // An exact match returns at once, even after caseless matches have been collected.
        if (name == wanted)
        {
            found = f;
            return juce::Result::ok();
        }
        if (PresetName::same (name, wanted))
            caseless.add (f);
    }
    // A single caseless match is taken: typed "warm pad" finds "Warm Pad" when it is the only such
    // name, but "Warm Pad" and "WARM PAD" together are refused.
    if (caseless.size() == 1)
    {
        found = caseless.getReference (0);
        return juce::Result::ok();
    }

    juce::String message = "no preset named '" + typed + "' in " + presetFolder.getFullPathName();
    if (caseless.size() > 1)
    {
        juce::StringArray names;
        for (const auto& f : caseless)
            names.add ("'" + PresetManager::presetNameOf (f) + "'");
        return juce::Result::fail (message + "; it could be " + names.joinIntoString (" or ") + " (type the name exactly)");
    }

    // A factory preset the user deleted (or renamed): restoring brings it back.
    for (const auto& preset : FactoryBank::presets())
        if (PresetName::same (normalised (preset.name), wanted))
            return juce::Result::fail (message + "; \"" + juce::String (preset.name)
                                       + "\" is a factory preset that was deleted or renamed: --restore-factory-presets writes it back");

    // The closest names, nearest first.
    std::vector<std::pair<int, juce::String>> near;
    for (const auto& f : files)
    {
        const auto name = PresetManager::presetNameOf (f);
        // Distances are measured between lower-cased normalised names, while the displayed name
        // keeps its stored spelling.
        near.emplace_back (distance (normalised (name).toLowerCase(), wanted.toLowerCase()), name);
    }
    // stable_sort keeps presets() order among equal distances, and the loop below names at most
    // three.
    std::stable_sort (near.begin(), near.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray closest;
    for (size_t i = 0; i < near.size() && closest.size() < 3; ++i)
        closest.add ("'" + near[i].second + "'");
    if (! closest.isEmpty())
        message << "; the closest: " << closest.joinIntoString (", ");
    return juce::Result::fail (message + " (--list-presets shows them all)");
}

juce::Result PresetLibrary::create (const juce::MemoryBlock& factoryState) const
{
    // Nothing is written when the folder is a file or cannot be listed.
    if (auto r = problem(); r.failed())
        return r;
    return FactoryBank::prepareLibrary (presetFolder, factoryState);
}
