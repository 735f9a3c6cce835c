#pragma once
// A sample-rate converter over libsoxr for split float channels. Fixed
// ratio for the quality settings; the variable-rate form follows a ratio
// that can change while it runs (the output cards' drift control).
#include <QtGlobal>

#include <memory>

struct soxr;

namespace tvk::audio {

class Resampler {
public:
    // Null when the converter cannot be made.
    static std::unique_ptr<Resampler> create(double inRate, double outRate, int channels, int qualityIndex);
    // Ratio input/output up to maxRatio.
    static std::unique_ptr<Resampler> createVariable(double maxRatio, int channels);
    ~Resampler();

    // Consumes up to inFrames (null input flushes) and writes up to
    // outFrames; answers false on a converter error.
    bool process(const float *const *in, qint64 inFrames, qint64 *inUsed, float *const *out, qint64 outFrames,
                 qint64 *outMade);
    void setRatio(double inOverOut);
    double ratio() const { return m_ratio; }
    int channels() const { return m_channels; }
    void clear();

private:
    Resampler() = default;
    soxr *m_soxr = nullptr;
    int m_channels = 0;
    double m_ratio = 1;
    bool m_variable = false;
};

} // namespace tvk::audio
