/*
 * Builds the Sprint's rule set by taking the complete BARTG HF rules and overwriting the
 * identifiers, the exchange and the Cabrillo line. A change to the HF rules therefore reaches this
 * contest too, unless the field is set again here.
 */
#include "contest/modules/digital33/Contest_BARTG_Sprint_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/digital33/Contest_BARTG_HF_RTTY.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_BARTG_Sprint_RTTY::rules(const Settings &s)
{
    ContestRules r = Contest_BARTG_HF_RTTY::rules(s);
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_BARTG_Autosave");
    r.id.adifName = QStringLiteral("BARTG-SPRINT");
    // The score board is optional and is written through here, so the HF rules must already have
    // set one.
    r.scoreBoard->contestName = QStringLiteral("BARTG-SPRINT");
    r.caps.allowSpacesRx = false;
    r.caps.allowSpacesTx = false;
    r.exchange.sent.pieces = {{SentPieceKind::Serial, {}}};
    r.exchange.splitTx.form = SplitForm::Whole;
    r.exchange.splitRx.form = SplitForm::Whole;

    // No reports: the sent serial and a blank from 48, the call from 52, the received serial from 70.
    CabField sent = cabField(CabSource::NumAllTx, 52);
    sent.trailingBlank = true;
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 48), sent, cabField(CabSource::Callsign, 70),
                   cabField(CabSource::NumAllRx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"BARTG-SPRINT"};
    // The copy would otherwise carry the HF contest's own divergence notes into this one.
    r.divergences.clear();
    return r;
}

} // namespace tvk::contest
