// The FFmpeg side of proof/VideoFrames.h, built as a module of its own so that FFmpeg and
// its codec libraries are only loaded when a proof first holds a video.
#include "proof/videoframes/VideoFramesModule.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <QFile>
#include <QTransform>
#include <cmath>
#include <memory>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

namespace {

// Only real movie containers from the local file system: a playlist or concat file in
// disguise must not make the demuxer read other files or the network.
constexpr const char *allowedFormats = "mov,matroska,avi,mpeg,mpegts,flv,asf,ogg,ivf,m4v";

// The FFmpeg free functions used here take the address of the pointer and null it; the deleter
// passes its own copy, which unique_ptr no longer needs.
struct FormatCloser {
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecFreer {
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ScalePtr = std::unique_ptr<SwsContext, ScaleFreer>;

// The log level is shared by the whole process, so it is set once, even when several worker
// threads open movies together.
void quietLogs() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

// Gives an open demuxer with its streams already probed, or null. Both duration() and the Decoder
// start here, so the format and protocol limits cover every movie that is read.
FormatPtr open(const QString &path) {
    quietLogs();
    if (path.isEmpty() || !QFile::exists(path))
        return nullptr;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedFormats, 0);
    AVFormatContext *raw = nullptr;
    // Without the "file:" prefix, a name such as "a:b.mp4" could be taken for an address with the
    // protocol "a".
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    // On failure FFmpeg frees the context itself, so `raw` needs no closing. The dictionary does
    // need freeing in either case, as entries that were not consumed stay in it.
    const int rc = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0)
        return nullptr;
    FormatPtr format(raw);
    // Some containers carry no full header; this reads ahead to fill in codec parameters and
    // durations.
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return nullptr;
    return format;
}

// The container's length comes first, counted in AV_TIME_BASE units: 12500000 gives 12.5 s. The
// stream's own length is the fallback, in its time base: 1125000 at 1/90000 also gives 12.5 s.
// With neither, the result is 0.
double durationOf(const AVFormatContext &format, const AVStream *stream) {
    double seconds = 0;
    if (format.duration != AV_NOPTS_VALUE && format.duration > 0)
        seconds = double(format.duration) / AV_TIME_BASE;
    else if (stream && stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

// Clockwise turn (0, 90, 180, 270) that shows the frames upright.
int turnOf(const AVStream &stream) {
    // The display matrix is nine 32-bit integers, so shorter side data is not read as one.
    size_t size = 0;
    const uint8_t *data = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return 0;
    // FFmpeg gives NaN for a matrix that cannot be inverted; such a stream is shown unturned.
    const double counterClockwise = av_display_rotation_get(reinterpret_cast<const int32_t *>(data));
    if (!std::isfinite(counterClockwise))
        return 0;
    // The sign flips because FFmpeg counts counter-clockwise. An angle of -90 becomes 90; an angle
    // of 90 becomes -90 and then 270. Rounding snaps a slightly skewed matrix to the nearest
    // quarter turn.
    int turn = int(std::lround(-counterClockwise / 90.0)) * 90 % 360;
    return turn < 0 ? turn + 360 : turn;
}

// One open movie with its decoder, reused for several positions. frameAt() may be called only
// after openFor() returned true, since it uses the pointers unchecked.
class Decoder {
public:
    bool openFor(const QString &path) {
        format = open(path);
        if (!format)
            return false;
        const AVCodec *codec = nullptr;
        index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0 || !codec)
            return false;
        stream = format->streams[index];
        codecContext.reset(avcodec_alloc_context3(codec));
        // The demuxer only describes the stream; the decoder needs these parameters, which include
        // codec setup data, before it is opened.
        if (!codecContext || avcodec_parameters_to_context(codecContext.get(), stream->codecpar) < 0)
            return false;
        if (avcodec_open2(codecContext.get(), codec, nullptr) < 0)
            return false;
        packet.reset(av_packet_alloc());
        frame.reset(av_frame_alloc());
        return packet && frame;
    }

    // The frame shown at `seconds` from the start: the last one whose time is not after it,
    // or the first one decoded when all are after it.
    FramePtr frameAt(double seconds) {
        const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        // Stream times may not begin at 0, so the start is added. With a time base of 1/90000 and
        // a start of 9000, 2.5 s becomes 225000 + 9000 = 234000.
        const int64_t target = start + int64_t(std::llround(seconds / av_q2d(stream->time_base)));
        // Decoding has to begin at a key frame, so the seek goes back to one at or before the
        // target, and the loop below decodes forward from there. If that seek fails, the start of
        // the stream is tried.
        if (av_seek_frame(format.get(), index, target, AVSEEK_FLAG_BACKWARD) < 0
            && av_seek_frame(format.get(), index, start, AVSEEK_FLAG_BACKWARD) < 0)
            return nullptr;
        // Drops frames left from the previous position and ends an earlier drain; otherwise the
        // next call could get old frames or an immediate end of stream.
        avcodec_flush_buffers(codecContext.get());

        FramePtr shown;
        bool draining = false;
        for (;;) {
            const int got = avcodec_receive_frame(codecContext.get(), frame.get());
            if (got == 0) {
                const int64_t pts = frame->best_effort_timestamp;
                // With a target of 1000 and frames at 900, 940, 980 and 1020, the first three
                // replace each other in `shown`, and 1020 ends the search with 980. The first
                // frame is kept whatever its time, and a frame without a time counts as not yet
                // past the target.
                if (!shown || pts == AV_NOPTS_VALUE || pts <= target) {
                    // The clone is a new reference to the same picture data, so `frame` can be
                    // emptied and reused for the next one.
                    shown.reset(av_frame_clone(frame.get()));
                    av_frame_unref(frame.get());
                    if (pts != AV_NOPTS_VALUE && pts >= target)
                        return shown;
                    continue;
                }
                av_frame_unref(frame.get());
                return shown;  // the next frame is later than the target
            }
            // The target lies at or beyond the last frame, as with a fraction of 1.0, so the last
            // one decoded is the answer; null if there was none.
            if (got == AVERROR_EOF)
                return shown;
            if (got != AVERROR(EAGAIN))
                return shown;
            // Nothing more can be fed after the end of the file, so a decoder that still asks for
            // input must not keep the loop running.
            if (draining)
                return shown;
            // Feed the decoder the next packet of the stream.
            for (;;) {
                const int read = av_read_frame(format.get(), packet.get());
                if (read < 0) {
                    // An empty packet tells the decoder that input is over, so it hands out the
                    // frames it held back for reordering.
                    avcodec_send_packet(codecContext.get(), nullptr);
                    draining = true;
                    break;
                }
                if (packet->stream_index != index) {
                    av_packet_unref(packet.get());
                    continue;
                }
                const int sent = avcodec_send_packet(codecContext.get(), packet.get());
                av_packet_unref(packet.get());
                if (sent < 0 && sent != AVERROR(EAGAIN))
                    continue;  // a damaged packet: try the next one
                break;
            }
        }
    }

    FormatPtr format;
    CodecPtr codecContext;
    PacketPtr packet;
    FramePtr frame;
    // Borrowed from `format`, which must outlive its use.
    AVStream *stream = nullptr;
    int index = -1;
};

// Scales first and turns afterwards, so `w` and `h` are the size before the turn, while the limit
// applies to the upright picture.
QImage toImage(const AVFrame &frame, int turn, QSize maxSize) {
    if (frame.width <= 0 || frame.height <= 0)
        return {};
    // Shape as shown: non-square pixels widen or narrow the picture.
    double shownWidth = frame.width;
    const AVRational sar = frame.sample_aspect_ratio;
    // A 1440 x 1080 frame with 4:3 pixels is shown 1920 wide.
    if (sar.num > 0 && sar.den > 0)
        shownWidth *= av_q2d(sar);
    const double shownHeight = frame.height;
    const bool sideways = turn == 90 || turn == 270;
    const double uprightW = sideways ? shownHeight : shownWidth;
    const double uprightH = sideways ? shownWidth : shownHeight;
    // A 1920 x 1080 frame turned by 90 within 400 x 400 is 1080 x 1920 upright, so k = min(0.370,
    // 0.208, 1) = 0.208. It is scaled to 400 x 225 and turned to 225 x 400. The 1.0 prevents
    // enlarging, and the lower bound of 1 keeps a very thin picture from losing a side.
    const double k = std::min({double(maxSize.width()) / uprightW, double(maxSize.height()) / uprightH, 1.0});
    const int w = std::max(1, int(std::lround(shownWidth * k)));
    const int h = std::max(1, int(std::lround(shownHeight * k)));

    ScalePtr scaler(sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), w, h,
                                   AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    // RGB32 pixels lie in memory as blue, green, red and a filler byte on little-endian machines,
    // which matches BGRA, so the scaler writes straight into the image.
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) <= 0)
        return {};
    if (turn != 0)
        image = image.transformed(QTransform().rotate(turn));
    return image;
}

}  // namespace

class FfmpegFrames : public QObject, public proof::VideoFramesModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.VideoFramesModule/1")
    Q_INTERFACES(proof::VideoFramesModule)

public:
    double duration(const QString &path) override {
        const FormatPtr format = open(path);
        if (!format)
            return 0;
        // No decoder is asked for, so a movie whose codec is unsupported can still report its
        // length. Without a video stream the container's length alone counts.
        const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        return durationOf(*format, index >= 0 ? format->streams[index] : nullptr);
    }

    QList<QImage> frames(const QString &path, const QList<double> &fractions, QSize maxSize) override {
        QList<QImage> out;
        Decoder decoder;
        if (!decoder.openFor(path) || maxSize.isEmpty())
            return out;
        const double length = durationOf(*decoder.format, decoder.stream);
        const int turn = turnOf(*decoder.stream);
        // An unknown length is 0, which makes each fraction ask for the start. Failed positions
        // are skipped, so a result's index need not match that of its fraction.
        for (double p : fractions) {
            const FramePtr frame = decoder.frameAt(length * p);
            if (!frame)
                continue;
            QImage image = toImage(*frame, turn, maxSize);
            if (!image.isNull())
                out.append(std::move(image));
        }
        return out;
    }
};

#include "FfmpegFrames.moc"
