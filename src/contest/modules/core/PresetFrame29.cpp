/*
 * Adapts the national rule set to a score claimed as a product, builds its Cabrillo lines and
 * statistics parts, and words the banners for new multipliers. The preset functions work only on
 * their arguments and return or fill in rules. The banner functions at the end query the log
 * store, and newCountryOnBand also changes the QSO it is given.
 */
#include "contest/modules/core/PresetFrame29.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/engine/RatingEngine.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest::presets {

using namespace engine;

ContestRules frame29()
{
    // Whatever national() sets stays in force unless a line below replaces it.
    ContestRules r = national();
    r.cabrilloVersion = QStringLiteral("3.0");
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.score.multipliers = MultForm::Credited;
    r.score.points = PointsForm::P1PlusP2;
    r.score.claim = ClaimForm::Product;
    return r;
}

namespace {

CabField frame29Field(CabSource source, int padTo, int cut = 0)
{
    // A cut of 3 is passed on with 4 and a cut of 6 with 7; no cut passes 0 for both.
    return cabField(source, padTo, cut, cut > 0 ? cut + 1 : 0);
}

CabField frame29NoneMarked(CabSource source, int padTo)
{
    CabField f = cabField(source, padTo);
    f.filler = QStringLiteral("NM");
    // The filler stands in only for an empty exchange, so the line shows "NM" there instead of a
    // gap, and a typed exchange is written as it is.
    f.fillWhen = CabFillWhen::Empty;
    return f;
}

} // namespace

CabrilloSpec frame29Cabrillo(Frame29Layout layout)
{
    CabrilloSpec shape;
    shape.modes = standardCabrilloModes();
    // All layouts begin with these two fields, and each case appends the rest in writing order.
    // The switch has no default, so a layout added to the enum without a case would produce a line
    // of just these two.
    shape.fields = {frame29Field(CabSource::OwnCall, 44), frame29Field(CabSource::RstTx, 48, 3)};
    auto add = [&shape](std::initializer_list<CabField> fields) {
        shape.fields.insert(shape.fields.end(), fields);
    };
    switch (layout) {
    case Frame29Layout::A: {
        CabField sent = frame29Field(CabSource::NumAllTx, 55);
        sent.trailingBlank = true;
        add({sent, frame29Field(CabSource::Callsign, 69), frame29Field(CabSource::RstRx, 73, 3),
             frame29Field(CabSource::NumAllRx, 80), frame29Field(CabSource::Transmitter, 0)});
        break;
    }
    case Frame29Layout::B:
        add({frame29Field(CabSource::NumAllTx, 55, 6), frame29Field(CabSource::Callsign, 69),
             frame29Field(CabSource::RstRx, 73, 3), frame29Field(CabSource::NumAllRx, 80),
             frame29Field(CabSource::Transmitter, 0)});
        break;
    case Frame29Layout::C:
    case Frame29Layout::D:
        add({frame29Field(CabSource::Num1Tx, 53, 6), frame29Field(CabSource::Num2Tx, 60, 6),
             frame29Field(CabSource::Callsign, 74), frame29Field(CabSource::RstRx, 78, 3),
             frame29Field(CabSource::Num1Rx, 83)});
        // C and D agree up to the first received part. C pads the second part to 90 because the
        // transmitter follows, while D ends with it and so gives it no stop.
        if (layout == Frame29Layout::C)
            add({frame29Field(CabSource::Num2Rx, 90), frame29Field(CabSource::Transmitter, 0)});
        else
            add({frame29Field(CabSource::Num2Rx, 0)});
        break;
    case Frame29Layout::E:
        add({frame29NoneMarked(CabSource::Num1Tx, 60), frame29Field(CabSource::Callsign, 74),
             frame29Field(CabSource::RstRx, 78, 3), frame29NoneMarked(CabSource::Num1Rx, 0)});
        break;
    }
    return shape;
}

void frame29Statistics(ContestRules &rules, const std::vector<StatColumnSpec> &columns, const QStringList &bands,
                       const std::vector<StatCell> &rowCells, const std::optional<std::vector<StatCell>> &totalCells)
{
    nationalStatistics(rules, columns, bandRows(bands), rowCells, totalCells);
}

TableSpec frame29Table(const QString &title, QsoColumn column, const QStringList &bands, double divisor)
{
    return TableSpec::perBand(title, column, bands, divisor);
}

StatCell frame29ModeCount(const char *mode)
{
    StatCell c = StatCell::count();
    c.modes = {QString::fromLatin1(mode)};
    return c;
}

} // namespace tvk::contest::presets

namespace tvk::contest::frame29 {

BannerReply neededOnBand(C_LogModel &store, const QString &column, const QString &value, const C_QsoClass &qso,
                         const QString &text)
{
    // Columns and values pair up by position. The answer has three states: held, not held, or no
    // answer at all. Only a definite "not held" gives the green banner, so a lookup without a
    // result never announces a multiplier as new.
    const std::optional<bool> held =
        national::logHolds(store, {column, QStringLiteral("band")}, {value, qso.band});
    if (held && !*held)
        return Banner{text, Colour::Green};
    return std::nullopt;
}

Banner newCountryOnBand(C_LogModel &store, C_QsoClass &qso, bool onBand, const QString &text)
{
    if (!onBand) {
        // Both values are reset before the refusal is returned; otherwise multipliers found
        // earlier would stay on a QSO whose band is refused.
        qso.pm1 = qso.pm2 = engine::noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // Relies on the caller having filled pm1; when it is empty there is nothing to look up and the
    // banner stays blank.
    if (qso.pm1.isEmpty())
        return {};
    // The marker is tested first because QString::arg needs one to replace. With pm1 "DL", "New
    // %1" becomes "New DL", while a text without a marker is used unchanged.
    return national::newUnlessHeld(store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   text.contains(QLatin1String("%1")) ? text.arg(qso.pm1) : text);
}

} // namespace tvk::contest::frame29
