/*
 * Runs the Hessen DOK classes on two VHF bands, with points by distance. The split of the received
 * exchange feeds everything else: its first word, num1Rx, goes to the DOK classifier, its last,
 * num2Rx, to the distance rule and the locator check. rules() therefore takes the shared Hessen
 * settings first and then replaces what differs.
 */
#include "contest/modules/national25/Contest_DARC_Hessen_VHF.h"

#include "common/MyCommonFucs.h"
#include "contest/modules/core/PresetNational.h"
#include "contest/modules/core/PresetVhf.h"
#include "contest/modules/national25/Contest_DARC_Hessen.h"

namespace tvk::contest {

using namespace engine;

namespace {

const QStringList &hessenVhfBands()
{
    static const QStringList bands{"2m", "70cm"};
    return bands;
}

bool hessenVhfLocator(const QString &text)
{
    // The length is tested first, so a four-character locator such as JO40 is refused whatever the
    // validity check says of it.
    return text.size() == 6 && common::MyCommonFucs::locatorIsValid(text);
}

} // namespace

Contest_DARC_Hessen_VHF::Contest_DARC_Hessen_VHF(const ModuleContext &ctx) : DokContestModule(ctx, &rules, dokSpec())
{
}

dok::DokTraits Contest_DARC_Hessen_VHF::dokSpec()
{
    dok::DokTraits s;
    s.bands = hessenVhfBands();
    s.classes = Contest_DARC_Hessen::hessenClasses();
    // The classifier must see the DOK alone. Read whole, F12 JO40AB from a German station would
    // miss F## and fall through to * as a special DOK; its first word F12 gives the first
    // multiplier.
    s.field = dok::DokField::Num1Rx;
    // Nothing is flagged on these bands.
    s.flagged = {};
    // logDokPart stays false, so a suggestion from the log brings back the whole earlier exchange,
    // locator included.
    s.suggest = {.nonGerman = QString(""), .fromLog = true};
    return s;
}

ContestRules Contest_DARC_Hessen_VHF::rules(const Settings &)
{
    ContestRules r = presets::national();
    Contest_DARC_Hessen::hessenCommon(r, hessenVhfBands());
    r.caps.allowSpacesRx = r.caps.allowSpacesTx = true;
    r.caps.useGridMap = true;
    // DOK and locator: the first and the last word; the sent text loses its trailing blanks.
    r.exchange.splitRx = SplitSpec{.form = SplitForm::FirstLast, .locatorFromNum2 = true};
    r.exchange.splitTx = SplitSpec{.form = SplitForm::FirstLast, .trimWriteBack = true};
    // Has to follow hessenCommon(), which sets one constant point. The far end is num2Rx, the last
    // word that splitRx delivers.
    r.points = PointRule{.distance = DistanceRule{.from = DistanceRule::From::OwnLocator, .to = DistanceRule::To::Num2Rx}};
    r.ownLocatorAlert = presets::vhfOwnLocatorAlert();
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED"};
    r.cabLists[size_t(CabHeader::Band)] = {"2M", "70CM"};
    CabrilloSpec cab = dok::dokCabrillo();
    cab.frequency.bandTexts = CabBandTexts::Vhf3;
    CabField sentDok = cabField(CabSource::Num1Tx, 53);
    sentDok.trailingBlank = true;
    CabField rxDok = cabField(CabSource::Num1Rx, 83);
    rxDok.trailingBlank = true;
    // Replaces the six fields of dokCabrillo(), because DOK and locator are written as separate
    // fields on both sides.
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), sentDok,
                  cabField(CabSource::Num2Tx, 60),  cabField(CabSource::Callsign, 74),    cabField(CabSource::RstRx, 78, 3, 4),
                  rxDok,                            cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.divergences = {
        {QStringLiteral("S-DOK"),
         QStringLiteral("any exchange that is not a letter and two digits is a special DOK, from any station"),
         QStringLiteral("only a German station's exchange is a special DOK; a DX serial is none")},
        {QStringLiteral("live-key-recount"), QStringLiteral("the points read the split made while the exchange was typed"),
         QStringLiteral("the module splits a working copy before it rates, so a peer's QSO scores its distance")},
        {QStringLiteral("valid-locators"), QStringLiteral("an own locator that is not 6 characters scores every QSO 0 in silence"),
         QStringLiteral("the start warns about it after the class alert; the QSOs still score 0")}};
    return r;
}

Points Contest_DARC_Hessen_VHF::rate(const C_QsoClass &qso) const
{
    // Only an own locator of exactly six characters gives a distance.
    if (!hessenVhfLocator(settings().value(QStringLiteral("MyLocator"))))
        return {0, 0};
    return DokContestModule::rate(qso);
}

bool Contest_DARC_Hessen_VHF::m2IsValidForQso(C_QsoClass &qso)
{
    // The split has to run before num2Rx is read. The call also renews the candidates in qso, yet
    // the answer concerns the locator and not the DOK.
    makePossMultiInfos(qso);
    return hessenVhfLocator(qso.num2Rx);
}

} // namespace tvk::contest
