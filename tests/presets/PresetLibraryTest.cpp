// The preset library on disk: order, bookkeeping elements, the factory preset, the start-up
// restore, and that nothing a user keeps there is ever lost or corrupted.

#include "presets/PresetFile.h"
#include "presets/PresetManager.h"
#include "support/AudioFiles.h"
#include "support/OwnHome.h"
#include "support/PresetFolders.h"
#include "support/ProcessorFixture.h"
#include "render/RenderTool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <sstream>

using namespace testing_support;

namespace
{
// Every test gets its own empty home folder, so the library lives in a fresh place.
class PresetLibrary : public ::testing::Test
{
protected:
    // SetUp runs after every member is constructed, ownHome included, so the default preset folder
    // is resolved under this test's own home and never under a real one.
    void SetUp() override
    {
        folder = PresetManager::defaultPresetFolder();
        library.presetFolder = folder;
    }

    // A preset as the processor writes it, optionally with EXTRA elements.
    juce::File writePreset (const juce::String& name, const juce::String& extras = {}, float mix = 0.0f)
    {
        // In a fresh home the preset folder does not exist yet; making it here lets a test write
        // its first preset without any other set-up.
        folder.createDirectory();
        // The body is one PARAM for the mix slider, then whatever EXTRA elements the caller
        // passes, inside the Korv root. For example, mix 0.42f is written as value="0.42".
        auto xml = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Korv>"
                                 "<PARAM id=\"vx_korv_mix_sldr\" value=\"")
                   + juce::String (mix) + "\"/>" + extras + "</Korv>";
        const auto file = folder.getChildFile (name + Globals::PresetExtention);
        // The XML text is wrapped in the preset container before it is written. The cases in the
        // test of unreadable files show its layout: a four-byte tag, a 32-bit length at bytes 4 to
        // 7, and the text from byte 8.
        const auto blob = containerAround (xml);
        file.replaceWithData (blob.getData(), blob.getSize());
        return file;
    }

    // Maps files to preset names in the order given, so tests can compare a whole listing against
    // one expected array.
    static juce::StringArray names (const juce::Array<juce::File>& files)
    {
        juce::StringArray result;
        for (const auto& f : files)
            result.add (PresetManager::presetNameOf (f));
        return result;
    }

    static juce::String extraValue (const juce::File& file, const juce::String& id)
    {
        juce::MemoryBlock bytes;
        PresetFile::readBytes (file, bytes);
        auto xml = PresetFile::decode (bytes);
        if (xml == nullptr)
            return "<unreadable>";
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "EXTRA" && child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");
        return "<none>";
    }

    // Runs the library's scan steps in their order, each on the previous step's result. Default
    // goes to the front, the rest are sorted, and only then are indices and name elements
    // rewritten. Index values therefore follow sorted positions, with Default at 0.
    juce::Array<juce::File> fullScan()
    {
        auto files = library.fillTheFileArray ({});
        files = library.pushTheDefaultToTop (files);
        files = library.sortThePresetsAlphabetically (files);
        files = library.parseAndChangeTheIndexNumOFPresets (files);
        return library.setPresetNames (files);
    }

    // Declared before home, which is initialised from it; moving this member below home would read
    // a folder that has not been made yet.
    OwnHome ownHome { "preset-home" };
    const juce::File home = ownHome.folder();
    juce::File folder;
    PresetManager library;
};
} // namespace

// The expected order puts Default first whatever its name sorts as, digits before letters, "zeta"
// before the underscore name, and upper and lower case mixed together.
TEST_F (PresetLibrary, DefaultFirstThenNamesIgnoringCase)
{
    for (auto* name : { "zeta", "_mix", "Default", "Alpha", "9 lives" })
        writePreset (name);
    EXPECT_EQ (names (library.sortedPresets()), juce::StringArray ({ "Default", "9 lives", "Alpha", "zeta", "_mix" }));

    // Names equal but for case keep one order whatever the listing gave.
    writePreset ("alpha");
    // Three listings of the same folder must agree: "Alpha" stays before "alpha" each time,
    // whatever order the directory gives them in.
    for (int scan = 0; scan < 3; ++scan)
        EXPECT_EQ (names (library.sortedPresets()), juce::StringArray ({ "Default", "9 lives", "Alpha", "alpha", "zeta", "_mix" }));
}

// The expectation is the listing's own order, not a fixed one: with only two entries the sort step
// returns them as listed, even when "Zed" comes first.
TEST_F (PresetLibrary, TwoEntriesAreNeverSorted)
{
    writePreset ("Zed");
    writePreset ("Apple");
    auto files = library.fillTheFileArray ({});
    const auto listed = names (files);
    EXPECT_EQ (names (library.sortThePresetsAlphabetically (files)), listed);
}

TEST_F (PresetLibrary, HiddenFilesAreNeverListedAndOnlyResourceForksAreDeleted)
{
    // The listings expected below hold only the presets this test writes.
    withoutTheFactoryBank (folder);
    writePreset ("Default");
    writePreset ("Alpha");
    // What another file system leaves beside a copy: an AppleDouble header, no preset.
    const auto fork = folder.getChildFile ("._Alpha" + Globals::PresetExtention);
    // The length is passed explicitly because the bytes hold zeros, where a C string would end
    // early.
    fork.replaceWithData ("\x00\x05\x16\x07\x00\x02\x00\x00Mac OS X        ", 24);
    // Hidden files that hold presets are somebody's presets.
    const auto hiddenPresets = { writePreset ("._Beta"), writePreset (".hidden"), writePreset ("") };

    // Listing alone changes nothing.
    EXPECT_EQ (names (library.sortedPresets()), juce::StringArray ({ "Default", "Alpha" }));
    std::ostringstream out, err;
    EXPECT_EQ (render_tool::run ({ "--list-presets" }, out, err, false), 0);
    EXPECT_TRUE (fork.exists());

    EXPECT_EQ (names (library.sortedPresets()), juce::StringArray ({ "Default", "Alpha" }));
    EXPECT_TRUE (fork.exists());
    library.fillTheFileArray ({});
    EXPECT_FALSE (fork.exists());
    // The three hidden files hold real preset bytes, so none of them may be removed. writePreset
    // ("") makes a file named only by the extension.
    for (const auto& f : hiddenPresets)
        EXPECT_TRUE (f.existsAsFile()) << f.getFileName();
}

TEST_F (PresetLibrary, IndexElementsFollowTheOrderOnlyWhereTheyExist)
{
    // Each file starts with the index 7.0. Only files that already carry the element get a new
    // value, and that value is the file's position after sorting.
    const auto indexElement = juce::String ("<EXTRA id=\"vx_korv_presetindex\" value=\"7.0\"/>");
    const auto deflt = writePreset ("Default", indexElement);
    const auto bravo = writePreset ("Bravo", indexElement);
    const auto plain = writePreset ("Charlie");
    const auto delta = writePreset ("Delta", indexElement);

    // Sorted order is Default, Bravo, Charlie, Delta, so the positions are 0, 1, 2 and 3. Charlie,
    // at position 2, has no element, and none is added.
    fullScan();
    EXPECT_EQ (extraValue (deflt, Globals::pPresetIndex), "0.0");
    EXPECT_EQ (extraValue (bravo, Globals::pPresetIndex), "1.0");
    EXPECT_EQ (extraValue (plain, Globals::pPresetIndex), "<none>");
    EXPECT_EQ (extraValue (delta, Globals::pPresetIndex), "3.0");

    // A new name that sorts earlier shifts every later file by one at the next scan.
    writePreset ("Alpha");
    // With Alpha at position 1, Bravo moves to 2 and Delta to 4. The second scan checks that the
    // values hold rather than shifting again.
    fullScan();
    fullScan();
    EXPECT_EQ (extraValue (deflt, Globals::pPresetIndex), "0.0");
    EXPECT_EQ (extraValue (bravo, Globals::pPresetIndex), "2.0");
    EXPECT_EQ (extraValue (plain, Globals::pPresetIndex), "<none>");
    EXPECT_EQ (extraValue (delta, Globals::pPresetIndex), "4.0");
}

// The copy's bytes name it "Warm Bus"; the scan must rename it after its own file name, "Warm Bus
// 2", while the original keeps its name.
TEST_F (PresetLibrary, ACopyUnderANewFileNameTakesItsNewName)
{
    const auto original = writePreset ("Warm Bus", "<EXTRA id=\"vx_korv_presetname\" value=\"Warm Bus\"/>");
    original.copyFileTo (folder.getChildFile ("Warm Bus 2" + Globals::PresetExtention));
    fullScan();
    EXPECT_EQ (extraValue (original, Globals::pPresetName), "Warm Bus");
    EXPECT_EQ (extraValue (folder.getChildFile ("Warm Bus 2" + Globals::PresetExtention), Globals::pPresetName), "Warm Bus 2");
}

TEST_F (PresetLibrary, FilesThatAreNotPresetsSurviveEveryScanByteForByte)
{
    writePreset ("Default");
    writePreset ("Good");

    // Thirteen bytes, given explicitly because of the embedded zeros: a wrong tag in front of an
    // otherwise plausible length and body.
    juce::MemoryBlock wrongMagic ("XXXX\x05\0\0\0<a/>\0", 13);
    auto goodBlob = containerAround ("<Korv></Korv>");
    juce::MemoryBlock zeroLength (goodBlob);
    // Sets the second 32-bit word, bytes 4 to 7, to zero. The tag stays valid, but the stated
    // length no longer covers the text.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "short", juce::MemoryBlock ("VC2!\x01\0\0", 7) },
        { "eight bytes", juce::MemoryBlock ("VC2!\x01\0\0\0", 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "not xml", containerAround ("{ \"json\": true }") },
        { "not utf-8", [] { auto b = containerAround ("<Korv><EXTRA id=\"x\" value=\"#\"/></Korv>");
                            // Byte 8 is where the text starts, and index 27 of the text is the '#'
                            // inside value="#". It is replaced by 0xf7, a byte that never occurs
                            // in valid UTF-8.
                            static_cast<char*> (b.getData())[8 + 27] = (char) 0xf7; return b; }() },
        { "attribute repeated", containerAround ("<Korv><PARAM id=\"a\" id=\"b\" value=\"1.0\"/></Korv>") },
        { "text between elements", containerAround ("<Korv>note<PARAM id=\"vx_korv_mix_sldr\" value=\"0.5\"/>"
                                                    "<EXTRA id=\"x\">more<EXTRA/></EXTRA></Korv>") },
    };
    for (const auto& c : cases)
        folder.getChildFile (juce::String (c.name) + Globals::PresetExtention).replaceWithData (c.bytes.getData(), c.bytes.getSize());

    // Ten entries: Default, Good and the eight unreadable cases. The scan repeats three times so
    // that a damaged file dropped or rewritten on a later pass would show.
    for (int scan = 0; scan < 3; ++scan)
    {
        const auto listed = names (fullScan());
        EXPECT_EQ (listed.size(), 10) << "unreadable files stay listed";
    }

    for (const auto& c : cases)
    {
        juce::MemoryBlock now;
        folder.getChildFile (juce::String (c.name) + Globals::PresetExtention).loadFileAsData (now);
        EXPECT_EQ (now, c.bytes) << c.name;
    }
    // Good had no name element; the scan gives it one from its file name, while the broken files
    // beside it are left alone.
    EXPECT_EQ (extraValue (folder.getChildFile ("Good" + Globals::PresetExtention), Globals::pPresetName), "Good");

    // And a processor starting up beside them starts normally.
    PluginProcessor processor;
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
}

TEST_F (PresetLibrary, ANewInstanceCreatesTheFactoryPresetAndStartsFromIt)
{
    // A new home has no library, so constructing the first processor must create this file.
    const auto factory = home.getChildFile ("Documents/Stavrel/Brenmoor/Presets/Default.KorvPreset");
    ASSERT_FALSE (factory.exists());

    // The new Default carries its name but no index element, and both A/B slots start equal to the
    // state the processor has just loaded.
    PluginProcessor first;
    ASSERT_TRUE (factory.existsAsFile());
    EXPECT_EQ (extraValue (factory, Globals::pPresetName), "Default");
    EXPECT_EQ (extraValue (factory, Globals::pPresetIndex), "<none>");
    EXPECT_EQ (first.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    EXPECT_EQ (first.abIndex.load(), 0);
    EXPECT_EQ (first.abStates[0], saveState (first));
    EXPECT_EQ (first.abStates[1], saveState (first));

    // The user overwrites "Default": the next instance starts from it.
    writePreset ("Default", "<EXTRA id=\"vx_korv_presetname\" value=\"Default\"/>", 0.42f);
    PluginProcessor second;
    EXPECT_FLOAT_EQ (second.mirror (ParamIndex::mix), 0.42f);
    EXPECT_FLOAT_EQ (getPlain (second, PluginProcessor::paramMixSlider), 0.42f);
}

TEST_F (PresetLibrary, AnUnusableFolderLeavesTheDefaults)
{
    // Something that is not a folder stands where the preset folder should be.
    folder.getParentDirectory().createDirectory();
    // A file stands where the preset folder should be. The processor must neither replace it nor
    // fail: mix stays at its default of zero, nothing is listed, and A/B slot 0 still matches the
    // current state.
    folder.replaceWithText ("not a folder");

    PluginProcessor processor;
    EXPECT_TRUE (folder.existsAsFile());
    EXPECT_FLOAT_EQ (processor.mirror (ParamIndex::mix), 0.0f);
    EXPECT_TRUE (library.sortedPresets().isEmpty());
    EXPECT_EQ (processor.abStates[0], saveState (processor));
}

TEST_F (PresetLibrary, WritesReplaceWholeFilesAndNeverLeaveTemporaries)
{
    const auto file = writePreset ("Alpha");
    // An empty block is refused, and the earlier file still decodes afterwards, so a refused write
    // leaves the old file whole.
    EXPECT_FALSE (PresetFile::writeAtomically (file, {})) << "an empty preset is never written";
    juce::MemoryBlock bytes;
    ASSERT_TRUE (PresetFile::readBytes (file, bytes));
    EXPECT_NE (PresetFile::decode (bytes), nullptr);

    // A write into a directory that does not exist fails rather than creating it. After a scan the
    // folder holds Alpha alone: no Default, no temporary file.
    EXPECT_FALSE (PresetFile::writeAtomically (folder.getChildFile ("no/such/dir/x.KorvPreset"), bytes));
    fullScan();
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetLibrary, RenderToolListsAndLoadsPresetsByName)
{
    withoutTheFactoryBank (folder);
    writePreset ("Default");
    writePreset ("Loud Mix", {}, 1.0f);
    folder.getChildFile ("Broken" + Globals::PresetExtention).replaceWithText ("garbage");

    std::ostringstream out, err;
    ASSERT_EQ (render_tool::run ({ "--list-presets" }, out, err, false), 0);
    // Each line is the position padded to width three, two spaces, then the name. Broken is listed
    // between Default and Loud Mix although it cannot be read.
    EXPECT_EQ (out.str(), "  0  Default\n  1  Broken\n  2  Loud Mix\n");

    const auto input = home.getChildFile ("in.wav");
    juce::AudioBuffer<float> silence (1, 64);
    silence.clear();
    ASSERT_TRUE (writeWav (input, silence, 48000.0, 16));
    const auto output = home.getChildFile ("out.wav").getFullPathName();

    struct Case { const char* preset; int code; const char* says; };
    // Exit codes: 0 for a render, 2 for a name that matches no preset, 1 for a preset that exists
    // but cannot be read. The lower-case name shows that lookup ignores case.
    const Case cases[] = {
        { "Loud Mix", 0, "" },
        { "loud mix", 0, "" },
        { "Quiet", 2, "no preset named 'Quiet'" }, // a mistake on the command line
        { "Broken", 1, "could not be read: it is not a Brenmoor preset" },
    };
    for (const auto& c : cases)
    {
        std::ostringstream o, e;
        EXPECT_EQ (render_tool::run ({ "--preset", c.preset, input.getFullPathName(), output }, o, e, false), c.code) << c.preset;
        EXPECT_NE (e.str().find (c.says), std::string::npos) << e.str();
    }
}

TEST_F (PresetLibrary, ATruncatedPresetIsListedAndNeverRewritten)
{
    writePreset ("Default");
    writePreset ("Whole", "<EXTRA id=\"vx_korv_presetname\" value=\"Old name\"/>");
    juce::MemoryBlock whole;
    ASSERT_TRUE (PresetFile::readBytes (folder.getChildFile ("Whole" + Globals::PresetExtention), whole));

    // As a crash in the middle of a copy leaves it: every length from the header on.
    const auto cut = folder.getChildFile ("Cut" + Globals::PresetExtention);
    // The container header is eight bytes, so every length from 9 up keeps the header and cuts the
    // text somewhere. At each length the listing must still hold Default, Whole and Cut, and Cut
    // must keep its bytes.
    for (size_t size = 9; size < whole.getSize(); ++size)
    {
        const juce::MemoryBlock truncated (whole.getData(), size);
        cut.replaceWithData (truncated.getData(), truncated.getSize());
        EXPECT_EQ (fullScan().size(), 3) << size;
        juce::MemoryBlock after;
        cut.loadFileAsData (after);
        EXPECT_EQ (after, truncated) << "cut at " << size;
    }
}

TEST_F (PresetLibrary, ARewriteFollowsLinksKeepsModeAndOwnerAndSparesReadOnlyFiles)
{
    writePreset ("Default");
    const auto stale = juce::String ("<EXTRA id=\"vx_korv_presetname\" value=\"stale\"/>");

    // A link into another folder: the link stays a link, its target gets the new bytes.
    const auto elsewhere = home.getChildFile ("elsewhere");
    elsewhere.createDirectory();
    const auto linkedTarget = writePreset ("Linked", stale);
    ASSERT_TRUE (linkedTarget.moveFileTo (elsewhere.getChildFile ("target.bin")));
    const auto link = folder.getChildFile ("Linked" + Globals::PresetExtention);
    // Makes the preset's path a symbolic link to the moved file, so the scan meets the stale name
    // through a link.
    ASSERT_TRUE (elsewhere.getChildFile ("target.bin").createSymbolicLink (link, false));

    const auto private_ = writePreset ("Private", stale);
    ASSERT_EQ (chmod (private_.getFullPathName().toRawUTF8(), 0640), 0);
    const auto readOnly = writePreset ("Read only", stale);
    ASSERT_EQ (chmod (readOnly.getFullPathName().toRawUTF8(), 0444), 0);
    // Only root can give a file to another owner, so the check on ownership runs only when the
    // test runs as root.
    const bool root = geteuid() == 0;
    const auto foreign = writePreset ("Foreign", stale);
    if (root)
    {
        ASSERT_EQ (chown (foreign.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }

    juce::MemoryBlock readOnlyBefore;
    readOnly.loadFileAsData (readOnlyBefore);

    fullScan();

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (extraValue (elsewhere.getChildFile ("target.bin"), Globals::pPresetName), "Linked");
    struct stat info {};
    ASSERT_EQ (stat (private_.getFullPathName().toRawUTF8(), &info), 0);
    // The mask keeps the permission and special bits and drops the file-type bits, so 0640 must
    // come back unchanged after the rewrite.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    EXPECT_EQ (extraValue (private_, Globals::pPresetName), "Private");
    juce::MemoryBlock readOnlyAfter;
    readOnly.loadFileAsData (readOnlyAfter);
    EXPECT_EQ (readOnlyAfter, readOnlyBefore) << "a read-only preset is left as it is";
    if (root)
    {
        ASSERT_EQ (stat (foreign.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_uid, 65534u);
        EXPECT_EQ (extraValue (foreign, Globals::pPresetName), "Foreign");
    }
    // The count covers files whose names start with a dot, so a leftover hidden temporary would
    // fail here.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file is left";

    // A name near the file system's limit (255 bytes with the extension) is rewritten too.
    const auto longName = juce::String::repeatedString ("Long ", 48);
    const auto longPreset = folder.getChildFile (longName + Globals::PresetExtention);
    {
        const auto bytes = containerAround ("<Korv>" + stale + "</Korv>");
        juce::FileOutputStream stream (longPreset);
        ASSERT_TRUE (stream.openedOk());
        stream.write (bytes.getData(), bytes.getSize());
    }
    fullScan();
    EXPECT_EQ (extraValue (longPreset, Globals::pPresetName), longName);

    // A second scan has nothing to change, and changes nothing: the files keep their inodes.
    const auto inode = [] (const juce::File& f) { struct stat s {}; stat (f.getFullPathName().toRawUTF8(), &s); return s.st_ino; };
    const auto before = inode (private_);
    fullScan();
    EXPECT_EQ (inode (private_), before);
}

// The render tool reads the library without writing to it, says what keeps it from reading it,
// and finds names as a person types them.
TEST_F (PresetLibrary, TheRenderToolSaysWhatIsWrongWithTheLibrary)
{
    const auto input = home.getChildFile ("in.wav");
    juce::AudioBuffer<float> silence (1, 64);
    silence.clear();
    ASSERT_TRUE (writeWav (input, silence, 48000.0, 16));
    const auto output = home.getChildFile ("out.wav").getFullPathName();
    // The lambda returns the exit code and hands back only the error text; the regular output is
    // dropped.
    auto run = [] (const juce::StringArray& args, std::string& err)
    {
        std::ostringstream o, e;
        const int code = render_tool::run (args, o, e, false);
        err = e.str();
        return code;
    };
    std::string err;

    // An unreadable Default: said, and the render starts from the factory settings.
    folder.createDirectory();
    folder.getChildFile ("Default" + Globals::PresetExtention).replaceWithText ("garbage");
    // A render without --preset still exits 0 over an unreadable Default, but says so and starts
    // from the factory settings. Asking for Default by name exits 1.
    EXPECT_EQ (run ({ input.getFullPathName(), output }, err), 0);
    EXPECT_NE (err.find ("the Default preset " + folder.getFullPathName().toStdString()), std::string::npos) << err;
    EXPECT_NE (err.find ("could not be read: it is not a Brenmoor preset; starting from the factory settings"), std::string::npos) << err;
    EXPECT_EQ (run ({ "--preset", "Default", input.getFullPathName(), output }, err), 1);
    EXPECT_NE (err.find ("could not be read"), std::string::npos) << err;

    // The preset folder is a file: the render says so; listing the library fails with the reason.
    folder.deleteRecursively();
    folder.replaceWithText ("not a folder");
    EXPECT_EQ (run ({ input.getFullPathName(), output }, err), 0);
    EXPECT_NE (err.find ("is a file, not a folder; starting from the factory settings"), std::string::npos) << err;
    EXPECT_EQ (run ({ "--list-presets" }, err), 1);
    EXPECT_NE (err.find ("is a file, not a folder"), std::string::npos) << err;
    folder.deleteFile();
}

TEST_F (PresetLibrary, TheRenderToolFindsNamesInAnyNormalFormAndChangesNoFile)
{
    writePreset ("Default");
    // "Wärme" as macOS writes it: a, then the combining diaeresis.
    const auto decomposed = writePreset (juce::String (juce::CharPointer_UTF8 ("Wa\xcc\x88rme")), {}, 0.4f);
    // A preset whose name element differs from its file name: only the plug-in's scan renames.
    const auto misnamed = writePreset ("Glue", "<EXTRA id=\"vx_korv_presetname\" value=\"Old name\"/>", 0.2f);
    juce::MemoryBlock misnamedBefore;
    misnamed.loadFileAsData (misnamedBefore);
    const auto misnamedTime = misnamed.getLastModificationTime();

    const auto input = home.getChildFile ("in.wav");
    juce::AudioBuffer<float> silence (1, 64);
    silence.clear();
    ASSERT_TRUE (writeWav (input, silence, 48000.0, 16));
    const auto output = home.getChildFile ("out.wav").getFullPathName();

    std::ostringstream o, e;
    EXPECT_EQ (render_tool::run ({ "--preset", juce::String (juce::CharPointer_UTF8 ("W\xc3\xa4rme")), input.getFullPathName(), output }, o, e, false), 0)
        << e.str();
    // The lookup matches across the two forms, and the output names the decomposed file's own
    // path.
    EXPECT_NE (o.str().find (decomposed.getFullPathName().toStdString()), std::string::npos) << o.str();

    std::ostringstream o2, e2;
    // A name close to no preset exits 2 and suggests the closest, spelt as the file spells it.
    EXPECT_EQ (render_tool::run ({ "--preset", "Warne", input.getFullPathName(), output }, o2, e2, false), 2);
    EXPECT_NE (e2.str().find ("the closest:"), std::string::npos) << e2.str();
    EXPECT_NE (e2.str().find (juce::String (juce::CharPointer_UTF8 ("Wa\xcc\x88rme")).toStdString()), std::string::npos) << e2.str();

    juce::MemoryBlock misnamedAfter;
    misnamed.loadFileAsData (misnamedAfter);
    // Equal bytes and an equal modification time show that the render did not run the renaming
    // that the plug-in's scan would do.
    EXPECT_EQ (misnamedAfter, misnamedBefore) << "a render rewrites no preset";
    EXPECT_EQ (misnamed.getLastModificationTime(), misnamedTime);
}
