/*
 * Wraps a libFLAC stream encoder around the writer's output stream. The constructor sets channels,
 * bits, rounded rate, compression level 5 and one Vorbis comment block, then starts the encoder
 * with three callbacks that send its bytes, seeks and position queries to that stream. write()
 * turns the framework's left-justified 32-bit samples into right-justified interleaved ones for
 * the encoder. finish() ends the stream once, and the destructor calls it before deleting the
 * encoder. The encoder is kept only when initialisation succeeds, so a null encoder marks a writer
 * whose write() returns false and whose finish() does nothing.
 */
#include "FlacWriter.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

// Owns the libFLAC encoder and the comment block handed to it, and frees both on destruction. The
// block lives here so it stays valid for as long as the encoder may refer to it.
struct FlacWriter::Encoder
{
    FLAC__StreamEncoder* flac = FLAC__stream_encoder_new();
    FLAC__StreamMetadata* comments = nullptr;
    juce::OutputStream* out = nullptr;

    ~Encoder()
    {
        if (flac != nullptr)
            FLAC__stream_encoder_delete (flac);
        if (comments != nullptr)
            FLAC__metadata_object_delete (comments);
    }

    // `self` is the Encoder given to init_stream. A failed stream write becomes a fatal error,
    // which stops the encoder.
    static FLAC__StreamEncoderWriteStatus write (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t,
                                                 void* self)
    {
        return static_cast<Encoder*> (self)->out->write (buffer, bytes) ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                                                                        : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }

    // Used to return to the start of the stream and complete STREAMINFO, which is why the output
    // must support setPosition.
    static FLAC__StreamEncoderSeekStatus seek (const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self)
    {
        return static_cast<Encoder*> (self)->out->setPosition ((juce::int64) offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                                      : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }

    // Reports success in every case, taking whatever position the stream gives.
    static FLAC__StreamEncoderTellStatus tell (const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self)
    {
        *offset = (FLAC__uint64) static_cast<Encoder*> (self)->out->getPosition();
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
};

FlacWriter::FlacWriter (juce::OutputStream* stream, double rate, int channelCount, int bits, const Comments& text)
    : juce::AudioFormatWriter (stream, "FLAC file", rate, (unsigned int) channelCount, (unsigned int) bits)
{
    // Held by unique_ptr so every early return frees it. `encoder` then stays null and ok() is
    // false.
    auto e = std::make_unique<Encoder>();
    e->out = stream;
    if (e->flac == nullptr)
        return;
    FLAC__stream_encoder_set_channels (e->flac, (uint32_t) channelCount);
    FLAC__stream_encoder_set_bits_per_sample (e->flac, (uint32_t) bits);
    // libFLAC takes a whole number of hertz, so 44100.4 is written as 44100.
    FLAC__stream_encoder_set_sample_rate (e->flac, (uint32_t) juce::roundToInt (rate));
    FLAC__stream_encoder_set_compression_level (e->flac, 5);

    e->comments = FLAC__metadata_object_new (FLAC__METADATA_TYPE_VORBIS_COMMENT);
    for (const auto& [name, value] : text)
    {
        FLAC__StreamMetadata_VorbisComment_Entry entry {};
        // A pair that cannot form an entry is skipped. Appending with copy false hands the entry's
        // storage to the block.
        if (FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair (&entry, name.toRawUTF8(), value.toRawUTF8()))
            FLAC__metadata_object_vorbiscomment_append_comment (e->comments, entry, false); // takes the entry
    }
    FLAC__StreamMetadata* blocks[] = { e->comments };
    FLAC__stream_encoder_set_metadata (e->flac, blocks, 1);

    // The Encoder is released into `encoder` only when initialisation reports OK; otherwise it is
    // destroyed at the end of the constructor.
    if (FLAC__stream_encoder_init_stream (e->flac, Encoder::write, Encoder::seek, Encoder::tell, nullptr, e.get())
        == FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        encoder = e.release();
}

// Runs before the base destructor deletes the output stream, so finish() can still seek and write
// the completed STREAMINFO.
FlacWriter::~FlacWriter()
{
    finish();
    delete encoder;
}

bool FlacWriter::write (const int** samples, int numSamples)
{
    if (encoder == nullptr || finished)
        return false;
    const auto channels = (size_t) numChannels;
    // The buffer is reused across calls, so once it has grown, a block of the same size needs no
    // new allocation.
    interleaved.resize ((size_t) numSamples * channels);
    // For 24 bits the shift is 8: 0x7FFFFF00 becomes 0x7FFFFF. The arithmetic shift keeps negative
    // samples negative.
    const int shift = 32 - (int) bitsPerSample;
    for (size_t c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            interleaved[(size_t) i * channels + c] = samples[c][i] >> shift;
    return FLAC__stream_encoder_process_interleaved (encoder->flac, interleaved.data(), (uint32_t) numSamples);
}

void FlacWriter::finish()
{
    if (encoder == nullptr || finished)
        return;
    // Set before ending the stream, so later write() and finish() calls return at once.
    finished = true;
    FLAC__stream_encoder_finish (encoder->flac); // a failed write shows in the stream's status
    output->flush();
}
