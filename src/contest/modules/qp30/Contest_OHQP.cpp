/*
 * Reshapes the Contest_MIQP module for the OH party by handing its constructor another rule
 * builder and another parameter set; no scoring method is overridden here. params() starts from
 * the base's parameters and changes what differs, and rules() builds on the result and puts its
 * own Cabrillo line in place. The suggestion for the received exchange is the one behaviour
 * written out as code.
 */
#include "contest/modules/qp30/Contest_OHQP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

Contest_OHQP::Contest_OHQP(const ModuleContext &ctx) : Contest_MIQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_OHQP::params()
{
    // Built once, on the first call, from a copy, so the base's own set stays untouched; a field
    // not named here keeps the base's value.
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_MIQP::params();
        q.area = QStringLiteral("OH");
        q.locationInNum2 = false;
        // Out of state only a county of four characters is a candidate and scores.
        q.countyLengths = {4};
        q.countyMinLength = 0;
        q.counties = ListSpec{.name = QStringLiteral("OH_Counties"), .codeField = ListCodeField::Last,
                              .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE11"), .help = HelpFormat::CodeTwoBlanksName};
        q.dxSuggestion = QStringLiteral("DX");
        return q;
    }();
    return p;
}

ContestRules Contest_OHQP::rules(const Settings &settings)
{
    ContestRules r = rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("OH-QSO-PARTY");
    r.cabLists[size_t(CabHeader::Contest)] = {QStringLiteral("MRRC-OHQP")};

    CabrilloSpec cab;
    cab.frequency.bandTexts = CabBandTexts::SixAndTwo;
    cab.modes = standardCabrilloModes();
    cab.fields = {cabField(CabSource::OwnCall, 43), cabField(CabSource::RstTx, 47), cabField(CabSource::Num1Tx, 61),
                  cabField(CabSource::Callsign, 74), cabField(CabSource::RstRx, 78), cabField(CabSource::Num1Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    return r;
}

std::optional<QString> Contest_OHQP::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // The exchange of the row stored last.
    if (const std::optional<QString> logged = national::firstReceivedInLog(*context().store, qso.callsign, true))
        return logged;
    // Out of state a station without a logged exchange gets no suggestion, so the DX word and
    // cheatSuggestion() serve in-state operators only.
    if (!inState())
        return std::nullopt;
    if (!qsoparty::isWve(qso.adif))
        return partyParams().dxSuggestion;
    return qsoparty::cheatSuggestion(context(), qso);
}

} // namespace tvk::contest
