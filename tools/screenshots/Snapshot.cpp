/*
 * writePng replaces a file with an image's PNG bytes and reports any failure on standard error;
 * pump hands a wait to the shared message-loop runner.
 */
#include "Snapshot.h"

#include "support/MessageLoop.h"

#include <iostream>

namespace screenshots
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream appends to an existing file, so without this the new PNG would follow the
    // old bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    const bool ok = out.openedOk() && image.isValid() && png.writeImageToStream (image, out);
    if (! ok)
        std::cerr << "brenmoor-screenshots: could not write " << file.getFullPathName() << std::endl;
    return ok;
}

void pump (int milliseconds)
{
    message_loop::runFor (milliseconds);
}
} // namespace screenshots
