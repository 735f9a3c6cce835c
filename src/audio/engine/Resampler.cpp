#include "audio/engine/Resampler.h"

#include "audio/engine/AFResampling.h"

#include <soxr.h>

namespace tvk::audio {

namespace {

soxr_t makeSoxr(double inRate, double outRate, int channels, unsigned long recipe, unsigned long flags)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const soxr_quality_spec_t q = soxr_quality_spec(recipe, flags);
    const soxr_runtime_spec_t rt = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    soxr_t s = soxr_create(inRate, outRate, unsigned(channels), &error, &io, &q, &rt);
    if (s && error) {
        soxr_delete(s);
        return nullptr;
    }
    return s;
}

} // namespace

std::unique_ptr<Resampler> Resampler::create(double inRate, double outRate, int channels, int qualityIndex)
{
    if (inRate <= 0 || outRate <= 0 || channels < 1 || channels > 64)
        return nullptr;
    soxr_t s = makeSoxr(inRate, outRate, channels, soxrRecipeForQuality(qualityIndex), 0);
    if (!s)
        return nullptr;
    std::unique_ptr<Resampler> r(new Resampler);
    r->m_soxr = s;
    r->m_channels = channels;
    r->m_ratio = inRate / outRate;
    return r;
}

std::unique_ptr<Resampler> Resampler::createVariable(double maxRatio, int channels)
{
    if (maxRatio <= 0 || channels < 1 || channels > 64)
        return nullptr;
    // For the variable form the first rate is the largest ratio it will follow.
    soxr_t s = makeSoxr(maxRatio, 1, channels, SOXR_HQ, SOXR_VR);
    if (!s)
        return nullptr;
    std::unique_ptr<Resampler> r(new Resampler);
    r->m_soxr = s;
    r->m_channels = channels;
    r->m_variable = true;
    r->setRatio(1.0);
    return r;
}

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

bool Resampler::process(const float *const *in, qint64 inFrames, qint64 *inUsed, float *const *out,
                        qint64 outFrames, qint64 *outMade)
{
    size_t idone = 0, odone = 0;
    const soxr_error_t e = soxr_process(m_soxr, in ? static_cast<soxr_in_t>(in) : nullptr, in ? size_t(inFrames) : 0,
                                        &idone, const_cast<soxr_out_t>(static_cast<const void *>(out)), size_t(outFrames), &odone);
    if (inUsed)
        *inUsed = qint64(idone);
    if (outMade)
        *outMade = qint64(odone);
    return e == nullptr;
}

void Resampler::setRatio(double inOverOut)
{
    if (!m_variable)
        return;
    m_ratio = inOverOut;
    soxr_set_io_ratio(m_soxr, inOverOut, 0);
}

void Resampler::clear()
{
    soxr_clear(m_soxr);
    if (m_variable)
        soxr_set_io_ratio(m_soxr, m_ratio, 0);
}

} // namespace tvk::audio
