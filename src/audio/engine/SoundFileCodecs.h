#pragma once
// The file libraries behind AFSoundfile: libsndfile for the PCM types and
// everything it reads, FFmpeg for AAC in MPEG-4 (written and read) and the
// compressed types libsndfile does not know.
#include <QString>

#include <memory>

namespace tvk::audio {

class SoundFileCodec {
public:
    static constexpr int kMaxFileChannels = 64;

    virtual ~SoundFileCodec() = default;
    virtual int channels() const = 0;
    virtual double rate() const = 0;
    virtual qint64 frames() const = 0;
    // One buffer per file channel; answers the frames read (0 at the end, <0 on error).
    virtual qint64 read(float *const *planar, qint64 frames) { return -1; }
    virtual bool seek(qint64 frame) { return false; }
    virtual qint64 tell() const = 0;
    // Samples beyond -1 … 1 are clamped before any integer conversion.
    virtual bool write(const float *const *planar, qint64 frames) { return false; }
    // A writer finishes its file here.
    virtual bool finish() { return true; }
    virtual QString codecName() const = 0;
};

enum class SndfileKind { Aiff, Wav, Caf };

std::unique_ptr<SoundFileCodec> openSndfileReader(const QString &path);
std::unique_ptr<SoundFileCodec> openFfmpegReader(const QString &path);
std::unique_ptr<SoundFileCodec> createSndfileWriter(const QString &path, SndfileKind kind, int rate, int channels);
std::unique_ptr<SoundFileCodec> createAacWriter(const QString &path, int rate, int channels);

// Reads from memory by both libraries: the fuzz target's way in.
void readSoundBytesThroughBothReaders(const QByteArray &bytes, int blocks);

} // namespace tvk::audio
