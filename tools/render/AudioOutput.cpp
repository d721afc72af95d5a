#include "AudioOutput.h"
#include "FlacWriter.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
// Where a chunk of this id lies in a WAV header before its audio chunk: [from, to); empty when it
// has none. The framework's writer adds a "smpl" chunk to whatever it writes with metadata.
std::pair<size_t, size_t> chunkInWavHeader (const juce::uint8* b, size_t size, const char* id)
{
    if (size < 12 || std::memcmp (b, "RIFF", 4) != 0)
        return {};
    for (size_t at = 12; at + 8 <= size;)
    {
        if (std::memcmp (b + at, "data", 4) == 0)
            break;
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (b + at + 4);
        const auto end = at + 8 + length + (length & 1);
        if (std::memcmp (b + at, id, 4) == 0 && end <= size)
            return { at, end };
        at = end;
    }
    return {};
}
} // namespace

// A file descriptor that cannot seek (standard output, a device, a FIFO). The WAV writer writes
// its header first with no length in it and goes back to fill it in at the end; here the header
// is held back until the length is known in advance, then sent with it filled in.
class AudioOutput::Stream : public juce::OutputStream
{
public:
    Stream (int descriptor, bool owns) : fd (descriptor), ownsDescriptor (owns) {}
    ~Stream() override
    {
        if (ownsDescriptor && fd >= 0)
            ::close (fd);
    }

    void flush() override {}
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override { return p == position; }

    bool write (const void* data, size_t size) override
    {
        position += (juce::int64) size;
        if (holding)
        {
            held.append (data, size);
            return true;
        }
        return send (data, size);
    }

    // The header is complete: fill in the RIFF size and the data chunk's size, put the programme's
    // chunks before the data chunk (and leave out a sampler chunk the writer made up), then send it.
    bool releaseHeader (juce::uint64 dataBytes, const WavHeaderFacts& input, const juce::MemoryBlock& chunks, bool dropSampler)
    {
        holding = false;
        if (dropSampler)
        {
            const auto [from, to] = chunkInWavHeader (static_cast<const juce::uint8*> (held.getData()), held.getSize(), "smpl");
            if (to > from)
            {
                held.removeSection (from, to - from);
                auto* b = static_cast<juce::uint8*> (held.getData());
                writeLittleEndian (b + 4, juce::ByteOrder::littleEndianInt (b + 4) - (juce::uint32) (to - from));
            }
        }
        wav_header_patch::apply (static_cast<juce::uint8*> (held.getData()), held.getSize(), input);
        if (held.getSize() < 12 || std::memcmp (static_cast<const char*> (held.getData()) + held.getSize() - 8, "data", 4) != 0)
            return false;
        if (! chunks.isEmpty())
            held.insert (chunks.getData(), chunks.getSize(), held.getSize() - 8);
        auto* bytes = static_cast<juce::uint8*> (held.getData());
        const auto size = held.getSize();
        const auto riff = (juce::uint64) juce::ByteOrder::littleEndianInt (bytes + 4) + chunks.getSize() + dataBytes + (dataBytes & 1);
        if (riff > 0xffffffffu)
            return false;
        writeLittleEndian (bytes + 4, (juce::uint32) riff);
        writeLittleEndian (bytes + size - 4, (juce::uint32) dataBytes);
        return send (bytes, size);
    }

    // Whether the header, the chunks and the audio fit in a RIFF's 4 GB.
    bool fits (juce::uint64 dataBytes, size_t chunks) const
    {
        return (juce::uint64) held.getSize() - 8 + chunks + dataBytes + (dataBytes & 1) <= 0xffffffffu;
    }

    int error = 0;

private:
    static void writeLittleEndian (juce::uint8* p, juce::uint32 v)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = (juce::uint8) (v >> (8 * i));
    }

    bool send (const void* data, size_t size)
    {
        auto* p = static_cast<const char*> (data);
        while (size > 0)
        {
            const auto n = ::write (fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                error = errno;
                return false;
            }
            p += n;
            size -= (size_t) n;
        }
        return true;
    }

    const int fd;
    const bool ownsDescriptor;
    juce::int64 position = 0;
    bool holding = true;
    juce::MemoryBlock held;
};

// Hands the writer a stream it may delete while the file's own stream stays with us: the writer
// completes the header as it goes, and the file's errors are ours to read afterwards. The writer's
// first header is held until it is complete and then written with the programme's chunks before
// its audio chunk, and without a chunk the writer made up (its "smpl"); everything the writer puts
// from there on (the audio, the final header) lands where those moved it, the made-up chunk's
// bytes nowhere. The container's size the writer states is then off by the difference:
// completeInsertedChunks() corrects it.
class AudioOutput::Inserting : public juce::OutputStream
{
public:
    explicit Inserting (juce::OutputStream& s) : target (s) {}
    void flush() override { target.flush(); }
    juce::int64 getPosition() override { return holding ? (juce::int64) held.getSize() : position; }

    bool setPosition (juce::int64 p) override
    {
        if (holding)
            return p == (juce::int64) held.getSize();
        position = p;
        return true;
    }

    bool write (const void* data, size_t size) override
    {
        if (holding)
        {
            held.append (data, size);
            return true;
        }
        // Split where the mapping changes: the dropped range's ends and the insertion point.
        auto* bytes = static_cast<const char*> (data);
        while (size > 0)
        {
            auto next = std::numeric_limits<juce::int64>::max();
            for (const auto boundary : { dropFrom, dropTo, at })
                if (boundary > position)
                    next = std::min (next, boundary);
            const auto n = (size_t) std::min<juce::int64> ((juce::int64) size, next - position);
            const bool dropped = position >= dropFrom && position < dropTo;
            if (! dropped && (! target.setPosition (physical (position)) || ! target.write (bytes, n)))
                return false;
            position += (juce::int64) n;
            bytes += n;
            size -= n;
        }
        return true;
    }

    // The writer's header is complete: writes it, with `chunks` before its last `audioHeader`
    // bytes (the audio chunk's header) and without the WAV chunk `drop` (none: nullptr). Returns where the chunks
    // begin in the file, or -1 when the header does not end as expected (then nothing is
    // inserted or dropped).
    juce::int64 release (const juce::MemoryBlock& chunks, size_t audioHeader, const char* audioId, const char* dropId)
    {
        const auto size = held.getSize();
        const auto drop = dropId != nullptr ? chunkInWavHeader (static_cast<const juce::uint8*> (held.getData()), size, dropId)
                                            : std::pair<size_t, size_t> {};
        const bool expected = size >= 12 + audioHeader
                              && std::memcmp (static_cast<const char*> (held.getData()) + size - audioHeader, audioId, 4) == 0;
        at = expected ? (juce::int64) (size - audioHeader) : (juce::int64) size;
        inserted = expected ? (juce::int64) chunks.getSize() : 0;
        if (expected && drop.second > drop.first && (juce::int64) drop.second <= at)
            dropFrom = (juce::int64) drop.first, dropTo = (juce::int64) drop.second;
        holding = false;
        position = 0;
        auto header = std::move (held);
        const auto* bytes = static_cast<const char*> (header.getData());
        const bool ok = write (bytes, (size_t) at) && target.setPosition (physical (at) - inserted)
                        && (inserted == 0 || target.write (chunks.getData(), (size_t) inserted))
                        && write (bytes + at, size - (size_t) at);
        return ok && expected ? physical (at) - inserted : -1;
    }

    // What the file gains over what the writer wrote.
    juce::int64 sizeChange() const { return inserted - (dropTo - dropFrom); }

private:
    juce::int64 physical (juce::int64 p) const { return p - (p >= dropTo ? dropTo - dropFrom : 0) + (p >= at ? inserted : 0); }

    juce::OutputStream& target;
    bool holding = true;
    juce::MemoryBlock held;
    juce::int64 position = 0, at = 0, inserted = 0, dropFrom = -1, dropTo = -1;
};

namespace
{

juce::String reasonFor (int error) { return juce::String (std::strerror (error)).toLowerCase(); }
} // namespace

bool AudioOutput::isStream (const juce::String& path)
{
    if (path == "-")
        return true;
    juce::File resolved;
    return FileReplacement::kindOf (juce::File (path), resolved) == FileReplacement::Kind::stream;
}

juce::Result AudioOutput::containerFor (const juce::String& path, const juce::String& forced, Container& container)
{
    if (forced.isNotEmpty())
    {
        if (forced.equalsIgnoreCase ("wav"))
            container = Container::wav;
        else if (forced.equalsIgnoreCase ("aiff") || forced.equalsIgnoreCase ("aif"))
            container = Container::aiff;
        else if (forced.equalsIgnoreCase ("flac"))
            container = Container::flac;
        else
            return juce::Result::fail ("--format takes wav, aiff or flac, not '" + forced + "'");
        if (container == Container::aiff && isStream (path))
            return juce::Result::fail ("AIFF cannot be streamed to " + path + " (its length comes first); stream WAV instead");
        if (container == Container::flac && isStream (path))
            return juce::Result::fail ("FLAC is written to files (its header is completed at the end), not to " + path
                                       + "; stream WAV instead");
        return juce::Result::ok();
    }

    if (isStream (path))
    {
        container = Container::wav;
        return juce::Result::ok();
    }

    const auto extension = juce::File (path).getFileExtension().toLowerCase();
    if (extension == ".wav" || extension == ".wave")
        container = Container::wav;
    else if (extension == ".aif" || extension == ".aiff")
        container = Container::aiff;
    else if (extension == ".flac")
        container = Container::flac;
    else if (extension == ".aifc")
        return juce::Result::fail ("cannot write " + path + ": this tool writes AIFF, not AIFF-C; name the output .aif or .aiff");
    else
        return juce::Result::fail ("cannot write " + path + ": this tool writes WAV (.wav), AIFF (.aif, .aiff) and FLAC (.flac)"
                                   + (extension.isEmpty() ? juce::String (", and the name has no extension")
                                                          : ", not " + extension.substring (1).toUpperCase())
                                   + " (--format wav|aiff|flac chooses one whatever the name)");
    return juce::Result::ok();
}

AudioOutput::AudioOutput (const Settings& s, Container c)
    : settings (s), container (c), quantiser (s.bits, s.dither, s.ditherSeed) {}

AudioOutput::~AudioOutput()
{
    // Without finish(), a file never replaces its target (the replacement removes its temporary).
    writer.reset();
}

juce::File AudioOutput::temporaryFile() const
{
    return replacement != nullptr ? replacement->getTemporaryFile() : juce::File();
}

juce::String AudioOutput::description() const
{
    return (settings.bits == 32 ? juce::String ("32-bit float") : juce::String (settings.bits) + "-bit")
           + (container == Container::wav ? " WAV" : container == Container::aiff ? " AIFF" : " FLAC");
}

juce::Result AudioOutput::open (const juce::String& path, const Settings& givenSettings, double sampleRate, int channels,
                                juce::int64 frames, const juce::StringPairArray& givenMetadata, const ProgrammeChunks& chunks,
                                std::unique_ptr<AudioOutput>& result)
{
    Container container {};
    if (auto r = containerFor (path, givenSettings.format, container); r.failed())
        return r;
    if (container == Container::aiff && givenSettings.bits == 32)
        return juce::Result::fail ("AIFF is written with 8, 16 or 24-bit samples; name the output .wav for float");
    if (container == Container::flac && givenSettings.bits == 32)
        return juce::Result::fail ("FLAC is written with 8, 16 or 24-bit samples; name the output .wav for float");

    // Into the input's own container the programme's chunks go back whole; the framework then
    // writes none of its own.
    const auto kind = container == Container::wav    ? ProgrammeChunks::Container::wav
                      : container == Container::aiff ? ProgrammeChunks::Container::aiff
                                                     : ProgrammeChunks::Container::none;
    const bool sameContainer = ! chunks.isEmpty() && chunks.container() == kind;
    auto settings = givenSettings;
    juce::StringPairArray metadata = sameContainer ? juce::StringPairArray() : givenMetadata;
    if (sameContainer)
        for (const auto& c : chunks.chunks())
            settings.input.hasSampler = settings.input.hasSampler || c.id == "smpl";

    // Into the other container: the text as its own chunks, the markers and loops through the
    // framework's metadata (said to be the target's), what it cannot hold named.
    juce::StringArray notCarried;
    ProgrammeChunks crossed;
    FlacWriter::Comments comments;
    if (container == Container::flac)
    {
        // FLAC: the text as Vorbis comments, and this render named as the encoder.
        comments = chunks.vorbisComments (notCarried);
        comments.push_back ({ "ENCODER", juce::String ("Brenmoor ") + BRENMOOR_VERSION_STRING });
        metadata.clear();
    }
    else if (! chunks.isEmpty() && ! sameContainer)
    {
        crossed = chunks.crossedTo (kind, notCarried);
        metadata.set ("MetaDataSource", container == Container::wav ? "WAV" : "AIFF");
        // A cue chunk claiming more points than it holds: only those it holds.
        if (const auto held = chunks.cuePointsHeld(); held >= 0 && metadata.getValue ("NumCuePoints", "0").getIntValue() > held)
        {
            metadata.set ("NumCuePoints", juce::String (held));
            notCarried.add ("cue points past the end of the cue chunk");
        }
        // A sampler chunk only for loops the input had.
        settings.input.hasSampler = metadata.getValue ("NumSampleLoops", "0").getIntValue() > 0;
    }

    notCarried.addArray (chunks.unheld());
    std::unique_ptr<AudioOutput> output (new AudioOutput (settings, container));
    output->notCarried = notCarried;
    if (sameContainer)
    {
        output->inserted = chunks.serialised (sampleRate, settings.bits, channels);
        output->loudnessWanted = chunks.wantsLoudness();
    }
    else if (! crossed.isEmpty())
        output->inserted = crossed.serialised (sampleRate, settings.bits, channels);
    // The framework's writer adds a sampler chunk to whatever it writes with metadata.
    output->dropSampler = container == Container::wav && ! settings.input.hasSampler;
    output->shownName = path == "-" ? juce::String ("standard output") : path;

    std::unique_ptr<juce::OutputStream> target;
    if (isStream (path))
    {
        int fd = STDOUT_FILENO;
        bool owns = false;
        if (path != "-")
        {
            fd = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return juce::Result::fail ("cannot write " + path + ": " + reasonFor (errno));
            owns = true;
        }
        if (::isatty (fd))
        {
            if (owns)
                ::close (fd);
            return juce::Result::fail ("will not write audio to a terminal (" + output->shownName + "); redirect it to a file or a program");
        }
        auto s = std::make_unique<Stream> (fd, owns);
        output->directStream = s.get();
        target = std::move (s);
    }
    else
    {
        output->replacement = std::make_unique<FileReplacement> (juce::File (path));
        if (output->replacement->getStatus().failed())
            return output->replacement->getStatus();
        output->file = std::make_unique<juce::FileOutputStream> (output->replacement->getTemporaryFile());
        if (output->file->failedToOpen())
            return juce::Result::fail ("cannot write " + path + ": " + output->file->getStatus().getErrorMessage().toLowerCase());
        target = std::make_unique<Inserting> (*output->file);
    }
    auto* inserting = dynamic_cast<Inserting*> (target.get());

    const auto layout = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (container == Container::flac)
    {
        auto flac = std::make_unique<FlacWriter> (target.release(), sampleRate, channels, settings.bits, comments); // owns it
        if (! flac->ok())
            return juce::Result::fail ("cannot start the FLAC encoder for " + output->description() + " at "
                                       + juce::String (sampleRate) + " Hz");
        output->writer = std::move (flac);
    }
    else
    {
        std::unique_ptr<juce::AudioFormat> format;
        if (container == Container::wav)
            format = std::make_unique<juce::WavAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();
        output->writer.reset (format->createWriterFor (target.get(), sampleRate, layout, settings.bits, metadata, 0));
        if (output->writer == nullptr)
            return juce::Result::fail ("cannot write " + output->description() + " at " + juce::String (sampleRate) + " Hz");
        target.release(); // the writer owns it now
    }

    if (inserting != nullptr)
    {
        const bool wav = container == Container::wav;
        output->insertedAt = inserting->release (output->inserted, wav ? 8 : 16, wav ? "data" : "SSND",
                                                 output->dropSampler ? "smpl" : nullptr);
        if (output->insertedAt < 0 && ! output->inserted.isEmpty())
            return juce::Result::fail ("cannot write " + path + ": the writer's header is not one this tool knows");
        output->fileSizeChange = inserting->sizeChange();
        if (output->insertedAt >= 0 && chunks.bextBodyOffset() >= 0)
            output->bextAt = output->insertedAt + chunks.bextBodyOffset();
    }

    if (output->directStream != nullptr)
    {
        output->chunkBextAt = chunks.bextBodyOffset();
        output->streamDataBytes = (juce::uint64) frames * (juce::uint64) channels * (juce::uint64) settings.bits / 8;
        if (! output->directStream->fits (output->streamDataBytes, output->inserted.getSize()))
            return juce::Result::fail ("cannot stream " + juce::String (frames) + " frames to " + output->shownName
                                       + " (a streamed WAV holds at most 4 GB)");
    }

    result = std::move (output);
    return juce::Result::ok();
}

juce::Result AudioOutput::sendHeader()
{
    headerSent = true;
    // A version 2 bext states the loudness measured by then (unknown figures marked as such).
    if (chunkBextAt >= 0 && loudnessWanted)
        ProgrammeChunks::putLoudness (static_cast<juce::uint8*> (inserted.getData()) + chunkBextAt, inserted.getSize() - (size_t) chunkBextAt,
                                      measured);
    if (! directStream->releaseHeader (streamDataBytes, settings.input, inserted, dropSampler))
        return juce::Result::fail ("cannot stream to " + shownName
                                   + (directStream->error != 0 ? ": " + reasonFor (directStream->error)
                                                               : juce::String (" (a streamed WAV holds at most 4 GB)")));
    return juce::Result::ok();
}

juce::Result AudioOutput::write (const juce::AudioBuffer<double>& audio, int start, int n)
{
    if (directStream != nullptr && ! headerSent)
        if (auto r = sendHeader(); r.failed())
            return r;
    const int channels = writer != nullptr ? (int) writer->getNumChannels() : 0;
    if (channels < 1 || channels > 2)
        return juce::Result::fail ("nothing to write to");
    if (wordCapacity < n * channels)
    {
        wordCapacity = n * channels;
        words.malloc ((size_t) wordCapacity);
    }

    const int* pointers[3] = { words.get(), words.get() + n, nullptr };
    written.setSize (channels, n, false, false, true);
    for (int c = 0; c < channels; ++c)
    {
        quantiser.convert (audio.getReadPointer (c, start), words.get() + c * n, n);
        auto* back = written.getWritePointer (c);
        for (int i = 0; i < n; ++i)
            back[i] = quantiser.valueOf (words[c * n + i]);
    }

    if (! writer->write (pointers, n))
    {
        const int error = directStream != nullptr ? directStream->error : 0;
        const auto status = file != nullptr ? file->getStatus() : juce::Result::ok();
        return juce::Result::fail ("writing " + shownName + " failed: "
                                   + (error != 0 ? reasonFor (error)
                                                 : status.failed() ? status.getErrorMessage().toLowerCase() : reasonForShortWrite()));
    }
    return juce::Result::ok();
}

juce::String AudioOutput::reasonForShortWrite() const
{
    // A write that stopped part-way leaves no error number: find out which limit it met.
    const auto bytesWritten = replacement != nullptr ? replacement->getTemporaryFile().getSize() : (juce::int64) 0;
    struct rlimit limit {};
    if (getrlimit (RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytesWritten >= (juce::int64) limit.rlim_cur - 65536)
        return "the file size limit of this process (" + juce::String ((juce::int64) limit.rlim_cur) + " bytes, ulimit -f) was reached";
    struct statvfs disk {};
    const auto folder = replacement != nullptr ? replacement->getTemporaryFile().getParentDirectory().getFullPathName() : juce::String (".");
    if (statvfs (folder.toRawUTF8(), &disk) == 0 && (juce::uint64) disk.f_bavail * disk.f_frsize < 1024 * 1024)
        return "the disk is full";
    return "the disk may be full";
}

juce::Result AudioOutput::finish()
{
    if (writer == nullptr)
        return juce::Result::fail ("nothing was written");

    if (directStream != nullptr)
    {
        if (! headerSent)
            if (auto r = sendHeader(); r.failed())
                return r;
        // The header went first; the writer's own attempt to go back to it does nothing.
        const int error = directStream->error;
        writer.reset();
        return error != 0 ? juce::Result::fail ("writing " + shownName + " failed: " + reasonFor (error)) : juce::Result::ok();
    }

    writer.reset(); // writes the final header
    file->flush();
    const auto status = file->getStatus();
    file.reset();
    if (status.failed())
        return juce::Result::fail ("writing " + shownName + " failed: " + status.getErrorMessage().toLowerCase());
    if (container == Container::wav)
        if (auto r = wav_header_patch::applyToFile (replacement->getTemporaryFile(), settings.input); r.failed())
            return r;
    if (auto r = completeInsertedChunks (replacement->getTemporaryFile()); r.failed())
        return r;
    return replacement->commit();
}

juce::Result AudioOutput::completeInsertedChunks (const juce::File& path) const
{
    if (insertedAt < 0 || fileSizeChange == 0)
        return juce::Result::ok();
    const int fd = ::open (path.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return juce::Result::fail ("cannot reopen " + path.getFullPathName() + ": " + reasonFor (errno));
    bool ok = true;
    auto patch = [&] (off_t at, juce::uint8* bytes, size_t n, auto&& change)
    {
        ok = ok && ::pread (fd, bytes, n, at) == (ssize_t) n;
        if (ok)
            change();
        ok = ok && ::pwrite (fd, bytes, n, at) == (ssize_t) n;
    };

    // The container's size gains the chunks'.
    juce::uint8 head[36] = {};
    ok = ::pread (fd, head, sizeof (head), 0) == (ssize_t) sizeof (head);
    const auto added = (juce::uint64) fileSizeChange; // modulo 2^64: a drop lowers the size
    if (ok && std::memcmp (head, "RIFF", 4) == 0)
        patch (4, head, 4, [&] { const auto v = juce::ByteOrder::littleEndianInt (head) + (juce::uint32) added;
                                 for (int i = 0; i < 4; ++i) head[i] = (juce::uint8) (v >> (8 * i)); });
    else if (ok && std::memcmp (head, "RF64", 4) == 0 && std::memcmp (head + 12, "ds64", 4) == 0)
        patch (20, head, 8, [&] { const auto v = (juce::uint64) juce::ByteOrder::littleEndianInt64 (head) + added;
                                  for (int i = 0; i < 8; ++i) head[i] = (juce::uint8) (v >> (8 * i)); });
    else if (ok && std::memcmp (head, "FORM", 4) == 0)
        patch (4, head, 4, [&] { const auto v = juce::ByteOrder::bigEndianInt (head) + (juce::uint32) added;
                                 for (int i = 0; i < 4; ++i) head[i] = (juce::uint8) (v >> (8 * (3 - i))); });
    else
        ok = false;

    // A version 2 bext states the output's loudness.
    if (ok && bextAt >= 0 && loudnessWanted)
    {
        juce::HeapBlock<juce::uint8> bext (602);
        patch ((off_t) bextAt, bext.get(), 602, [&] { ProgrammeChunks::putLoudness (bext.get(), 602, measured); });
    }
    ::close (fd);
    return ok ? juce::Result::ok() : juce::Result::fail ("cannot complete the header of " + path.getFullPathName());
}
