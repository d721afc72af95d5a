/*
 * Opens an audio input from a file or from all of standard input, choosing the reader by content,
 * then finds how much audio is really there and reads it as doubles. open peeks at up to 64 KiB of
 * header, wraps the stream to skip empty chunks and to flag short reads, tries the WAV and AIFF
 * readers and then FLAC, and explains a failure from the header bytes. findPresentLength depends
 * on the ShortReadDetector's flag (or the FLAC decoder), so it runs last, once the reader,
 * detector and flacReader are set. The static scanners walk RIFF chunks as an 8-byte header plus a
 * size padded to even, and see only the bytes they are given.
 */
#include "AudioInput.h"
#include "FlacReader.h"
#include "SkippingInputStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

// Passes reads through and notes when the stream gave fewer bytes than asked: the framework's
// readers fill what is missing with silence and report success.
class AudioInput::ShortReadDetector : public juce::InputStream
{
public:
    // Takes the source stream; the detector itself is later owned by whichever reader accepts it.
    explicit ShortReadDetector (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 p) override { return source->setPosition (p); }

    // The short-read flag is sticky: it stays set until a caller clears it, as findPresentLength
    // does before each probe.
    int read (void* dest, int bytes) override
    {
        const int got = source->read (dest, bytes);
        if (got < bytes)
            shortRead = true;
        return got;
    }

    bool shortRead = false;

private:
    std::unique_ptr<juce::InputStream> source;
};

namespace
{
juce::uint32 le32 (const juce::uint8* p) { return juce::ByteOrder::littleEndianInt (p); }
juce::uint16 le16 (const juce::uint8* p) { return juce::ByteOrder::littleEndianShort (p); }

// The tag comes from the fmt chunk, and bits appear only in the integer and float names, e.g. tag
// 3 with 64 bits gives "64-bit float WAV" and tag 0x50 gives "WAV with compression type 0x50".
juce::String wavFormatName (int tag, int bits)
{
    switch (tag)
    {
        case 1:  return juce::String (bits) + "-bit integer WAV";
        case 3:  return juce::String (bits) + "-bit float WAV";
        case 2:  return "ADPCM WAV";
        case 6:  return "A-law WAV";
        case 7:  return "mu-law WAV";
        case 0x11: return "IMA ADPCM WAV";
        case 0x55: return "MP3 in a WAV";
        default: return "WAV with compression type 0x" + juce::String::toHexString (tag);
    }
}
} // namespace

bool AudioInput::sizesAreUnknown (const juce::MemoryBlock& header)
{
    // A WAV written to a pipe cannot go back for its sizes: they are left at 0xFFFFFFFF (sox) and
    // the audio runs to the end of the stream.
    const auto* b = static_cast<const juce::uint8*> (header.getData());
    const auto size = header.getSize();
    auto is = [&] (size_t at, const char* text) { return size >= at + 4 && std::memcmp (b + at, text, 4) == 0; };
    if (! is (0, "RIFF") || ! is (8, "WAVE"))
        return false;
    // An unknown RIFF size alone is enough, whatever the data chunk says.
    if (le32 (b + 4) == 0xffffffffu)
        return true;
    // Chunks are walked only within the header bytes, so a data chunk past them is never seen and
    // the answer is false.
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto chunkSize = le32 (b + at + 4);
        if (is (at, "data"))
            return chunkSize == 0xffffffffu;
        // Odd sizes are padded: a 17-byte chunk at 12 puts the next one at 12 + 8 + 17 + 1 = 38.
        at += 8 + (size_t) chunkSize + (chunkSize & 1);
    }
    return false;
}

// Unlike sizesAreUnknown this accepts RF64 too; each range covers just the empty chunk's 8-byte
// header, e.g. a zero-size LIST at 36 gives {36, 44}.
std::vector<std::pair<juce::int64, juce::int64>> AudioInput::emptyChunksBeforeAudio (const juce::MemoryBlock& header)
{
    const auto* b = static_cast<const juce::uint8*> (header.getData());
    const auto size = header.getSize();
    auto is = [&] (size_t at, const char* text) { return size >= at + 4 && std::memcmp (b + at, text, 4) == 0; };
    std::vector<std::pair<juce::int64, juce::int64>> empty;
    if (! (is (0, "RIFF") || is (0, "RF64")) || ! is (8, "WAVE"))
        return empty;
    for (size_t at = 12; at + 8 <= size;)
    {
        const auto chunkSize = le32 (b + at + 4);
        if (is (at, "data"))
            break;
        // An empty fmt chunk is left in place, and only chunks before the data chunk are listed.
        if (chunkSize == 0 && ! is (at, "fmt "))
            empty.push_back ({ (juce::int64) at, (juce::int64) at + 8 });
        at += 8 + (size_t) chunkSize + (chunkSize & 1);
    }
    return empty;
}

juce::String AudioInput::describeMissingAudio (const juce::MemoryBlock& header, juce::int64 fileSize)
{
    const auto* b = static_cast<const juce::uint8*> (header.getData());
    const auto size = header.getSize();
    auto is = [&] (size_t at, const char* text) { return size >= at + 4 && std::memcmp (b + at, text, 4) == 0; };
    if (! (is (0, "RIFF") || is (0, "RF64")) || ! is (8, "WAVE"))
        return {};
    // Offsets are 64-bit so a huge claimed size is compared with the file size without wrapping
    // round.
    juce::uint64 at = 12;
    for (; at + 8 <= size; )
    {
        if (is ((size_t) at, "data"))
            return {};
        const auto chunkSize = le32 (b + at + 4);
        const auto end = at + 8 + chunkSize + (chunkSize & 1);
        // E.g. a chunk at 12 claiming 0xFFFFFF00 bytes in a 1000-byte file ends far past 1000, so
        // its id is named; bytes outside printable ASCII show as '?'.
        if (end > (juce::uint64) fileSize)
        {
            juce::String id;
            for (int i = 0; i < 4; ++i)
                id << (b[at + (size_t) i] >= 0x20 && b[at + (size_t) i] < 0x7f ? juce::String::charToString ((juce::juce_wchar) b[at + (size_t) i])
                                                                                : juce::String ("?"));
            return "its chunk sizes are damaged: the '" + id + "' chunk at byte " + juce::String ((juce::int64) at) + " claims "
                   + juce::String ((juce::int64) chunkSize) + " bytes, past the end of the file (" + juce::String (fileSize)
                   + " bytes), so its audio (data) chunk cannot be found";
        }
        at = end;
    }
    // "No data chunk" only when the walk ran off the file's end; when it stopped because the
    // header bytes ran out, nothing is claimed.
    return at + 8 > (juce::uint64) fileSize ? juce::String ("it has no audio (data) chunk") : juce::String();
}

juce::String AudioInput::describeUnreadable (const juce::MemoryBlock& header)
{
    const auto* b = static_cast<const juce::uint8*> (header.getData());
    const auto size = header.getSize();
    auto is = [&] (size_t at, const char* text) { return size >= at + 4 && std::memcmp (b + at, text, 4) == 0; };

    if ((is (0, "RIFF") || is (0, "RF64")) && is (8, "WAVE"))
    {
        // The fmt chunk's format tag and sample size (WAVE_FORMAT_EXTENSIBLE: the sub-format's).
        for (size_t at = 12; at + 8 <= size;)
        {
            const auto chunkSize = le32 (b + at + 4);
            if (is (at, "fmt ") && at + 24 <= size)
            {
                int tag = le16 (b + at + 8);
                const int bits = le16 (b + at + 22);
                const auto rate = le32 (b + at + 12);
                // For WAVE_FORMAT_EXTENSIBLE (0xfffe) the real tag is the first two bytes of the
                // sub-format, at offset 32 in the chunk, when the header holds it.
                if (tag == 0xfffe && at + 34 <= size)
                    tag = le16 (b + at + 32);
                // The rate check applies only to integer and float WAVs, whose format would
                // otherwise be one the tool reads.
                if ((tag == 1 || tag == 3) && (rate < 1000 || rate > 768000))
                    return "a WAV file whose header gives an unusable sample rate (" + juce::String ((juce::int64) rate) + " Hz)";
                return wavFormatName (tag, bits);
            }
            at += 8 + chunkSize + (chunkSize & 1);
        }
        return "a WAV file without a usable format chunk";
    }
    if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
        return "an AIFF file with a sample format this tool does not read";
    if (is (0, "fLaC"))
        return "FLAC";
    if (is (0, "OggS"))
        return "Ogg";
    // MP3 is recognised by an ID3 tag or by a frame sync: 0xff followed by a byte with its top
    // three bits set.
    if (size >= 3 && (std::memcmp (b, "ID3", 3) == 0 || (b[0] == 0xff && (b[1] & 0xe0) == 0xe0)))
        return "MP3";
    return {};
}

juce::Result AudioInput::open (const juce::String& path, std::unique_ptr<AudioInput>& result)
{
    std::unique_ptr<juce::InputStream> stream;
    juce::String shownName = path;
    std::unique_ptr<AudioInput> input (new AudioInput());
    if (path == "-")
    {
        // Standard input is read whole: the readers need to seek, and the programme's chunks are
        // found in all of it (after the audio too), as in a file.
        juce::MemoryOutputStream all (input->standardInput, false);
        char buffer[65536];
        for (;;)
        {
            // Reads the raw descriptor, retrying when a signal interrupts; any other error fails
            // the open.
            const auto n = ::read (STDIN_FILENO, buffer, sizeof (buffer));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return juce::Result::fail ("cannot read standard input: " + juce::String (std::strerror (errno)));
            if (n == 0)
                break;
            all.write (buffer, (size_t) n);
        }
        all.flush();
        shownName = "standard input";
        // The stream reads the block in place, without a copy, so the block lives in the
        // AudioInput and lasts as long as the reader does.
        stream = std::make_unique<juce::MemoryInputStream> (input->standardInput, false);
    }
    else
    {
        const juce::File file (path);
        if (file.isDirectory())
            return juce::Result::fail ("cannot read " + path + ": it is a folder");
        auto fileStream = std::make_unique<juce::FileInputStream> (file);
        if (fileStream->failedToOpen())
        {
            const auto why = fileStream->getStatus().getErrorMessage();
            // An open that fails without a message is reported as a missing file.
            return juce::Result::fail ("cannot read " + path + ": " + (why.isNotEmpty() ? why.toLowerCase() : juce::String ("no such file")));
        }
        stream = std::move (fileStream);
    }

    juce::MemoryBlock header;
    // At most 64 KiB, then rewound: every header scan below sees only these bytes.
    stream->readIntoMemoryBlock (header, 65536);
    stream->setPosition (0);

    // The empty chunks' byte ranges are given to SkippingInputStream, under the detector, so the
    // framework's reader does not meet them.
    if (auto empty = emptyChunksBeforeAudio (header); ! empty.empty())
        stream = std::make_unique<SkippingInputStream> (std::move (stream), std::move (empty));
    const auto fileSize = stream->getTotalLength();

    input->displayName = shownName;
    auto detector = std::make_unique<ShortReadDetector> (std::move (stream));
    // Kept as a raw pointer because ownership passes to the reader that accepts the stream.
    auto* detectorPointer = detector.get();

    // By content: every format the tool reads is asked, whatever the name says.
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    // Each format starts from position 0, and a refusal leaves the detector with us (false: do not
    // delete it), so the next format can try.
    for (auto* format : std::initializer_list<juce::AudioFormat*> { &wav, &aiff })
    {
        detectorPointer->setPosition (0);
        if (auto* reader = format->createReaderFor (detectorPointer, false))
        {
            input->reader.reset (reader);
            // Only the format name's first word is kept, e.g. "WAV file" becomes "WAV".
            input->format = format->getFormatName().upToFirstOccurrenceOf (" ", false, false);
            detector.release(); // the reader owns it now
            break;
        }
    }

    // FLAC, through libFLAC.
    if (input->reader == nullptr && header.getSize() >= 4 && std::memcmp (header.getData(), "fLaC", 4) == 0)
    {
        detectorPointer->setPosition (0);
        auto flac = std::make_unique<FlacReader> (detector.release()); // owns it
        if (flac->ok())
        {
            input->flacComments = flac->comments();
            input->flacReader = flac.get();
            input->reader = std::move (flac);
            input->format = "FLAC";
        }
    }

    if (input->reader == nullptr)
    {
        const auto what = describeUnreadable (header);
        // A bad sample rate is reported alone; other failures also list what the tool does read.
        if (what.contains ("unusable sample rate"))
            return juce::Result::fail ("cannot read " + shownName + ": it is a " + what);
        return juce::Result::fail ("cannot read " + shownName + ": "
                                   + (what.isNotEmpty() ? "it is " + what + ", " : juce::String ("it is not an audio file this tool reads; "))
                                   + "this tool reads WAV and AIFF with 8 to 32-bit integer or 32-bit float samples, and FLAC");
    }

    // A reader with no frames fails the open only when the header explains why; an empty data
    // chunk opens as a zero-length input.
    if (input->reader->lengthInSamples <= 0)
        if (const auto why = describeMissingAudio (header, fileSize); why.isNotEmpty())
            return juce::Result::fail ("cannot read " + shownName + ": " + why);

    input->detector = detectorPointer;
    input->lengthIsUnknown = sizesAreUnknown (header);
    input->headerFacts = WavHeaderFacts::of (header);
    // The programme's chunks come from the FLAC comments, from the whole of standard input, or
    // from the path and its header.
    input->programme = input->format == "FLAC" ? ProgrammeChunks::fromVorbisComments (input->flacComments)
                       : path == "-"          ? ProgrammeChunks::fromBytes (input->standardInput.getData(), input->standardInput.getSize())
                                   : ProgrammeChunks::of (path, header);
    input->present = input->findPresentLength();
    result = std::move (input);
    return juce::Result::ok();
}

AudioInput::~AudioInput() = default;

juce::int64 AudioInput::findPresentLength()
{
    // Whether frame k is all there: read it alone and see if the stream came up short. The frames
    // present are a prefix, so a binary search finds the end in a few dozen reads, even when a
    // header claims gigabytes that are not there.
    int sample[2] = {};
    // One frame, at most two channels, into two ints: only whether the read fell short matters.
    int* channelsOut[2] = { sample, sample + 1 };
    auto frameIsThere = [&] (juce::int64 k)
    {
        detector->shortRead = false;
        reader->read (channelsOut, juce::jmin (2, (int) reader->numChannels), k, 1, false);
        // FLAC reads ahead in large pieces: its decoder, not the stream, knows where the audio ends.
        return flacReader != nullptr ? ! flacReader->lastReadFellShort() : ! detector->shortRead;
    };

    const auto promised = reader->lengthInSamples;
    // When the last promised frame is there, the whole file is, and no search is needed.
    if (promised <= 0 || frameIsThere (promised - 1))
        return juce::jmax<juce::int64> (0, promised);

    // E.g. 1000 frames promised with 600 present: middle 500 is there (low 501), 750 is not (high
    // 750), and so on until low = high = 600.
    juce::int64 low = 0, high = promised - 1; // frames [0, low) present; frame high missing
    if (! frameIsThere (0))
        return 0;
    low = 1;
    while (low < high)
    {
        const auto middle = low + (high - low) / 2;
        if (frameIsThere (middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

bool AudioInput::read (juce::AudioBuffer<double>& dest, int destStart, juce::int64 start, int n)
{
    const int channelCount = channels();
    // More than two channels, or a negative count, is refused before any buffer is touched.
    if (channelCount > 2 || n < 0)
        return false;
    // The scratch buffer only grows; channel c lives at c * n.
    if (integerCapacity < n * channelCount)
    {
        integerCapacity = n * channelCount;
        integers.malloc ((size_t) integerCapacity);
    }
    int* pointers[2] = { integers.get(), integers.get() + n };
    // Zeroed first so frames past the present length stay silent: integer 0 and the all-zero float
    // both mean 0.0.
    std::memset (integers.get(), 0, sizeof (int) * (size_t) (n * channelCount));

    // E.g. present 1000, start 990, n 64: 10 frames are read and 54 stay silent; a start past the
    // present length reads nothing at all.
    const auto available = juce::jlimit<juce::int64> (0, n, present - start);
    if (available > 0 && ! reader->read (pointers, channelCount, start, (int) available, false))
        return false;

    // Integers arrive left-justified in 32 bits: k / 2^31 is exact in double for every depth.
    const double scale = 1.0 / 2147483648.0;
    for (int c = 0; c < channelCount; ++c)
    {
        auto* out = dest.getWritePointer (c, destStart);
        const int* in = pointers[c];
        if (isFloat())
            for (int i = 0; i < n; ++i)
                out[i] = (double) reinterpret_cast<const float*> (in)[i];
        else
            for (int i = 0; i < n; ++i)
                out[i] = (double) in[i] * scale;
    }
    return true;
}
