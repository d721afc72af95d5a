/*
 * Gives a test its own temporary home folder by pointing HOME at it, and restores HOME and deletes
 * the folder on destruction.
 */
#include "OwnHome.h"

#include <cstdlib>

namespace testing_support
{
OwnHome::OwnHome (const char* prefix)
    : previous (juce::File ("~").getFullPathName()), home (juce::File::createTempFile (prefix))
{
    home.createDirectory();
    // The last argument overwrites any existing HOME.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

OwnHome::~OwnHome()
{
    setenv ("HOME", previous.toRawUTF8(), 1);
    home.deleteRecursively();
}
} // namespace testing_support
