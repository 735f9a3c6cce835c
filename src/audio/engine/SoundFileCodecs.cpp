#include "audio/engine/SoundFileCodecs.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace tvk::audio {

namespace {

constexpr double kLowestFileRate = 1;
constexpr double kHighestFileRate = 1'000'000;

// FFmpeg reports every encoder's statistics otherwise.
void quietFfmpeg()
{
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    Q_UNUSED(once);
}

bool usableFileRate(double rate)
{
    return rate >= kLowestFileRate && rate <= kHighestFileRate;
}

float clampedSample(float s)
{
    // NaN becomes silence, everything else stays within full scale.
    if (!(s == s))
        return 0.0f;
    return std::clamp(s, -1.0f, 1.0f);
}

class SndfileCodec : public SoundFileCodec {
public:
    SndfileCodec(SNDFILE *file, const SF_INFO &info, bool writing) : m_file(file), m_info(info), m_writing(writing) {}
    ~SndfileCodec() override
    {
        if (m_file)
            sf_close(m_file);
    }
    int channels() const override { return std::min(m_info.channels, kMaxFileChannels); }
    double rate() const override { return m_info.samplerate; }
    qint64 frames() const override { return m_writing ? m_position : qint64(m_info.frames); }
    qint64 tell() const override { return m_position; }
    QString codecName() const override { return QStringLiteral("pcm"); }

    qint64 read(float *const *planar, qint64 frames) override
    {
        const int all = m_info.channels;
        const int ch = channels();
        qint64 done = 0;
        while (done < frames) {
            const qint64 n = std::min<qint64>(frames - done, kChunk);
            m_scratch.resize(size_t(n) * size_t(all));
            const sf_count_t got = sf_readf_float(m_file, m_scratch.data(), n);
            if (got <= 0)
                break;
            for (int c = 0; c < ch; ++c) {
                const float *src = m_scratch.data() + c;
                float *dst = planar[c] + done;
                for (sf_count_t i = 0; i < got; ++i, src += all)
                    dst[i] = *src;
            }
            done += got;
            if (got < n)
                break;
        }
        m_position += done;
        return done;
    }

    bool seek(qint64 frame) override
    {
        const sf_count_t at = sf_seek(m_file, frame, SEEK_SET);
        if (at < 0)
            return false;
        m_position = at;
        return true;
    }

    bool write(const float *const *planar, qint64 frames) override
    {
        const int ch = m_info.channels;
        qint64 done = 0;
        while (done < frames) {
            const qint64 n = std::min<qint64>(frames - done, kChunk);
            m_scratch.resize(size_t(n) * size_t(ch));
            float *out = m_scratch.data();
            for (qint64 i = 0; i < n; ++i)
                for (int c = 0; c < ch; ++c)
                    *out++ = clampedSample(planar[c][done + i]);
            if (sf_writef_float(m_file, m_scratch.data(), n) != n)
                return false;
            done += n;
        }
        m_position += done;
        return true;
    }

    bool finish() override
    {
        const int status = m_file ? sf_close(m_file) : 0;
        m_file = nullptr;
        return status == 0;
    }

private:
    static constexpr qint64 kChunk = 4096;
    SNDFILE *m_file;
    SF_INFO m_info;
    bool m_writing;
    qint64 m_position = 0;
    std::vector<float> m_scratch;
};

class FfmpegReader : public SoundFileCodec {
public:
    ~FfmpegReader() override
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
    }

    bool open(const QString &path)
    {
        quietFfmpeg();
        m_path = path;
        m_format = avformat_alloc_context();
        if (!m_format)
            return false;
        // Files only, and only containers of compressed audio: a playlist
        // or a concat list must not make the reader fetch other files or URLs.
        m_format->protocol_whitelist = av_strdup("file");
        m_format->format_whitelist = av_strdup("mov,aac,mp3");
        const QByteArray p = QFile::encodeName(path);
        if (avformat_open_input(&m_format, p.constData(), nullptr, nullptr) < 0) {
            m_format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        const AVCodec *decoder = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        if (m_stream < 0 || !decoder)
            return false;
        AVStream *st = m_format->streams[m_stream];
        m_codec = avcodec_alloc_context3(decoder);
        if (!m_codec || avcodec_parameters_to_context(m_codec, st->codecpar) < 0
            || avcodec_open2(m_codec, decoder, nullptr) < 0)
            return false;
        m_channels = m_codec->ch_layout.nb_channels;
        m_rate = m_codec->sample_rate;
        if (m_channels < 1 || !usableFileRate(m_rate))
            return false;
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            m_frames = av_rescale_q(st->duration, st->time_base, AVRational{1, int(m_rate)});
        else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
            m_frames = av_rescale(m_format->duration, qint64(m_rate), AV_TIME_BASE);
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        return m_frame && m_packet;
    }

    int channels() const override { return std::min(m_channels, kMaxFileChannels); }
    double rate() const override { return m_rate; }
    qint64 frames() const override { return m_frames; }
    qint64 tell() const override { return m_position; }
    QString codecName() const override { return QString::fromLatin1(m_codec->codec->name); }

    qint64 read(float *const *planar, qint64 frames) override
    {
        qint64 done = 0;
        while (done < frames) {
            if (m_pendingOffset >= m_pendingFrames && !decodeNext())
                break;
            const qint64 n = std::min(frames - done, m_pendingFrames - m_pendingOffset);
            const int ch = channels();
            for (int c = 0; c < ch; ++c)
                std::memcpy(planar[c] + done, m_pending[size_t(c)].data() + m_pendingOffset, size_t(n) * sizeof(float));
            m_pendingOffset += n;
            done += n;
        }
        m_position += done;
        return done;
    }

    bool seek(qint64 frame) override
    {
        if (frame < 0)
            return false;
        if (frame < m_position) {
            // Opened again and decoded forward: exact, and the encoder's
            // priming samples are skipped as on the first read.
            if (!reopen())
                return false;
        }
        while (m_position < frame) {
            if (m_pendingOffset >= m_pendingFrames && !decodeNext())
                return m_position == frame;
            const qint64 n = std::min(frame - m_position, m_pendingFrames - m_pendingOffset);
            m_pendingOffset += n;
            m_position += n;
        }
        return true;
    }

private:
    bool reopen()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        m_pendingOffset = m_pendingFrames = 0;
        m_position = 0;
        m_ended = m_draining = false;
        const int channels = m_channels;
        const double rate = m_rate;
        return open(m_path) && m_channels == channels && m_rate == rate;
    }

    bool decodeNext()
    {
        while (!m_ended) {
            const int r = avcodec_receive_frame(m_codec, m_frame);
            if (r == 0) {
                const bool ok = takeFrame();
                av_frame_unref(m_frame);
                if (ok)
                    return true;
                continue;
            }
            if (r == AVERROR_EOF) {
                m_ended = true;
                break;
            }
            if (r != AVERROR(EAGAIN))
                return false;
            if (m_draining) {
                m_ended = true;
                break;
            }
            const int got = av_read_frame(m_format, m_packet);
            if (got < 0) {
                m_draining = true;
                avcodec_send_packet(m_codec, nullptr);
                continue;
            }
            if (m_packet->stream_index == m_stream)
                avcodec_send_packet(m_codec, m_packet); // a broken packet is skipped
            av_packet_unref(m_packet);
        }
        return false;
    }

    bool takeFrame()
    {
        const int n = m_frame->nb_samples;
        const int ch = channels();
        if (n <= 0 || m_frame->ch_layout.nb_channels < ch)
            return false;
        m_pending.resize(size_t(ch));
        for (auto &v : m_pending)
            v.resize(size_t(n));
        const int all = m_frame->ch_layout.nb_channels;
        const auto format = AVSampleFormat(m_frame->format);
        const bool planarData = av_sample_fmt_is_planar(format);
        for (int c = 0; c < ch; ++c) {
            float *dst = m_pending[size_t(c)].data();
            const uint8_t *base = planarData ? m_frame->extended_data[c] : m_frame->extended_data[0];
            const int step = planarData ? 1 : all;
            const int first = planarData ? 0 : c;
            for (int i = 0; i < n; ++i) {
                const int at = first + i * step;
                switch (av_get_packed_sample_fmt(format)) {
                case AV_SAMPLE_FMT_FLT: dst[i] = reinterpret_cast<const float *>(base)[at]; break;
                case AV_SAMPLE_FMT_DBL: dst[i] = float(reinterpret_cast<const double *>(base)[at]); break;
                case AV_SAMPLE_FMT_S16: dst[i] = reinterpret_cast<const int16_t *>(base)[at] / 32768.0f; break;
                case AV_SAMPLE_FMT_S32: dst[i] = float(reinterpret_cast<const int32_t *>(base)[at] / 2147483648.0); break;
                case AV_SAMPLE_FMT_U8: dst[i] = (base[at] - 128) / 128.0f; break;
                default: return false;
                }
            }
        }
        m_pendingFrames = n;
        m_pendingOffset = 0;
        return true;
    }

    QString m_path;
    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_stream = -1;
    int m_channels = 0;
    double m_rate = 0;
    qint64 m_frames = 0;
    qint64 m_position = 0;
    std::vector<std::vector<float>> m_pending;
    qint64 m_pendingFrames = 0, m_pendingOffset = 0;
    bool m_ended = false, m_draining = false;
};

class AacWriter : public SoundFileCodec {
public:
    ~AacWriter() override { release(); }

    bool open(const QString &path, int rate, int channels)
    {
        quietFfmpeg();
        m_rate = rate;
        m_channels = channels;
        const QByteArray p = QFile::encodeName(path);
        if (avformat_alloc_output_context2(&m_format, nullptr, "mp4", p.constData()) < 0 || !m_format)
            return false;
        const AVCodec *encoder = avcodec_find_encoder_by_name("aac");
        if (!encoder)
            return false;
        AVStream *st = avformat_new_stream(m_format, nullptr);
        m_codec = avcodec_alloc_context3(encoder);
        if (!st || !m_codec)
            return false;
        m_codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_codec->sample_rate = rate;
        av_channel_layout_default(&m_codec->ch_layout, channels);
        m_codec->bit_rate = 64000 * channels;
        m_codec->profile = FF_PROFILE_AAC_LOW;
        m_codec->time_base = AVRational{1, rate};
        if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
            m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_codec, encoder, nullptr) < 0)
            return false;
        if (avcodec_parameters_from_context(st->codecpar, m_codec) < 0)
            return false;
        st->time_base = m_codec->time_base;
        if (avio_open(&m_format->pb, p.constData(), AVIO_FLAG_WRITE) < 0)
            return false;
        if (avformat_write_header(m_format, nullptr) < 0)
            return false;
        m_headerWritten = true;
        m_frameSize = m_codec->frame_size > 0 ? m_codec->frame_size : 1024;
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        if (!m_frame || !m_packet)
            return false;
        m_frame->format = m_codec->sample_fmt;
        m_frame->sample_rate = rate;
        m_frame->nb_samples = m_frameSize;
        if (av_channel_layout_copy(&m_frame->ch_layout, &m_codec->ch_layout) < 0 || av_frame_get_buffer(m_frame, 0) < 0)
            return false;
        return true;
    }

    int channels() const override { return m_channels; }
    double rate() const override { return m_rate; }
    qint64 frames() const override { return m_written; }
    qint64 tell() const override { return m_written; }
    QString codecName() const override { return QStringLiteral("aac"); }

    bool write(const float *const *planar, qint64 frames) override
    {
        qint64 done = 0;
        while (done < frames) {
            if (m_fill == 0 && av_frame_make_writable(m_frame) < 0)
                return false;
            const qint64 n = std::min<qint64>(frames - done, m_frameSize - m_fill);
            for (int c = 0; c < m_channels; ++c) {
                float *dst = reinterpret_cast<float *>(m_frame->extended_data[c]) + m_fill;
                for (qint64 i = 0; i < n; ++i)
                    dst[i] = clampedSample(planar[c][done + i]);
            }
            m_fill += int(n);
            done += n;
            m_written += n;
            if (m_fill == m_frameSize && !encodeFrame())
                return false;
        }
        return true;
    }

    bool finish() override
    {
        if (!m_format)
            return true;
        bool ok = m_headerWritten;
        if (ok && m_fill > 0)
            ok = encodeFrame();
        if (ok)
            ok = send(nullptr);
        if (m_headerWritten && av_write_trailer(m_format) < 0)
            ok = false;
        release();
        return ok;
    }

private:
    bool encodeFrame()
    {
        m_frame->nb_samples = m_fill;
        m_frame->pts = m_encoded;
        m_encoded += m_fill;
        m_fill = 0;
        const bool ok = send(m_frame);
        m_frame->nb_samples = m_frameSize;
        return ok;
    }

    bool send(AVFrame *frame)
    {
        if (avcodec_send_frame(m_codec, frame) < 0)
            return false;
        for (;;) {
            const int r = avcodec_receive_packet(m_codec, m_packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            av_packet_rescale_ts(m_packet, m_codec->time_base, m_format->streams[0]->time_base);
            m_packet->stream_index = 0;
            if (av_interleaved_write_frame(m_format, m_packet) < 0)
                return false;
        }
    }

    void release()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        if (m_format) {
            if (m_format->pb)
                avio_closep(&m_format->pb);
            avformat_free_context(m_format);
            m_format = nullptr;
        }
    }

    AVFormatContext *m_format = nullptr;
    AVCodecContext *m_codec = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    bool m_headerWritten = false;
    int m_rate = 0, m_channels = 0, m_frameSize = 1024, m_fill = 0;
    qint64 m_encoded = 0, m_written = 0;
};

} // namespace

std::unique_ptr<SoundFileCodec> openSndfileReader(const QString &path)
{
    SF_INFO info{};
    const QByteArray p = QFile::encodeName(path);
    SNDFILE *file = sf_open(p.constData(), SFM_READ, &info);
    if (!file)
        return nullptr;
    if (info.channels < 1 || !usableFileRate(info.samplerate) || info.frames < 0) {
        sf_close(file);
        return nullptr;
    }
    return std::make_unique<SndfileCodec>(file, info, false);
}

std::unique_ptr<SoundFileCodec> openFfmpegReader(const QString &path)
{
    auto reader = std::make_unique<FfmpegReader>();
    if (!reader->open(path))
        return nullptr;
    return reader;
}

std::unique_ptr<SoundFileCodec> createSndfileWriter(const QString &path, SndfileKind kind, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    switch (kind) {
    case SndfileKind::Aiff: info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG; break;
    case SndfileKind::Wav: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE; break;
    case SndfileKind::Caf: info.format = SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG; break;
    }
    if (channels < 1 || channels > SoundFileCodec::kMaxFileChannels || !sf_format_check(&info))
        return nullptr;
    const QByteArray p = QFile::encodeName(path);
    SNDFILE *file = sf_open(p.constData(), SFM_WRITE, &info);
    if (!file)
        return nullptr;
    return std::make_unique<SndfileCodec>(file, info, true);
}

std::unique_ptr<SoundFileCodec> createAacWriter(const QString &path, int rate, int channels)
{
    auto writer = std::make_unique<AacWriter>();
    if (!writer->open(path, rate, channels))
        return nullptr;
    return writer;
}

void readSoundBytesThroughBothReaders(const QByteArray &bytes, int blocks)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return;
    std::vector<std::vector<float>> buffers(SoundFileCodec::kMaxFileChannels, std::vector<float>(512));
    float *planar[SoundFileCodec::kMaxFileChannels];
    for (int c = 0; c < SoundFileCodec::kMaxFileChannels; ++c)
        planar[c] = buffers[size_t(c)].data();
    for (auto open : {&openSndfileReader, &openFfmpegReader}) {
        std::unique_ptr<SoundFileCodec> reader = open(file.fileName());
        if (!reader)
            continue;
        for (int b = 0; b < blocks; ++b)
            if (reader->read(planar, 512) <= 0)
                break;
        reader->seek(0);
        reader->read(planar, 100);
    }
}

} // namespace tvk::audio
