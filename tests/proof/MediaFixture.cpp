/*
 * Builds the media that tests read back: short MPEG-4 movies encoded through FFmpeg, JPEGs with an
 * optional orientation tag, and two-colour images. A movie's frame number is painted into its
 * luma, and frameIndexOf inverts that mapping from a decoded grey. The movie writer carries one ok
 * flag through setup, header, frames, flush and trailer, so a failure skips the later steps but
 * still reaches the shared cleanup.
 */
#include "MediaFixture.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
}

namespace fixture {

// Frame 3 has luma 44, which decodes to grey 33; that maps back to 44.3, and (44.3 - 20) / 8
// rounds to 3. Black gives -0.5, which lround takes to -1, so it matches no frame.
int frameIndexOf(int value) {
    const double y = value * 219.0 / 255.0 + 16.0;  // full-range grey back to video luma
    return int(std::lround((y - 20.0) / 8.0));
}

bool writeMovie(const QString &path, int width, int height, int frames, int fps, int rotation) {
    const QByteArray file = QFile::encodeName(path);
    AVFormatContext *out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mp4", file.constData()) < 0)
        return false;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    AVStream *stream = avformat_new_stream(out, nullptr);
    AVCodecContext *enc = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    bool ok = codec && stream && enc && frame && packet;
    if (ok) {
        enc->width = width;
        enc->height = height;
        enc->pix_fmt = AV_PIX_FMT_YUV420P;
        enc->time_base = AVRational{1, fps};
        enc->framerate = AVRational{fps, 1};
        // Without B-frames, packets leave the encoder in presentation order.
        enc->gop_size = 5;
        enc->max_b_frames = 0;
        // Fixed quantiser 2, given in lambda units, instead of a bitrate target, to keep levels
        // only 8 apart distinguishable.
        enc->flags |= AV_CODEC_FLAG_QSCALE;
        enc->global_quality = FF_QP2LAMBDA * 2;
        // Must be set before avcodec_open2, which then puts the codec headers in extradata for the
        // container.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(enc, codec, nullptr) >= 0
             && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
        stream->time_base = enc->time_base;
    }
    if (ok && rotation != 0) {
        // The stream owns this memory, and it must be filled before the header is written.
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        ok = matrix != nullptr;
        if (ok) {
            // Written out as a camera writes it (a phone held upright: a = 0, b = 1, c = -1,
            // d = 0 for a quarter turn clockwise), in 16.16 fixed point.
            const double r = rotation * M_PI / 180.0;
            const auto fixed = [](double v) { return int32_t(std::lround(v * 65536.0)); };
            std::memset(matrix, 0, 9 * sizeof(int32_t));
            matrix[0] = fixed(std::cos(r));
            matrix[1] = fixed(std::sin(r));
            matrix[3] = fixed(-std::sin(r));
            matrix[4] = fixed(std::cos(r));
            // The last element is 2.30 fixed point, so this is 1.0.
            matrix[8] = 1 << 30;
        }
    }
    ok = ok && avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE) >= 0
         && avformat_write_header(out, nullptr) >= 0;

    // Sends one frame, or null to flush, then writes every packet that is ready. EAGAIN means the
    // encoder wants more input; EOF ends a flush.
    auto drain = [&](AVFrame *f) {
        if (avcodec_send_frame(enc, f) < 0)
            return false;
        for (;;) {
            const int rc = avcodec_receive_packet(enc, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return false;
            if (packet->duration <= 0)
                packet->duration = 1;  // one frame, so the movie lasts frames / fps
            // avformat_write_header may have replaced the stream's time base, so timestamps
            // counted in frames need converting.
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(out, packet) < 0)
                return false;
        }
    };
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < frames; ++i) {
        // The encoder may still hold a reference to the previous picture's buffer.
        ok = av_frame_make_writable(frame) >= 0;
        // Rows are filled singly because linesize can exceed the width.
        for (int y = 0; ok && y < height; ++y)
            std::memset(frame->data[0] + y * frame->linesize[0], y < height / 2 ? level(i) : 16, size_t(width));
        // Chroma planes are half size in both directions; 128 is neutral, leaving pure grey.
        for (int y = 0; ok && y < height / 2; ++y) {
            std::memset(frame->data[1] + y * frame->linesize[1], 128, size_t(width / 2));
            std::memset(frame->data[2] + y * frame->linesize[2], 128, size_t(width / 2));
        }
        frame->pts = i;
        ok = ok && drain(frame);
    }
    // The flush must precede the trailer, which completes the file's index.
    ok = ok && drain(nullptr) && av_write_trailer(out) >= 0;

    if (out && out->pb)
        avio_closep(&out->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avformat_free_context(out);
    return ok;
}

bool writeJpeg(const QString &path, const QImage &image, int orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(image))
        return false;
    if (orientation > 0) {
        // APP1 "Exif": a big-endian TIFF header and one IFD with the orientation tag (0x0112).
        QByteArray exif = QByteArray::fromHex("FFE10022" "457869660000" "4D4D002A00000008"
                                              "0001" "011200030000000100000000" "00000000");
        // The offset is 29: marker and length, "Exif" identifier, TIFF header, entry count, then
        // tag, type and count.
        exif[4 + 6 + 8 + 2 + 8 + 1] = char(orientation);  // low byte of the SHORT value
        jpeg.insert(2, exif);  // right after the start-of-image marker
    }
    QFile f(path);
    // Comparing sizes turns a short write into failure.
    return f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size();
}

QImage halves(int w, int h, QColor left, QColor right) {
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h, left);
    // The right half takes the odd column: width 5 splits into 2 and 3, leaving no pixel
    // uninitialised.
    p.fillRect(w / 2, 0, w - w / 2, h, right);
    return image;
}

}  // namespace fixture
