#pragma once

// A home folder of the test's own while it lives: HOME points at a new, empty folder, so the
// preset library and everything else below "~" start fresh; the folder is deleted and HOME put
// back at the end.

#include <juce_core/juce_core.h>

namespace testing_support
{
class OwnHome
{
public:
    explicit OwnHome (const char* prefix);
    ~OwnHome();

    const juce::File& folder() const noexcept { return home; }

private:
    juce::String previous;
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (OwnHome)
};
} // namespace testing_support
