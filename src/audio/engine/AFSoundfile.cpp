/*
 * Reads and writes sound files as blocks of float channels, with an object's direction chosen when
 * it is made. A reader pulls file blocks from its codec, converts them to the program's rate if
 * the two differ, and spreads the file channels over the caller's buffers through the inverse
 * channel map; a writer sends blocks the opposite way. Opening or creating a file installs the
 * codec, and setupFileProperties() then builds the buffers, converter and map that the transfer
 * methods share. Written data goes to a temporary file, which takes the target's name only when
 * close() succeeds, so a writer must be closed to leave a result.
 */
#include "audio/engine/AFSoundfile.h"

#include "audio/engine/SoundFileCodecs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tvk::audio {

namespace {

// Frames in one block. m_fileSide and m_programSide hold this many per channel, so the clamps to
// it keep transfers inside them.
constexpr int kMaxBlock = 4096;

// A writer's rate: the nearest of the rates the program offers.
float standardRateNear(float rate)
{
    const QList<float> &rates = standardSamplingRates();
    float best = rates.first();
    // Only a strictly nearer rate replaces the best, so a tie keeps the one listed first: with
    // 44100 before 48000, 46050 gives 44100. The list must not be empty.
    for (float r : rates)
        if (std::fabs(r - rate) < std::fabs(best - rate))
            best = r;
    return best;
}

} // namespace

std::unique_ptr<AFSoundfile> AFSoundfile::initAsInput()
{
    return std::unique_ptr<AFSoundfile>(new AFSoundfile(true));
}

std::unique_ptr<AFSoundfile> AFSoundfile::initAsOutput()
{
    return std::unique_ptr<AFSoundfile>(new AFSoundfile(false));
}

AFSoundfile::AFSoundfile(bool isInput) : m_isInput(isInput) {}

AFSoundfile::~AFSoundfile()
{
    // A file still being written is completed and renamed here, but the status is lost; call
    // close() beforehand to learn of a failure.
    close();
}

QStringList AFSoundfile::readableExtensions()
{
    return {QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("caf"),
            QStringLiteral("flac"), QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("mp3"),
            QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("mp4"), QStringLiteral("au")};
}

QString AFSoundfile::extensionForFileType(quint32 type)
{
    switch (type) {
    case kAudioFileAIFFType: return QStringLiteral("aif");
    case kAudioFileWAVEType: return QStringLiteral("wav");
    case kAudioFileCAFType: return QStringLiteral("caf");
    case kAudioFileM4AType: return QStringLiteral("m4a");
    // An unknown type still gets a name for the save panel; it is refused later, in createURL().
    default: return QStringLiteral("audio");
    }
}

std::optional<AFStreamDescription> AFSoundfile::formatForFileType(quint32 type, float rate, int channels)
{
    AFStreamDescription d;
    d.sampleRate = rate;
    d.formatID = kAFFormatLinearPCM;
    d.formatFlags = kAFFormatFlagIsSignedInteger | kAFFormatFlagIsPacked;
    d.framesPerPacket = 1;
    d.bitsPerChannel = 16;
    // A negative count would turn into a huge unsigned one; as 0 it is refused by createURL().
    d.channelsPerFrame = quint32(std::max(channels, 0));
    switch (type) {
    case kAudioFileAIFFType: d.formatFlags |= kAFFormatFlagIsBigEndian; break;
    case kAudioFileWAVEType: break;
    case kAudioFileCAFType:
        // CAF files are 44.1 kHz stereo whatever is asked.
        d.formatFlags |= kAFFormatFlagIsBigEndian;
        d.sampleRate = 44100;
        d.channelsPerFrame = 2;
        break;
    case kAudioFileM4AType:
        d.formatID = kAFFormatMPEG4AAC;
        d.formatFlags = 2; // low complexity
        d.framesPerPacket = 1024;
        // Compressed packets have no fixed sample or frame size, so these stay 0 and the 16-bit
        // arithmetic at the end is skipped.
        d.bitsPerChannel = 0;
        d.channelsPerFrame = 2;
        d.bytesPerFrame = d.bytesPerPacket = 0;
        return d;
    default: return std::nullopt;
    }
    // Two bytes per sample and one frame per packet: stereo gives 4 bytes for both.
    d.bytesPerFrame = d.bytesPerPacket = 2 * d.channelsPerFrame;
    return d;
}

double AFSoundfile::programRate() const
{
    if (!m_codec)
        return 0;
    // A resampling rate under 100 counts as not set; the program then runs at the file's own rate
    // and no converter is made.
    return m_resamplingRate >= 100 ? double(m_resamplingRate) : m_codec->rate();
}

float AFSoundfile::samplingRate() const
{
    return m_codec ? float(m_codec->rate()) : 0.0f;
}

int AFSoundfile::channels() const
{
    return m_codec ? m_codec->channels() : 0;
}

QString AFSoundfile::codecName() const
{
    return m_codec ? m_codec->codecName() : QString();
}

qint32 AFSoundfile::openURL(const QString &path)
{
    if (!m_isInput)
        return kAFSoundfileNotAReader;
    // The previous file goes before the new one is tried, so after a failed open no file is open.
    dropFile();
    std::unique_ptr<SoundFileCodec> codec = openSndfileReader(path);
    // The second reader is tried only for files the first could not open.
    if (!codec)
        codec = openFfmpegReader(path);
    if (!codec)
        return kAFSoundfileUnreadable;
    m_codec = std::move(codec);
    m_url = path;
    m_fileDescriptor = AFStreamDescription{};
    m_fileDescriptor.sampleRate = m_codec->rate();
    m_fileDescriptor.channelsPerFrame = quint32(m_codec->channels());
    m_fileDescriptor.formatID = m_codec->codecName() == QLatin1String("pcm") ? kAFFormatLinearPCM : kAFFormatMPEG4AAC;
    // At least one frame, so a codec that reports no length still gives a duration above zero.
    m_duration = std::max<qint64>(m_codec->frames(), 1);
    const qint32 status = setupFileProperties();
    if (status != 0)
        dropFile();
    return status;
}

qint32 AFSoundfile::open()
{
    if (!m_isInput)
        return kAFSoundfileNotAReader;
    close();
    // Without panels the result is the same as a cancelled choice; a choice with an empty path is
    // reported separately as no file.
    const std::optional<QStringList> chosen = m_panels ? m_panels->openPanel(readableExtensions()) : std::nullopt;
    if (!chosen)
        return kAFSoundfileCancelled;
    if (chosen->isEmpty() || chosen->first().isEmpty())
        return kAFSoundfileNoFile;
    return openURL(chosen->first());
}

// Runs after a codec is installed and again when a setting changes. It starts afresh: frames
// waiting in m_fileSide and the old converter's history are gone afterwards.
qint32 AFSoundfile::setupFileProperties()
{
    if (!m_codec)
        return 0;
    const int f = m_codec->channels();
    const int length = std::clamp(m_bufferLength, 1, kMaxBlock);
    // Full blocks whatever m_bufferLength is, because refills and converter output on the file
    // side use kMaxBlock.
    m_fileSide.assign(size_t(f), std::vector<float>(size_t(kMaxBlock)));
    m_programSide.assign(size_t(f), std::vector<float>(size_t(kMaxBlock)));
    m_fileSideOffset = m_fileSideFill = 0;
    m_fileEnded = false;
    m_converter.reset();
    const double program = programRate();
    // Equal rates need no converter, and the transfer methods then pass frames straight to or from
    // the codec.
    if (std::fabs(program - m_codec->rate()) > 1e-6) {
        // A reader converts from file to program rate, a writer from program to file rate.
        m_converter = m_isInput ? Resampler::create(m_codec->rate(), program, f, resamplingQuality())
                                : Resampler::create(program, m_codec->rate(), f, resamplingQuality());
        if (!m_converter)
            return kAFSoundfileUnsupportedFormat;
    }
    Q_UNUSED(length);
    // The map is built for the file's channel count, since getBuffers() and putBuffers() look up
    // one entry per file channel.
    makeChannelMapForMask(m_channelMask, f);
    return 0;
}

// Fills out with up to the given number of frames at the program's rate. Needs an open codec and
// one pointer per file channel. File frames left over from a block wait in m_fileSide: at 44100 to
// 88200, 1000 frames use about 500 of a 4096 block and later calls take the rest.
qint64 AFSoundfile::readProgramFrames(float *const *out, qint64 frames)
{
    if (!m_converter)
        return m_codec->read(out, frames);
    const int f = m_codec->channels();
    qint64 produced = 0;
    while (produced < frames) {
        // Refilled only when the last block is used up, otherwise unread frames would be
        // overwritten.
        if (m_fileSideOffset >= m_fileSideFill && !m_fileEnded) {
            float *side[SoundFileCodec::kMaxFileChannels];
            for (int c = 0; c < f; ++c)
                side[c] = m_fileSide[size_t(c)].data();
            const qint64 got = m_codec->read(side, kMaxBlock);
            m_fileSideOffset = 0;
            m_fileSideFill = std::max<qint64>(got, 0);
            // Once set, the codec is not read again until cueTo() or setupFileProperties() clears
            // it.
            m_fileEnded = got <= 0;
        }
        const float *in[SoundFileCodec::kMaxFileChannels];
        float *o[SoundFileCodec::kMaxFileChannels];
        for (int c = 0; c < f; ++c) {
            in[c] = m_fileSide[size_t(c)].data() + m_fileSideOffset;
            o[c] = out[c] + produced;
        }
        qint64 took = 0, made = 0;
        // With the file ended and the block used up, null input asks the converter for the frames
        // it still holds; the loop ends when it makes no more.
        const bool flushing = m_fileEnded && m_fileSideOffset >= m_fileSideFill;
        if (!m_converter->process(flushing ? nullptr : in, m_fileSideFill - m_fileSideOffset, &took, o,
                                  frames - produced, &made))
            break;
        m_fileSideOffset += took;
        produced += made;
        if (flushing && made == 0)
            break;
    }
    return produced;
}

qint32 AFSoundfile::getBuffers(float *const *buffers, int n, int m, int *framesRead)
{
    if (framesRead)
        *framesRead = 0;
    if (!m_isInput)
        return kAFSoundfileNotAReader;
    // A request beyond the buffer length is cut, and only the first m frames of each buffer are
    // touched.
    m = std::clamp(m, 0, std::min(m_bufferLength, kMaxBlock));
    n = std::clamp(n, 0, kAFMaxChannels);
    // The buffers are silenced even though an error is returned, so they hold no old samples.
    if (!m_codec) {
        for (int b = 0; b < n; ++b)
            std::fill(buffers[b], buffers[b] + m, 0.0f);
        return kAFSoundfileNoFile;
    }
    const int f = m_codec->channels();
    float *side[SoundFileCodec::kMaxFileChannels];
    for (int c = 0; c < f; ++c)
        side[c] = m_programSide[size_t(c)].data();
    // A negative count from the codec is taken as no frames, which makes the whole block silent.
    const qint64 got = std::max<qint64>(readProgramFrames(side, m), 0);
    // Every caller buffer gets a file channel or silence; the unread end of
    // the block is silence too, never what the buffer held before.
    const int reading = n != f ? m_numberOfMappedChannels : std::min(n, m_numberOfMappedChannels);
    // Marks buffers that got a file channel. A stereo file read into four buffers, with channels
    // mapped to 0 and 1, leaves 2 and 3 unmarked and they are silenced below.
    std::vector<bool> filled(size_t(n), false);
    for (int i = 0; i < f; ++i) {
        const int target = m_inverseChannelMap[i];
        if (target < 0 || target >= n || target >= reading)
            continue;
        // Copied, not mixed: if two file channels map to one buffer, the later one stays.
        std::copy(side[i], side[i] + got, buffers[target]);
        std::fill(buffers[target] + got, buffers[target] + m, 0.0f);
        filled[size_t(target)] = true;
    }
    for (int b = 0; b < n; ++b)
        if (!filled[size_t(b)])
            std::fill(buffers[b], buffers[b] + m, 0.0f);
    // The end of the file is no error: the status is 0 and the count falls below the frames asked
    // for, down to 0.
    if (framesRead)
        *framesRead = int(got);
    return 0;
}

void AFSoundfile::cueTo(float seconds)
{
    if (!m_isInput || !m_codec)
        return;
    // Counted in file frames, not program frames: 2.5 s at 44100 is frame 110250. Negative times
    // go to the start, times past the end to the end.
    const qint64 frame = std::clamp<qint64>(qint64(double(std::max(seconds, 0.0f)) * m_codec->rate()), 0,
                                            std::max<qint64>(m_codec->frames(), 0));
    m_codec->seek(frame);
    // Frames read ahead and the converter's history belong to the old position and would otherwise
    // sound first after the jump.
    m_fileSideOffset = m_fileSideFill = 0;
    m_fileEnded = false;
    if (m_converter)
        m_converter->clear();
}

float AFSoundfile::elapsed() const
{
    if (!m_codec || m_codec->rate() <= 0)
        return 0;
    // This is the codec's position. With a converter it can run ahead of what the caller has
    // received, by up to a block of 4096 frames, about 93 ms at 44100.
    const qint64 at = m_codec->tell();
    return at < 0 ? 0.0f : float(double(at) / m_codec->rate());
}

float AFSoundfile::duration() const
{
    // No open file gives 1 second, not 0; a writer gives the time written so far.
    if (!m_codec)
        return 1.0f;
    if (!m_isInput)
        return elapsed();
    return float(double(m_duration) / m_codec->rate());
}

qint32 AFSoundfile::createURL(const QString &path, quint32 type, const AFStreamDescription &d, bool overWrite)
{
    // A writer's unfinished file is discarded here, not completed; createWithFileType() calls
    // close() first to keep it.
    dropFile();
    const QFileInfo target(path);
    if (target.exists() && !overWrite)
        return kAFSoundfileNotPermitted;
    const int channels = int(d.channelsPerFrame);
    const int rate = int(d.sampleRate);
    if (channels < 1 || channels > SoundFileCodec::kMaxFileChannels || rate < 1)
        return kAFSoundfileUnsupportedFormat;
    // Written beside the target and renamed over it when closed complete.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    // Only the unique name is needed: the codec writes to that path after this object is gone, so
    // the file must outlive it. Removing it is then up to this class.
    temp.setAutoRemove(false);
    if (!temp.open())
        return kAFSoundfileNotPermitted;
    const QString tempPath = temp.fileName();
    temp.close();
    std::unique_ptr<SoundFileCodec> codec;
    // Type and descriptor must agree: M4A takes AAC, the others 16-bit linear PCM. A mismatch
    // leaves codec null.
    if (type == kAudioFileM4AType) {
        if (d.formatID == kAFFormatMPEG4AAC)
            codec = createAacWriter(tempPath, rate, channels);
    } else if (d.formatID == kAFFormatLinearPCM && d.bitsPerChannel == 16) {
        if (type == kAudioFileAIFFType)
            codec = createSndfileWriter(tempPath, SndfileKind::Aiff, rate, channels);
        else if (type == kAudioFileWAVEType)
            codec = createSndfileWriter(tempPath, SndfileKind::Wav, rate, channels);
        else if (type == kAudioFileCAFType)
            codec = createSndfileWriter(tempPath, SndfileKind::Caf, rate, channels);
    }
    if (!codec) {
        // m_writingPath is not set yet, so dropFile() would not remove this file.
        QFile::remove(tempPath);
        const bool knownType = type == kAudioFileM4AType || type == kAudioFileAIFFType || type == kAudioFileWAVEType
                               || type == kAudioFileCAFType;
        return knownType ? kAFSoundfileUnsupportedFormat : kAFSoundfileUnsupportedType;
    }
    m_codec = std::move(codec);
    // From here on dropFile() deletes the temporary file unless close() has renamed it.
    m_writingPath = tempPath;
    m_url = path;
    m_fileDescriptor = d;
    m_written = 0;
    const qint32 status = setupFileProperties();
    if (status != 0)
        dropFile();
    return status;
}

qint32 AFSoundfile::createURL(const QString &path, quint32 type, float samplingRate, int channels, bool overWrite)
{
    const std::optional<AFStreamDescription> d = formatForFileType(type, standardRateNear(samplingRate), channels);
    if (!d)
        return kAFSoundfileNoFormat;
    return createURL(path, type, *d, overWrite);
}

qint32 AFSoundfile::createWithFileType(quint32 type, const AFStreamDescription &descriptor)
{
    if (m_isInput)
        return kAFSoundfileNotAWriter;
    close();
    const std::optional<QString> path =
        m_panels ? m_panels->savePanel(QStringLiteral("soundfile.") + extensionForFileType(type)) : std::nullopt;
    if (!path || path->isEmpty())
        return kAFSoundfileCancelled;
    // A target picked in the panel is replaced without the refusal createURL() gives for existing
    // files.
    return createURL(*path, type, descriptor, true);
}

qint32 AFSoundfile::createWithFileType(quint32 type, float samplingRate, int channels)
{
    const std::optional<AFStreamDescription> d = formatForFileType(type, standardRateNear(samplingRate), channels);
    if (!d)
        return kAFSoundfileNoFormat;
    return createWithFileType(type, *d);
}

bool AFSoundfile::writeProgramFrames(const float *const *in, qint64 frames)
{
    if (!m_converter)
        return m_codec->write(in, frames);
    const int f = m_codec->channels();
    qint64 used = 0;
    // The converter's output may exceed one block: 4096 frames from 8000 to 48000 become about
    // 24576, so they leave in several rounds through m_fileSide.
    while (used < frames) {
        const float *src[SoundFileCodec::kMaxFileChannels];
        float *dst[SoundFileCodec::kMaxFileChannels];
        for (int c = 0; c < f; ++c) {
            src[c] = in[c] + used;
            dst[c] = m_fileSide[size_t(c)].data();
        }
        qint64 took = 0, made = 0;
        if (!m_converter->process(src, frames - used, &took, dst, kMaxBlock, &made))
            return false;
        if (made > 0 && !m_codec->write(dst, made))
            return false;
        used += took;
        // No progress on either side; without this the loop would never end.
        if (took == 0 && made == 0)
            break;
    }
    return true;
}

// The converter holds back some frames; close() calls this before finishing the codec, or the end
// of the sound would be missing.
bool AFSoundfile::flushWriterConverter()
{
    if (!m_converter || !m_codec)
        return true;
    const int f = m_codec->channels();
    float *dst[SoundFileCodec::kMaxFileChannels];
    for (int c = 0; c < f; ++c)
        dst[c] = m_fileSide[size_t(c)].data();
    // Bounds the tail to 64 blocks, so a converter that keeps producing cannot hang close().
    for (int guard = 0; guard < 64; ++guard) {
        qint64 made = 0;
        if (!m_converter->process(nullptr, 0, nullptr, dst, kMaxBlock, &made))
            return false;
        if (made == 0)
            return true;
        if (!m_codec->write(dst, made))
            return false;
    }
    return true;
}

qint32 AFSoundfile::putBuffers(const float *const *buffers, int n, int m)
{
    if (m_isInput)
        return kAFSoundfileNotAWriter;
    if (!m_codec)
        return kAFSoundfileNoFile;
    // At most 4096 frames are taken per call; a caller with more must split them.
    m = std::clamp(m, 0, kMaxBlock);
    const int f = m_codec->channels();
    const int k = std::min(m_numberOfMappedChannels, std::max(n, 0));
    const float *src[SoundFileCodec::kMaxFileChannels];
    for (int i = 0; i < f; ++i) {
        // With as many usable buffers as file channels they go across in order and the map is not
        // consulted. Otherwise the map picks: for one buffer and a stereo file, k is 1, so a file
        // channel with entry 0 gets the buffer and one with -1 or 1 gets silence.
        int from = k == f ? i : m_inverseChannelMap[i];
        if (from < 0 || from >= k)
            from = -1;
        if (from >= 0) {
            src[i] = buffers[from];
        } else {
            std::fill(m_programSide[size_t(i)].begin(), m_programSide[size_t(i)].begin() + m, 0.0f);
            src[i] = m_programSide[size_t(i)].data();
        }
    }
    if (!writeProgramFrames(src, m))
        return kAFSoundfileWriteFailed;
    // Counts program frames, before any rate conversion.
    m_written += m;
    return 0;
}

void AFSoundfile::dropFile()
{
    m_codec.reset();
    m_converter.reset();
    // Set only while a written file is incomplete, so a reader's file or a finished one is not
    // deleted.
    if (!m_writingPath.isEmpty())
        QFile::remove(m_writingPath);
    m_writingPath.clear();
    m_url.clear();
}

qint32 AFSoundfile::close()
{
    qint32 status = 0;
    if (m_codec && !m_isInput) {
        // The order matters: the converter's tail has to be written before the codec finishes the
        // file, and a failed flush skips the finish.
        const bool ok = flushWriterConverter() && m_codec->finish();
        m_codec.reset();
        const QByteArray from = QFile::encodeName(m_writingPath);
        const QByteArray to = QFile::encodeName(m_url);
        // If finishing or renaming fails, m_writingPath stays set, so dropFile() removes the
        // temporary file and an existing target keeps its old content.
        if (ok && std::rename(from.constData(), to.constData()) == 0)
            m_writingPath.clear();
        else
            status = kAFSoundfileWriteFailed;
    }
    dropFile();
    m_duration = 0;
    return status;
}

void AFSoundfile::setSamplingRate(float rate)
{
    if (m_isInput)
        return;
    m_requestedRate = rate;
    if (m_codec)
        setupFileProperties();
}

void AFSoundfile::setChannels(int channels)
{
    if (m_isInput)
        return;
    m_requestedChannels = channels;
    if (m_codec)
        setupFileProperties();
}

void AFSoundfile::setBufferLength(int samples)
{
    // Limits what getBuffers() delivers per call; putBuffers() is bound by kMaxBlock alone.
    m_bufferLength = std::clamp(samples, 1, kMaxBlock);
    if (m_codec)
        setupFileProperties();
}

void AFSoundfile::setResamplingRate(float rate)
{
    AFResampling::setResamplingRate(rate);
    if (m_codec)
        setupFileProperties();
}

void AFSoundfile::setChannelMask(quint32 mask)
{
    AFResampling::setChannelMask(mask);
    // Only the map is rebuilt, so waiting frames and the converter's history survive a mask
    // change. With no file open, the next setupFileProperties() builds the map.
    if (m_codec)
        makeChannelMapForMask(mask, m_codec->channels());
}

} // namespace tvk::audio
