// 27 00 waveform frames of any length, sequence and count, fed to every
// model's assembler.
#include <cmath>
#include <cstdint>

#include "rig/scope/IcomScopeWaveform.h"

using namespace tvk::rig::scope;

namespace {

// A frame need not finish a sweep or carry a header, so either part may be absent and is then not
// checked.
void check(const ScopeFrameResult &r, ScopeRadio radio)
{
    if (r.sweep) {
        const ScopeRadioShape &s = shapeOf(radio);
        // A sweep may be all zeros, so the zero count may reach the number of values but not pass
        // it.
        if (r.sweep->values.size() != s.handedOver || r.sweep->zeros < 0 || r.sweep->zeros > s.handedOver)
            __builtin_trap();
        // The test is negated so that NaN, which fails both comparisons, traps too.
        for (double v : r.sweep->values)
            if (!(v >= 0.0 && v <= 255.0 / s.divisor))
                __builtin_trap();
    }
    if (r.header && !(std::isfinite(r.header->start) && std::isfinite(r.header->end)))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input is a run of frames, each led by its length byte.
    IcomScopeAssembler assemblers[] = {IcomScopeAssembler(ScopeRadio::IC9700), IcomScopeAssembler(ScopeRadio::IC705),
                                       IcomScopeAssembler(ScopeRadio::IC7300), IcomScopeAssembler(ScopeRadio::IC7610)};
    size_t i = 0;
    while (i < size) {
        // A length byte of 0xFF takes all the rest. With 02 27 00 FF 27 00 05 the first frame gets
        // two bytes and the second the last three.
        const size_t len = data[i] == 0xFF ? size - i - 1 : data[i];
        ++i;
        // A length past the end is cut to what is left. A zero length gives an empty frame, but
        // its length byte was consumed, so the loop still ends.
        const size_t take = len < size - i ? len : size - i;
        QByteArray frame(reinterpret_cast<const char *>(data + i), qsizetype(take));
        i += take;
        // Shorter frames go on unchanged, so the assemblers meet them too.
        if (frame.size() >= 2) {
            frame[0] = char(0x27);
            frame[1] = char(0x00);
        }
        for (auto &a : assemblers)
            check(a.addFrame(frame), a.radio());
    }
    return 0;
}
