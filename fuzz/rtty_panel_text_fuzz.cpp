// Fuzz target for the RTTY panel's reading of decoded text: the shown text,
// call marking over a growing receive text, the found-calls list and the
// skimmer line. Input: any bytes, read as UTF-8 in pieces whose size the
// first byte chooses. A mark must point at its call in the text, the list
// never holds more than 21 calls, and the skimmer line's runs stay inside it.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contestwindow/ContestRttyPanel.h"

using namespace tvk::contest;

namespace {

void panelCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype step = input.isEmpty() ? 1 : 1 + input.at(0).unicode() % 32;
    QString received;
    FoundCalls list;
    SkimmerLine line;
    const QList<WorkedCall> worked = {{"OK1XYZ", "20m", "RTTY"}, {"W1AW", "40m", "CW"}};
    for (qsizetype i = 0; i < input.size(); i += step) {
        const QString piece = input.mid(i, step);
        received += rttyShownText(piece, RttyTextSource::Decoder);
        received = received.right(kRttyViewMaxChars);
        CallMarkInput in;
        in.text = received;
        in.ownCall = QStringLiteral("DL9ME");
        in.isOwnText = [](qsizetype at) { return at % 7 == 0; };
        in.rate = [&](const QString &call) {
            return rateFoundCall(call, worked, "20m", "RTTY", [](const QString &c) { return c.size() % 2 == 0; });
        };
        const QString upper = received.toUpper();
        for (const CallMark &m : markCalls(in)) {
            panelCheck(m.position >= 0 && upper.mid(m.position, m.call.size()) == m.call);
            panelCheck(m.call.size() >= 3 && m.call != in.ownCall);
            list.insertTop(m.call, m.finding);
        }
        panelCheck(list.entries().size() <= FoundCalls::kMax);
        line.add(piece, [](const QString &w) { return w.contains(QLatin1Char('1')); },
                 [](const QString &t) { return t.size() <= 60; });
        panelCheck(line.text().size() <= 60);
        for (const SkimmerLine::Run &r : line.purple())
            panelCheck(r.start >= 0 && r.length > 0 && r.start + r.length <= line.text().size());
        (void)line.html(Qt::blue, Qt::magenta);
    }
    return 0;
}
