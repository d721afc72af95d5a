#include "FirstPassFile.h"

#include <unistd.h>

FirstPassFile::FirstPassFile (const juce::File& folder, int channelCount)
    : channels (channelCount)
{
    path = folder.getNonexistentChildFile (".brenmoor-" + juce::String ((int) ::getpid()) + "-first-pass-"
                                               + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                           ".tmp", false);
    out = std::make_unique<juce::FileOutputStream> (path);
    if (out->failedToOpen())
    {
        status = juce::Result::fail ("cannot write the first pass of the render in " + folder.getFullPathName() + ": "
                                     + out->getStatus().getErrorMessage());
        out.reset();
    }
}

FirstPassFile::~FirstPassFile()
{
    out.reset();
    in.reset();
    path.deleteFile();
}

bool FirstPassFile::write (const juce::AudioBuffer<double>& audio, int start, int n)
{
    if (out == nullptr)
        return false;
    if (n > capacity)
    {
        frames.realloc ((size_t) (n * channels));
        capacity = n;
    }
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            frames[i * channels + c] = (float) audio.getSample (c, start + i);
    return out->write (frames.get(), sizeof (float) * (size_t) (n * channels));
}

juce::Result FirstPassFile::finishWriting()
{
    if (out == nullptr)
        return status;
    out->flush();
    const bool ok = out->getStatus().wasOk();
    out.reset();
    if (! ok)
        return juce::Result::fail ("writing the first pass of the render failed in " + path.getParentDirectory().getFullPathName()
                                   + " (is the disk full?)");
    in = std::make_unique<juce::FileInputStream> (path);
    if (in->failedToOpen())
        return juce::Result::fail ("cannot read back the first pass of the render: " + in->getStatus().getErrorMessage());
    return juce::Result::ok();
}

bool FirstPassFile::read (juce::AudioBuffer<double>& audio, int n)
{
    if (in == nullptr)
        return false;
    if (n > capacity)
    {
        frames.realloc ((size_t) (n * channels));
        capacity = n;
    }
    const auto bytes = (int) sizeof (float) * n * channels;
    if (in->read (frames.get(), bytes) != bytes)
        return false;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            audio.setSample (c, i, (double) frames[i * channels + c]);
    return true;
}
