/*
 * Varies national() for a further group of contests and supplies their country and department
 * checks. The `presets` functions return or change rules, while the `national27` ones work on the
 * QSO being typed, writing its candidates `pm1` and `pm2`. Log look-ups are passed on to the
 * `national` helpers, so a store error behaves the same way here.
 */
#include "contest/modules/core/PresetNational27.h"

#include <QVariantList>

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules national27()
{
    ContestRules r = national();
    r.numRxRequired = true;
    r.caps.numTxRequired = true;
    r.caps.canExportCabrillo = true;
    // The one setting here that differs from what national() returns; the others restate values it
    // already holds.
    r.caps.supportsShowAllMulti1 = true;
    r.exchange.sent = SentSpec{};
    return r;
}

TableSpec national27Table(const QString &title, QsoColumn column, const QStringList &bands, TableOrder order)
{
    // One share for the entry column and one per band: five bands give a divisor of 6.
    TableSpec t = TableSpec::perBand(title, column, bands, double(bands.size() + 1));
    t.order = order;
    return t;
}

StatCell modeCount(const QString &mode)
{
    StatCell c = StatCell::count();
    c.modes = {mode};
    return c;
}

void national27CabLists(ContestRules &rules, const QStringList &contest)
{
    // Header lists not named here keep what national() gave them, so the rules should start from
    // there.
    rules.cabLists[size_t(CabHeader::Contest)] = contest;
    rules.cabLists[size_t(CabHeader::Operator)] = {QStringLiteral("SINGLE-OP"), QStringLiteral("MULTI-OP"),
                                                   QStringLiteral("CHECKLOG")};
    rules.cabLists[size_t(CabHeader::Mode)] = {QStringLiteral("MIXED"), QStringLiteral("CW"), QStringLiteral("SSB")};
    rules.cabLists[size_t(CabHeader::Band)] = {QStringLiteral("ALL"), QStringLiteral("80M"), QStringLiteral("40M"),
                                               QStringLiteral("20M"), QStringLiteral("15M"), QStringLiteral("10M")};
    rules.cabLists[size_t(CabHeader::Power)] = {QStringLiteral("HIGH"), QStringLiteral("LOW"), QStringLiteral("QRP")};
}

} // namespace tvk::contest::presets

namespace tvk::contest::national27 {

std::optional<bool> held(C_LogModel &store, const QString &column, const QString &value, const QString &band)
{
    // Only a null string means the whole log; an empty but non-null band is still compared with
    // the band column.
    if (band.isNull())
        return national::logHolds(store, {column}, {value});
    return national::logHolds(store, {column, QStringLiteral("band")}, {value, band});
}

Banner newCountryWhileTyping(C_LogModel &store, C_QsoClass &qso, const QStringList &bands)
{
    // Set before the band test, which clears it again off the contest bands. An unresolved call
    // leaves `pm1` as it was.
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    if (!bands.contains(qso.band)) {
        qso.pm1 = qso.pm2 = engine::noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.pm1.isEmpty())
        return {};
    return national::newUnlessHeld(store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

const QList<qint64> &frenchEntities()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const QList<qint64> entities{10,  36,  41,  63,  79,  84,  99,  124, 131, 162, 169, 175,
                                        213, 214, 227, 276, 277, 298, 453, 508, 509, 512, 516};
    return entities;
}

bool isFrench(qint64 adif) { return frenchEntities().contains(adif); }

QString departmentOf(qint64 adif, const QString &received)
{
    if (received.isEmpty())
        return engine::noValue();
    if (adif != 227)
        return received;
    // Numbers are brought to two digits at least, so "5" and "005" both become "05" and count as
    // one department, while "971" stays. Zero and texts with letters go on to the last line, where
    // "2A" is unchanged and a single character gets a leading "0".
    bool allDigits = true;
    for (const QChar c : received)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (allDigits) {
        const qint64 value = engine::integerOfText(received);
        if (value >= 1)
            return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
    }
    return received.size() < 2 ? QStringLiteral("0") + received : received;
}

void cwOrOtherCandidate(C_QsoClass &qso, const QString &value)
{
    // Picks the field to write by mode: CW fills `pm1`, every other mode `pm2`. The other field is
    // not cleared, and an empty value changes neither.
    if (!value.isEmpty())
        (qso.mode == QLatin1String("CW") ? qso.pm1 : qso.pm2) = value;
}

} // namespace tvk::contest::national27
