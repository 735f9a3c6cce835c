// Fuzz target for the exchange texts the Sweepstakes, WAG, WAVKS and USKA
// modules read from imports and peers. Input: UTF-8 text, used whole.
// - Sweepstakes: the normalised exchange has no blank at either end and no
//   two blanks together, normalising it again changes nothing, and the
//   section (the last piece) never holds a blank and ends the text.
// - WAG: the district letter is empty or one capital A–Z; the older dx
//   side's first letter is empty or one ASCII letter.
// - WAVKS: the help grid starts with its heading and ends with a line feed.
// - The canton-style split never gives a part longer than the text.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "contest/engine/ExchangeKit.h"
#include "contest/modules/national29/WagContest.h"
#include "contest/modules/national29/WavksContest.h"
#include "contest/modules/qp30/Contest_ARRL_SS.h"

using namespace tvk::contest;

namespace {

void checkSsExchange(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString normal = Contest_ARRL_SS::normalisedExchange(text);
    checkSsExchange(!normal.startsWith(u' ') && !normal.endsWith(u' '));
    checkSsExchange(!normal.contains(QStringLiteral("  ")));
    checkSsExchange(Contest_ARRL_SS::normalisedExchange(normal) == normal);
    const QString section = Contest_ARRL_SS::lastPiece(text);
    checkSsExchange(!section.contains(u' ') && text.endsWith(section));

    const QString district = wag::districtLetter(text);
    checkSsExchange(district.isEmpty() || (district.size() == 1 && district.at(0) >= u'A' && district.at(0) <= u'Z'));
    const QString letter = wag::firstLetter(text);
    checkSsExchange(letter.isEmpty() || (letter.size() == 1 && letter.at(0).unicode() < 128 && letter.at(0).isLetter()));

    const QString grid = wavks::shireGrid(text);
    checkSsExchange(grid.startsWith(QStringLiteral("VK1 VK2 VK3 VK4 VK5 VK6 VK7 VK8\n\n")) && grid.endsWith(u'\n'));
    checkSsExchange(wavks::shireIsValid(text, text) == (text.size() == 3));

    const engine::SplitSpec canton{.form = engine::SplitForm::Nrrl, .trimWriteBack = true};
    for (bool received : {true, false}) {
        const engine::SplitParts parts = engine::splitExchange(canton, text, received);
        checkSsExchange(parts.p1.size() <= text.size() && parts.p2.size() <= text.size());
    }
    return 0;
}
