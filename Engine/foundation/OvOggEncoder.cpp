/*
 * Turns interleaved 16-bit samples into an Ogg Vorbis byte stream with libvorbis, and separately
 * generates sine samples in the same interleaved layout. Samples go into the analysis buffer, come
 * out as blocks and then packets, and the Ogg stream gathers the packets into pages that are
 * appended to the output. The header packets have to enter the stream first, and the end mark has
 * to be written before the last flush.
 */
#include "Engine/foundation/OvOggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>

namespace
{
// Copies both parts at once, because a page only points into the stream's own buffers, which later
// calls on the stream may reuse.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}

std::vector<uint8_t> OvEncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate, float quality)
{
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2 || sampleRate <= 0)
        return out;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces out a partly filled page, so the headers end on a page boundary and the
    // audio starts on a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // The division drops an incomplete last frame: 5 stereo samples give 2 frames.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 4096;
    // The exit is at the bottom because a last pass with count 0 is needed: 5000 frames take
    // passes of 4096, 904 and 0. Empty input goes straight to that last pass.
    for (size_t start = 0;; start += kChunk)
    {
        const size_t count = start < frames ? std::min(kChunk, frames - start) : 0;
        if (count > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(start + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));  // 0 marks the end of the stream

        // A chunk may complete no block or several, so everything that is ready is drained before
        // more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Cleared in reverse order of creation, since the block refers to the analysis state and that
    // state to the info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<int16_t> OvSynthesizeTone(float frequency, float seconds, int channels, int sampleRate, float amplitude)
{
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate)));
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (size_t i = 0; i < frames; ++i)
    {
        // Scaling by 32767 keeps both peaks of amplitude 1 within int16_t; amplitude 0.5 peaks at
        // about 16384.
        const auto value = static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(step * static_cast<double>(i))));
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
    }
    return samples;
}
