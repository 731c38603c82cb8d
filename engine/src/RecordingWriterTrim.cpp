/*
 * Shortens a recording to its first seconds without re-encoding. The packets before the cut are
 * copied into a hidden sibling file, which is read back whole and written over the recording. The
 * recording itself is touched only in that last step, so a failed copy leaves it at full length,
 * and the caller is not told.
 */
#include <cmath>

#include "quillaro/engine/Ffmpeg.h"
#include "quillaro/engine/RecordingWriter.h"
#include "quillaro/platform/Files.h"
#include "quillaro/platform/Uuid.h"

namespace quillaro {

namespace {

// Copies the file's packets that start before `seconds` into `to`, the last one shortened to end
// there. False when anything fails.
bool copyStart(const std::filesystem::path& from, const std::filesystem::path& to, double seconds) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, from.c_str(), nullptr, nullptr) < 0) return false;
    ffmpeg::Input input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return false;
    // An unknown length, or a cut at or past the end, counts as failure, so trim leaves the file
    // alone.
    if (input->duration == AV_NOPTS_VALUE || !(seconds < double(input->duration) / AV_TIME_BASE)) return false;

    raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, "ipod", to.c_str()) < 0 || !raw) return false;
    ffmpeg::Output output(raw);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output.get(), nullptr);
        if (!stream || avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) < 0) return false;
        // Zero lets the muxer pick a tag that its own container accepts.
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
    }
    if (avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(output.get(), nullptr) < 0) return false;

    ffmpeg::Packet packet = ffmpeg::makePacket();
    for (;;) {
        const int code = av_read_frame(input.get(), packet.get());
        if (code == AVERROR_EOF) break;
        if (code < 0) return false;
        const AVRational inBase = input->streams[packet->stream_index]->time_base;
        const std::int64_t limit = std::llround(seconds / av_q2d(inBase));
        // Skips instead of stopping: streams are interleaved, so a later packet may still start
        // before the cut.
        if (packet->pts != AV_NOPTS_VALUE && packet->pts >= limit) {
            av_packet_unref(packet.get());
            continue;
        }
        // With a limit of 120000, a packet at 119500 lasting 1024 is shortened to 500.
        if (packet->pts != AV_NOPTS_VALUE && packet->pts + packet->duration > limit)
            packet->duration = limit - packet->pts;
        // Writing the header may have changed the output time base, so it is read here and not
        // assumed equal to inBase.
        av_packet_rescale_ts(packet.get(), inBase, output->streams[packet->stream_index]->time_base);
        if (av_interleaved_write_frame(output.get(), packet.get()) < 0) return false;
    }
    return av_write_trailer(output.get()) >= 0;
}

}  // namespace

void RecordingWriter::trim(const std::filesystem::path& file, double seconds) {
    if (!(seconds > 0)) return;
    const std::filesystem::path cut = file.parent_path() / ("." + Uuid::random().text() + file.extension().string());
    const bool copied = copyStart(file, cut, seconds);
    std::optional<std::string> bytes = copied ? files::read(cut) : std::nullopt;
    std::error_code ignored;
    std::filesystem::remove(cut, ignored);
    if (!bytes) return;
    try {
        // Atomic, with the take's mode and tags carried over.
        files::writeAtomically(file, *bytes);
    } catch (const Error&) {
    }
}

}  // namespace quillaro
