// Fuzz target for the long exchanges of the North American QSO Party and
// the NA Sprint, and the Vermont QSO Party's FT8/FT4 exchanges taken from
// the locators, as imports and peers hand them in. Input: UTF-8 text; the
// first line is the received exchange, the second the sent one, the third
// the worked station's locator and the fourth the own one; the whole input
// also serves as the state and county lists. Every split answers; the
// received text loses only blanks at its ends; no part after the first
// holds a blank; the three parts of the sprint put together give the text
// again, and a text that does not split stays whole in the first part; a
// location that becomes a candidate is a word of the text; the state
// column takes only a two-character code. In Vermont an exchange is either
// kept or the first four characters of its locator, and the candidates
// have the shapes of a county, a state or a grid.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "contest/engine/ContestResources.h"
#include "contest/framework/ModuleContext.h"
#include "contest/modules/qp30/Contest_NAQP.h"
#include "contest/modules/qp30/Contest_NA_Sprint.h"
#include "contest/modules/qp30/Contest_VTQP.h"

using namespace tvk::contest;

namespace {

void checkQpExchange(bool ok)
{
    if (!ok)
        std::abort();
}

ModuleContext contextWith(const QByteArray &list)
{
    ModuleContext ctx;
    ctx.settings = Settings({{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                             {QStringLiteral("MyContinentX"), QStringLiteral("2")},
                             {QStringLiteral("ExchangeToSend"), QStringLiteral("JOE CT")}},
                            StartParameter{});
    auto files = std::make_shared<engine::InMemoryResources>();
    files->add(QStringLiteral("W51_VE13.txt"), list);
    ctx.resources = files;
    return ctx;
}

ModuleContext vermontContext(const QByteArray &list, const QString &myLocator, bool inState)
{
    ModuleContext ctx;
    ctx.settings = Settings({{QStringLiteral("MyDxccAdif"), QStringLiteral("291")},
                             {QStringLiteral("VT-Station"), inState ? QStringLiteral("1") : QStringLiteral("0")},
                             {QStringLiteral("MyLocator"), myLocator},
                             {QStringLiteral("Power_Multi"), QStringLiteral("1.5")},
                             {QStringLiteral("ExchangeToSend"), QStringLiteral("CHI")}},
                            StartParameter{});
    auto files = std::make_shared<engine::InMemoryResources>();
    files->add(QStringLiteral("W50_VE13.txt"), list);
    files->add(QStringLiteral("VT_Counties.txt"), list);
    ctx.resources = files;
    return ctx;
}

// The exchange after the rewrite: kept, or the locator's square in FT8/FT4.
void checkRewritten(const QString &now, const QString &before, const QString &locator, const QString &mode)
{
    if (now == before)
        return;
    checkQpExchange(Contest_VTQP::isFtMode(mode) && before.size() != 4 && locator.size() >= 4 &&
                    now == locator.left(4));
}

void checkVermont(const ModuleContext &ctx, C_QsoClass q, const QString &received, const QString &sent,
                  const QString &locator, const QString &myLocator)
{
    // Made as the fuzz finds it, without a log (the lists are read by the
    // list of all multipliers only).
    Contest_VTQP vt(ctx);
    q.numAllRx = received;
    q.numAllTx = sent;
    q.locator = locator;
    vt.makeNumTxInfos(q);
    vt.makePossMultiInfos(q);
    checkRewritten(q.numAllRx, received, locator, q.mode);
    checkRewritten(q.numAllTx, sent, myLocator, q.mode);
    checkQpExchange(q.num1Rx == q.numAllRx && q.num1Tx == q.numAllTx);
    checkQpExchange(q.num2Rx.isEmpty() && q.num2Tx.isEmpty());
    checkQpExchange(q.pm1.isEmpty() || (q.pm1.size() == 3 && q.pm1 == q.num1Rx));
    // Outside Vermont the second candidate is only a grid as received, never in CW.
    if (ctx.settings.value(QStringLiteral("VT-Station")) != QLatin1String("1"))
        checkQpExchange(q.pm2.isEmpty() || (q.pm2.size() == 4 && q.pm2 == q.num1Rx && q.mode != QLatin1String("CW")));
    vt.m1IsValidForQso(q);
    C_QsoClass rated = q;
    rated.rowid = 0;  // stored: no dupe look-up
    vt.makePoints(rated);
    checkQpExchange(rated.points1 >= 0 && rated.points1 <= 2 && rated.points2 == 0);
    checkQpExchange(!vt.help_AllMultis_1().value_or(QString()).isNull());
}

bool isWord(const QString &text, const QString &word)
{
    return text.split(u' ').contains(word);
}

void checkRecord(const C_QsoClass &q, const QString &received, bool threeParts)
{
    checkQpExchange(received.contains(q.numAllRx));
    checkQpExchange(!q.numAllRx.startsWith(u' ') && !q.numAllRx.endsWith(u' '));
    const QString &location = threeParts ? q.num3Rx : q.num2Rx;
    for (const QString *part : {&q.num2Rx, &q.num3Rx})
        checkQpExchange(!part->contains(u' '));
    if (!location.isEmpty())
        checkQpExchange(isWord(q.numAllRx, location));
    checkQpExchange(q.num1Rx.size() <= q.numAllRx.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(raw);
    const QStringList lines = text.split(u'\n');
    const QString received = lines.value(0);
    const QString sent = lines.value(1);
    const QString locator = lines.value(2);
    const QString myLocator = lines.value(3);
    const ModuleContext ctx = contextWith(raw);
    const ModuleContext vtOutside = vermontContext(raw, myLocator, false);
    const ModuleContext vtInside = vermontContext(raw, myLocator, true);

    for (const char *call : {"K1ABC", "VE3AA", "KP4AA", "G3AA"}) {
        const qint64 adif = call[0] == 'K' && call[1] == '1' ? 291 : (call[0] == 'V' ? 1 : (call[0] == 'K' ? 202 : 223));
        C_QsoClass q;
        q.callsign = QString::fromLatin1(call);
        q.adif = adif;
        q.dxcc = q.callsign.left(adif == 202 ? 3 : 1);
        q.cnt = adif == 223 ? QStringLiteral("EU") : QStringLiteral("NA");
        q.band = QStringLiteral("20m");
        q.mode = QStringLiteral("CW");
        q.rowid = -1;

        Contest_NAQP naqp(ctx);
        C_QsoClass a = q;
        a.numAllRx = received;
        a.numAllTx = sent;
        naqp.makeNumTxInfos(a);
        naqp.makePossMultiInfos(a);
        checkRecord(a, received, false);
        checkQpExchange(a.state.isEmpty() || a.state.size() == 2);
        checkQpExchange(a.num2Tx.isEmpty() || !a.num2Tx.contains(u' '));
        naqp.m2IsValidForQso(a);
        C_QsoList listed{a};
        naqp.updateStates(listed);
        checkQpExchange(listed.first().state.isEmpty() || listed.first().state.size() == 2);

        Contest_NA_Sprint sprint(ctx);
        C_QsoClass s = q;
        s.numAllRx = received;
        s.numAllTx = sent;
        sprint.makeNumTxInfos(s);
        sprint.makePossMultiInfos(s);
        checkRecord(s, received, true);
        // Three parts put together give the exchange again; otherwise it stays whole.
        if (!s.num3Rx.isEmpty())
            checkQpExchange(s.num1Rx + u' ' + s.num2Rx + u' ' + s.num3Rx == s.numAllRx);
        else
            checkQpExchange(s.num1Rx == s.numAllRx && s.num2Rx.isEmpty());
        sprint.m2IsValidForQso(s);

        for (const char *mode : {"FT8", "FT4", "CW", "FT2"}) {
            C_QsoClass v = q;
            v.mode = QString::fromLatin1(mode);
            v.band = v.mode == QLatin1String("CW") ? QStringLiteral("20m") : QStringLiteral("17m");
            checkVermont(vtOutside, v, received, sent, locator, myLocator);
            checkVermont(vtInside, v, received, sent, locator, myLocator);
        }
    }
    return 0;
}
