// Fuzz target for the exchange splits and the end-of-edit tidy. Input: any
// bytes, read as UTF-8 text (exchanges come from typing, peers, imports and
// WSJT-X). Every form must answer; the tidy never grows a text and leaves no
// blank at either end (five blanks survive as two, so it is not idempotent),
// and a split never invents text.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

void checkExchange(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString tidy = tidyExchange(text);
    checkExchange(tidyExchange(tidy).size() <= tidy.size());
    checkExchange(!tidy.startsWith(u' ') && !tidy.endsWith(u' '));
    checkExchange(tidy.size() <= text.size());

    for (int f = 0; f <= int(SplitForm::SerialLocatorRest); ++f) {
        for (int words : {2, 3}) {
            SplitSpec shape;
            shape.form = SplitForm(f);
            shape.words = words;
            shape.locatorFromNum2 = true;
            shape.locatorFromNum3 = words == 3;
            shape.zeroPadTo = words;
            for (bool nrrlRx : {false, true}) {
                const SplitParts p = splitExchange(shape, text, nrrlRx);
                checkExchange(p.p1.size() + p.p2.size() + p.p3.size() <= p.whole.size());
                checkExchange(p.locator.isEmpty() || p.locator == p.p2 || p.locator == p.p3);
            }
            C_QsoClass q;
            q.numAllRx = text;
            q.numAllTx = text;
            splitReceived(shape, q);
            splitSent(shape, q);
        }
    }
    // Distance points between any two texts: never negative, never from a broken locator.
    C_QsoClass located;
    located.num2Tx = text.left(6);
    located.num2Rx = text.mid(6, 6);
    const qint64 distance = distanceRulePoints(DistanceRule{.cap = 2000}, located, {});
    checkExchange(distance >= 0 && distance <= 2000);
    checkExchange(distance == 0 || located.num2Rx.size() == 6);

    SentSpec sent;
    sent.counter = SerialCounter::Log;
    sent.pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" ")}, {SentPieceKind::Ets, {}}};
    SentInputs in;
    in.exchangeToSend = text;
    in.highestSerial = integerOfText(text);
    checkExchange(!sentExchange(sent, in).isEmpty());
    return 0;
}
