/*
 * Checks the names users type for presets, makes their text canonical, and decides which files the
 * list shows. Names go from juce::String into a UTF-16 vector, pass through ICU's NFC normaliser
 * or its case folding by way of `transformed`, and come back as a String. `keepIcuLoaded` runs
 * before each ICU call. `checkNew` applies all of `check` first and adds the rules that keep a
 * name usable as a file on Windows and macOS.
 */
#include "PresetName.h"

#include "PresetManager.h"
#include "utilities/Globals.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
#endif

namespace PresetName
{
namespace
{
// ICU keeps what it loads (its normaliser and case tables) for the life of the process. In a
// plug-in a host unloads, ICU would go with it and leave that memory behind, unreachable: ICU is
// kept loaded instead, as a library a host shares.
void keepIcuLoaded()
{
#if JUCE_LINUX || JUCE_BSD
    // Runs once per process. dladdr finds the library that holds u_strFoldCase; RTLD_NOLOAD opens
    // it only if it is already loaded, and RTLD_NODELETE keeps it mapped when its other users
    // close it.
    static const bool kept = []
    {
        Dl_info info {};
        if (dladdr (reinterpret_cast<void*> (&u_strFoldCase), &info) != 0 && info.dli_fname != nullptr)
            return dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
        return false;
    }();
    (void) kept;
#endif
}

std::vector<UChar> utf16Of (const juce::String& text)
{
    const auto utf16 = text.toUTF16();
    // sizeInBytes counts the terminating zero, so one unit is taken off: "ab" gives 6 bytes, 3
    // units, length 2.
    const auto length = utf16.sizeInBytes() / sizeof (UChar) - 1;
    const auto* begin = reinterpret_cast<const UChar*> (utf16.getAddress());
    return { begin, begin + length };
}

juce::String stringOf (const std::vector<UChar>& utf16)
{
    // The String constructor reads up to a zero, which the vector does not hold.
    auto terminated = utf16;
    terminated.push_back (0);
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (terminated.data())));
}

// Runs an ICU transformation that writes at most `growth` times its input; the input unchanged
// when ICU refuses.
template <typename Transform>
std::vector<UChar> transformed (const std::vector<UChar>& in, Transform&& transform)
{
    UErrorCode status = U_ZERO_ERROR;
    // Room for three times the input plus 16 units: 4 units get 28. A result that needs more fails
    // with a buffer overflow, and the input is returned unchanged.
    std::vector<UChar> out (in.size() * 3 + 16);
    const auto written = transform (in.data(), (int32_t) in.size(), out.data(), (int32_t) out.size(), &status);
    if (U_FAILURE (status))
        return in;
    // `written` is the length ICU produced, shorter than the buffer.
    out.resize ((size_t) written);
    return out;
}

std::vector<UChar> nfc (const std::vector<UChar>& in)
{
    keepIcuLoaded();
    UErrorCode status = U_ZERO_ERROR;
    // The NFC instance belongs to ICU and is never freed here.
    const auto* normaliser = unorm2_getNFCInstance (&status);
    if (U_FAILURE (status))
        return in;
    return transformed (in, [normaliser] (const UChar* src, int32_t n, UChar* dst, int32_t capacity, UErrorCode* s)
                        { return unorm2_normalize (normaliser, src, n, dst, capacity, s); });
}

std::vector<UChar> caseFolded (const std::vector<UChar>& in)
{
    keepIcuLoaded();
    return transformed (in, [] (const UChar* src, int32_t n, UChar* dst, int32_t capacity, UErrorCode* s)
                        { return u_strFoldCase (dst, capacity, src, n, U_FOLD_CASE_DEFAULT, s); });
}

bool holdsControlCharacters (const juce::String& text)
{
    keepIcuLoaded();
    // getAndAdvance yields whole code points, so characters outside the basic plane are classed
    // correctly; U_CONTROL_CHAR covers tabs and line breaks.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (u_charType ((UChar32) p.getAndAdvance()) == U_CONTROL_CHAR)
            return true;
    return false;
}
} // namespace

Checked check (const juce::String& typed)
{
    // The rules run in order and only the first that fails is reported. The trimmed name is
    // returned so callers save exactly what was checked.
    Checked result { typed.trim(), {} };
    const auto& name = result.name;
    if (name.isEmpty())
        result.problem = juce::translate ("A preset needs a name.");
    else if (name == "." || name == "..")
        result.problem = juce::translate ("\"NAME\" cannot be a preset's name.").replace ("NAME", name);
    else if (name.startsWithChar ('.'))
        result.problem = juce::translate ("A preset's name cannot begin with a dot: such files are hidden and never listed.");
    else if (name.containsChar ('/'))
        result.problem = juce::translate ("A preset's name cannot contain \"/\": it separates folders.");
    else if (holdsControlCharacters (name))
        result.problem = juce::translate ("A preset's name cannot contain control characters (tabs, line breaks).");
    else if (name.length() > maximumLength)
        result.problem = juce::translate ("A preset's name can have at most NUMBER characters; this one has LENGTH.")
                             .replace ("NUMBER", juce::String (maximumLength))
                             .replace ("LENGTH", juce::String (name.length()));
    else if ((int) (name + Globals::PresetExtention).getNumBytesAsUTF8() > maximumFileNameBytes)
        result.problem = juce::translate ("The name is too long for a file name: use fewer or simpler characters.");
    return result;
}

Checked checkNew (const juce::String& typed)
{
    auto result = check (typed);
    if (! result.isValid())
        return result;
    const auto& name = result.name;
    const juce::String refused ("\\:*?\"<>|");
    // The part before the first dot, trailing spaces dropped, in capitals: "com1.mix" and "Nul "
    // give "COM1" and "NUL". Only COM1 to COM9 and LPT1 to LPT9 count as numbered devices, so
    // "COM10" passes.
    const auto device = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    const bool numberedDevice = (device.startsWith ("COM") || device.startsWith ("LPT")) && device.length() == 4
                                && device.getLastCharacter() >= '1' && device.getLastCharacter() <= '9';
    if (name.containsAnyOf (refused))
        result.problem = juce::translate ("A preset's name cannot contain any of \\ : * ? \" < > |: Windows or macOS refuse them in "
                                          "file names, and presets copy between systems.");
    else if (name.endsWithChar ('.'))
        result.problem = juce::translate ("A preset's name cannot end with a dot: Windows drops it from file names.");
    else if (device == "CON" || device == "PRN" || device == "AUX" || device == "NUL" || numberedDevice)
        result.problem = juce::translate ("\"NAME\" is a device's name on Windows and cannot be a preset's name.").replace ("NAME", name);
    return result;
}

juce::String normalised (const juce::String& name) { return stringOf (nfc (utf16Of (name))); }

// NFC first so folding sees composed characters; folding can leave text out of NFC, so it is
// composed again. Names equal but for case or composition share one key.
juce::String key (const juce::String& name) { return stringOf (nfc (caseFolded (nfc (utf16Of (name))))); }

bool same (const juce::String& a, const juce::String& b) { return key (a) == key (b); }

bool isListed (const juce::File& file)
{
    // A file whose name is only spaces before the extension counts as blank and is not listed.
    return ! file.getFileName().startsWithChar ('.') && PresetManager::presetNameOf (file).trim().isNotEmpty();
}
} // namespace PresetName
