/*
 * Reads FLAC as a JUCE AudioFormatReader through libFLAC's stream decoder. Decoder's callbacks
 * pull bytes from the reader's input stream and set the format fields from STREAMINFO and the text
 * map from Vorbis comments. They also copy each decoded frame into the reader's reservoir, one int
 * vector per channel. readSamples() serves requests from that reservoir, decoding the next frame
 * when reading on and seeking otherwise, and returns zeros past the end. When the constructor
 * rejects a file, decoder stays null and every read fails.
 */
#include "FlacReader.h"

#include <FLAC/stream_decoder.h>

// Each static function is a libFLAC callback that receives this Decoder as its client data and
// reaches the reader through owner.
struct FlacReader::Decoder
{
    FLAC__StreamDecoder* flac = FLAC__stream_decoder_new();
    FlacReader* owner = nullptr;
    bool seenInfo = false, failed = false;

    ~Decoder()
    {
        if (flac != nullptr)
            FLAC__stream_decoder_delete (flac);
    }

    static juce::InputStream& in (void* self) { return *static_cast<Decoder*> (self)->owner->input; }

    static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* self)
    {
        const auto got = in (self).read (buffer, (int) *bytes);
        *bytes = (size_t) juce::jmax (0, got);
        // A read of nothing, whether 0 or negative, is reported to libFLAC as end of stream.
        return got > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderSeekStatus seek (const FLAC__StreamDecoder*, FLAC__uint64 offset, void* self)
    {
        return in (self).setPosition ((juce::int64) offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tell (const FLAC__StreamDecoder*, FLAC__uint64* offset, void* self)
    {
        *offset = (FLAC__uint64) in (self).getPosition();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus length (const FLAC__StreamDecoder*, FLAC__uint64* bytes, void* self)
    {
        *bytes = (FLAC__uint64) in (self).getTotalLength();
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eof (const FLAC__StreamDecoder*, void* self) { return in (self).isExhausted(); }

    static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                                                 void* self)
    {
        auto& reader = *static_cast<Decoder*> (self)->owner;
        const auto n = (int) frame->header.blocksize;
        const auto channels = (int) reader.numChannels;
        reader.reservoir.resize ((size_t) channels);
        // Samples arrive right-aligned at the file's bit depth; shifting them to the top of 32
        // bits gives JUCE's left-aligned integer samples, so a 16-bit 1 becomes 65536. The shift
        // is done on uint32 so that negative values shift bit for bit.
        const int shift = 32 - (int) reader.bitsPerSample;
        for (int c = 0; c < channels; ++c)
        {
            auto& channel = reader.reservoir[(size_t) c];
            // Channel vectors only grow, so a short final frame reuses the storage.
            channel.resize ((size_t) juce::jmax (n, (int) channel.size()));
            auto* out = channel.data();
            for (int i = 0; i < n; ++i)
                out[i] = (int) ((juce::uint32) buffer[c][i] << shift);
        }
        reader.reservoirStart = frame->header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER
                                    ? (juce::int64) frame->header.number.sample_number
                                    : (juce::int64) frame->header.number.frame_number * n;
        reader.reservoirSize = n;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self)
    {
        auto& d = *static_cast<Decoder*> (self);
        auto& reader = *d.owner;
        if (block->type == FLAC__METADATA_TYPE_STREAMINFO)
        {
            const auto& info = block->data.stream_info;
            // STREAMINFO leaves total_samples at 0 when the length is unknown.
            reader.sampleRate = info.sample_rate;
            reader.numChannels = info.channels;
            reader.bitsPerSample = info.bits_per_sample;
            reader.lengthInSamples = (juce::int64) info.total_samples;
            d.seenInfo = true;
        }
        else if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
        {
            const auto& comments = block->data.vorbis_comment;
            for (FLAC__uint32 i = 0; i < comments.num_comments; ++i)
            {
                const auto entry = juce::String::fromUTF8 ((const char*) comments.comments[i].entry, (int) comments.comments[i].length);
                // Keys are upper-cased and the value is everything after the first '='. An entry
                // without '=' becomes a key with an empty value, and a repeated key keeps its last
                // value.
                reader.text.set (entry.upToFirstOccurrenceOf ("=", false, false).toUpperCase(), entry.fromFirstOccurrenceOf ("=", false, false));
            }
        }
    }

    static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self) { static_cast<Decoder*> (self)->failed = true; }
};

FlacReader::FlacReader (juce::InputStream* in) : juce::AudioFormatReader (in, "FLAC file")
{
    auto d = std::make_unique<Decoder>();
    d->owner = this;
    if (d->flac == nullptr)
        return;
    // STREAMINFO reaches the metadata callback by default; this adds Vorbis comments.
    FLAC__stream_decoder_set_metadata_respond (d->flac, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (FLAC__stream_decoder_init_stream (d->flac, Decoder::read, Decoder::seek, Decoder::tell, Decoder::length, Decoder::eof,
                                          Decoder::write, Decoder::metadata, Decoder::error, d.get())
        != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return;
    // Only the metadata is decoded here, so the format fields are set before any audio. Outside 1
    // to 8 channels, 4 to 32 bits or a positive rate, the reader is left without a decoder.
    if (! FLAC__stream_decoder_process_until_end_of_metadata (d->flac) || ! d->seenInfo || numChannels < 1 || numChannels > 8
        || bitsPerSample < 4 || bitsPerSample > 32 || sampleRate <= 0)
        return;
    usesFloatingPointData = false;
    // The reader takes ownership only after every check has passed; on any earlier return the
    // unique_ptr deletes the Decoder.
    decoder = d.release();
}

FlacReader::~FlacReader() { delete decoder; }

bool FlacReader::readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples)
{
    if (decoder == nullptr)
        return false;
    fellShort = false;
    while (numSamples > 0)
    {
        // Example: with samples 4096 to 8191 held and a request for 500 from 8000, 192 come from
        // the reservoir. Start then reaches 8192, its end, so the next frame is decoded for the
        // other 308.
        const auto inReservoir = start - reservoirStart;
        if (reservoirSize > 0 && inReservoir >= 0 && inReservoir < reservoirSize)
        {
            const int n = (int) juce::jmin<juce::int64> (numSamples, reservoirSize - inReservoir);
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                {
                    if (c < (int) numChannels)
                        std::memcpy (dest[c] + offset, reservoir[(size_t) c].data() + inReservoir, sizeof (int) * (size_t) n);
                    else
                        std::memset (dest[c] + offset, 0, sizeof (int) * (size_t) n);
                }
            start += n;
            offset += n;
            numSamples -= n;
            continue;
        }
        // The next frame when reading on; a seek otherwise (the decoder then hands over the frame
        // from the sample asked for).
        const bool next = reservoirSize > 0 && start == reservoirStart + reservoirSize;
        const bool decoded = next ? FLAC__stream_decoder_process_single (decoder->flac)
                                  : FLAC__stream_decoder_seek_absolute (decoder->flac, (FLAC__uint64) start);
        // After a failed seek, libFLAC needs a flush before the decoder can be used again.
        if (! decoded && ! next)
            FLAC__stream_decoder_flush (decoder->flac);
        // The frame now held must contain start; if decoding failed or landed elsewhere, the rest
        // of the request is zero.
        if (! decoded || start < reservoirStart || start >= reservoirStart + reservoirSize)
        {
            // Past what the file holds: silence, as the framework's readers give.
            for (int c = 0; c < numDest; ++c)
                if (dest[c] != nullptr)
                    std::memset (dest[c] + offset, 0, sizeof (int) * (size_t) numSamples);
            // An empty reservoir makes the next call seek instead of reading on.
            reservoirSize = 0;
            fellShort = true;
            return true;
        }
    }
    return true;
}
