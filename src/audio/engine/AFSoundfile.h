#pragma once
// One sound file, read or written for its whole life, in the program's own
// form: 32-bit float, one buffer per channel, at the file's rate or at a
// chosen resampling rate. AIFF, WAV and CAF are 16-bit PCM; m4a is AAC-LC.
// A written file appears under its name only when it is closed complete.
#include "audio/engine/AFDevice.h"
#include "audio/engine/AFResampling.h"
#include "audio/engine/Resampler.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tvk::audio {

class SoundFileCodec;

// File type codes.
enum AFFileType : quint32 {
    kAudioFileAIFFType = 0x41494646, // 'AIFF'
    kAudioFileWAVEType = 0x57415645, // 'WAVE'
    kAudioFileCAFType = 0x63616666,  // 'caff'
    kAudioFileM4AType = 0x6d346166,  // 'm4af'
};
constexpr quint32 kAFFormatMPEG4AAC = 0x61616320; // 'aac '
constexpr quint32 kAFFormatFlagIsBigEndian = 2;
constexpr quint32 kAFFormatFlagIsSignedInteger = 4;
constexpr quint32 kAFFormatFlagIsPacked = 8;

// Status codes: 0 success, the sound file's own, and the file service's.
enum AFSoundfileStatus : qint32 {
    kAFSoundfileNotAReader = -400,
    kAFSoundfileNotAWriter = -401,
    kAFSoundfileCancelled = -402,
    kAFSoundfileNoFile = -403,
    kAFSoundfileNoFormat = -404,
    kAFSoundfileUnreadable = 0x6474613f,       // 'dta?'
    kAFSoundfileUnsupportedFormat = 0x666d743f, // 'fmt?'
    kAFSoundfileUnsupportedType = 0x7479703f,  // 'typ?'
    kAFSoundfileNotPermitted = 0x70726d3f,     // 'prm?'
    kAFSoundfileWriteFailed = 0x7768743f,      // 'wht?'
};

// The open and save panels come from the window side of the program.
class AFFilePanels {
public:
    virtual ~AFFilePanels() = default;
    // nullopt: cancelled; an empty list: nothing chosen.
    virtual std::optional<QStringList> openPanel(const QStringList &extensions) = 0;
    virtual std::optional<QString> savePanel(const QString &proposedName) = 0;
};

class AFSoundfile : public AFResampling {
public:
    static std::unique_ptr<AFSoundfile> initAsInput();
    static std::unique_ptr<AFSoundfile> initAsOutput();
    ~AFSoundfile() override;

    bool isInput() const { return m_isInput; }
    void setFilePanels(std::shared_ptr<AFFilePanels> panels) { m_panels = std::move(panels); }
    // What the readers know by extension (for the open panel).
    static QStringList readableExtensions();
    static QString extensionForFileType(quint32 type);
    static std::optional<AFStreamDescription> formatForFileType(quint32 type, float rate, int channels);

    qint32 openURL(const QString &path);
    qint32 open();
    // Answers a status; framesRead (optional) gets what the file gave. At
    // the end the rest of every buffer is silence.
    qint32 getBuffers(float *const *buffers, int numberOfBuffers, int samples, int *framesRead = nullptr);
    void cueTo(float seconds);
    float elapsed() const;
    float duration() const;
    qint64 durationFrames() const { return m_duration; }

    qint32 createURL(const QString &path, quint32 type, const AFStreamDescription &descriptor, bool overWrite);
    qint32 createURL(const QString &path, quint32 type, float samplingRate, int channels, bool overWrite);
    qint32 createWithFileType(quint32 type, const AFStreamDescription &descriptor);
    qint32 createWithFileType(quint32 type, float samplingRate, int channels);
    qint32 createAIFFWithSamplingRate(float rate) { return createWithFileType(kAudioFileAIFFType, rate, 2); }
    qint32 createWAVWithSamplingRate(float rate) { return createWithFileType(kAudioFileWAVEType, rate, 2); }
    qint32 createCAFWithSamplingRate(float rate) { return createWithFileType(kAudioFileCAFType, rate, 2); }
    qint32 createAACWithSamplingRate(float rate) { return createWithFileType(kAudioFileM4AType, rate, 2); }
    qint32 putBuffers(const float *const *buffers, int numberOfBuffers, int samples);

    // A writer's file is finished and put in place here.
    qint32 close();
    QString url() const { return m_url; }
    float samplingRate() const;
    int channels() const;
    void setSamplingRate(float rate);
    void setChannels(int channels);
    int bufferLength() const { return m_bufferLength; }
    void setBufferLength(int samples);
    void setResamplingRate(float rate) override;
    void setChannelMask(quint32 mask) override;
    int resamplingQuality() const override { return 3; }
    const AFStreamDescription &fileDescriptor() const { return m_fileDescriptor; }
    QString codecName() const;

private:
    explicit AFSoundfile(bool isInput);
    qint32 setupFileProperties();
    qint64 readProgramFrames(float *const *out, qint64 frames);
    bool writeProgramFrames(const float *const *in, qint64 frames);
    bool flushWriterConverter();
    double programRate() const;
    void dropFile();

    bool m_isInput;
    QString m_url;
    QString m_writingPath; // a writer's file until it is closed
    std::unique_ptr<SoundFileCodec> m_codec;
    AFStreamDescription m_fileDescriptor;
    int m_bufferLength = 512;
    qint64 m_duration = 1;
    float m_requestedRate = 44100;
    int m_requestedChannels = 2;
    std::shared_ptr<AFFilePanels> m_panels;
    std::unique_ptr<Resampler> m_converter;
    std::vector<std::vector<float>> m_fileSide, m_programSide;
    qint64 m_fileSideOffset = 0, m_fileSideFill = 0;
    bool m_fileEnded = false;
    qint64 m_written = 0;
};

} // namespace tvk::audio
