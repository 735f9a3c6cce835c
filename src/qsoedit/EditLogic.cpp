/*
 * Holds the logic of editing one stored QSO, without any widgets: free helpers build the lists and
 * parse the typed values, and a model keeps the state of the edit. Loading a record fills the
 * model's texts, entity, satellite and county state. Each change then updates that state and sets
 * "touched" flags, and the costlier follow-ups wait for the end of editing. Saving turns the state
 * back into a record in which untouched derived values keep what was stored. If the logbook's copy
 * has changed meanwhile, a field table carries only the edited fields onto it before it is written
 * and Club Log is told.
 */
#include "qsoedit/EditLogic.h"

#include <functional>
#include <vector>

#include "logbook/QsoChecks.h"

#include <QLocale>

#include <cstdlib>

#include "common/BandPlanDefaults.h"
#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "logbook/DateTVK.h"
#include "logbook/LogModel.h"
#include "platform/UserDefaults.h"
#include "qsoedit/QsoUpdates.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

using common::MyCommonFucs;

namespace EditLists {

// Only modes stored with the value 1 are listed; other values leave a mode out. QVariantMap
// iterates by key, so the list comes out sorted by mode name.
QStringList usedOpModes()
{
    QStringList modes;
    const QVariantMap used = platform::UserDefaults::standard().dictionaryForKey(QStringLiteral("UsedOpModes"));
    for (auto it = used.constBegin(); it != used.constEnd(); ++it)
        if (it.value().toLongLong() == 1)
            modes.append(it.key());
    return modes;
}

// The first four places are fixed: 0 is no satellite, 2 an unknown one, and the empty texts at 1
// and 3 keep the real satellites starting at 4. setQsoToEdit and editedQso work with these
// numbers, so an entry added in front must be followed there.
QStringList satelliteTitles(const QList<logbook::SatelliteInfo> &satellites)
{
    QStringList t = {QStringLiteral("No Satellite"), QString(), QStringLiteral("Unknown Satellite"), QString()};
    for (const auto &s : satellites)
        t.append(s.shortName + QStringLiteral(", ") + s.longName);
    return t;
}

QStringList satelliteModes()
{
    return {QStringLiteral("HV"), QStringLiteral("HU"), QStringLiteral("VU"), QStringLiteral("VL"), QStringLiteral("VS"),
            QStringLiteral("UV"), QStringLiteral("UL"), QStringLiteral("US"), QStringLiteral("SX")};
}

// The empty entry after the ninth band shifts the rest: band 9 sits at list index 8, the gap at 9
// and band 10 at index 10. A list index therefore can't be turned into a band number by adding one
// throughout.
QStringList satelliteRxBands()
{
    QStringList b;
    for (int i = 1; i <= 19; ++i) {
        b.append(MyCommonFucs::xBand2mBand(i));
        if (i == 9)
            b.append(QString());
    }
    return b;
}

QStringList continents()
{
    QStringList c;
    for (int i = 1; i <= 7; ++i)
        c.append(MyCommonFucs::xCont2Cont(i));
    return c;
}

// Expects the number without its sign. A record's negative adif, which marks an invalid operation,
// would match no case and give an empty key, and stateMenu answers an empty key with an empty
// menu.
QString provinceListKey(qint64 adif)
{
    switch (adif) {
    case 110: return QStringLiteral("KH6");
    case 6: return QStringLiteral("KL7");
    case 291: return QStringLiteral("K");
    case 21: return QStringLiteral("EA6");
    case 29: return QStringLiteral("EA8");
    case 32: return QStringLiteral("EA9");
    case 281: return QStringLiteral("EA");
    case 225: return QStringLiteral("IS");
    case 248: return QStringLiteral("I");
    case 339: return QStringLiteral("JA");
    default: return {};
    }
}

// Cuts at the first " - ", spaces included, so a hyphen inside a code survives: "CA - California"
// gives "CA", and a title without the separator comes back whole.
QString titleHead(const QString &title)
{
    const qsizetype i = title.indexOf(QStringLiteral(" - "));
    return i < 0 ? title : title.left(i);
}

// The match is exact and case-sensitive. SSB gives 59; everything not in the list, such as CW or
// FT8, gives 599.
QString defaultReport(const QString &mode)
{
    static const QStringList phone = {QStringLiteral("SSB"), QStringLiteral("LSB"), QStringLiteral("USB"),
                                      QStringLiteral("FM"), QStringLiteral("AM")};
    return phone.contains(mode) ? QStringLiteral("59") : QStringLiteral("599");
}

// Rounds to one decimal, so 14074.56 is shown as 14074.6 in the user's notation. The text is thus
// not an exact copy of the stored number, which is why editedQso reads it back only after a
// change.
QString formatQrg(double kHz) { return QLocale().toString(kHz, 'f', 1); }

// The user's locale is tried first, then the C locale, so under a German locale both "14074,5" and
// "14074.5" are understood. Unreadable text gives 0.0; a caller who must tell that from a typed
// zero passes `ok`, which may be null.
double parseQrg(const QString &text, bool *ok)
{
    bool good = false;
    double v = QLocale().toDouble(text.trimmed(), &good);
    if (!good)
        v = QLocale::c().toDouble(text.trimmed(), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// An empty locator is allowed. Anything else is checked in its normalized form, the same form
// editedQso stores, so the check and the saved value agree.
bool locatorAcceptable(const QString &locator)
{
    return locator.isEmpty() || MyCommonFucs::locatorIsValid8(MyCommonFucs::normalizedLocator(locator));
}

// Undoes the "short, long" titles of satelliteTitles: "AO-7, AMSAT-OSCAR 7" gives "AO-7". "Unknown
// Satellite" has no comma and is returned unchanged.
QString satelliteName(const QString &title)
{
    const qsizetype comma = title.indexOf(QLatin1Char(','));
    return comma < 0 ? title : title.left(comma);
}

// Appends to both lists without clearing them, so they must come in empty. Field number n then
// stands at index n - 1, which textChanged counts on.
void userFields(logbook::LogModel &log, QStringList *labels, QList<bool> *isVucc)
{
    for (int n = 1; n <= 4; ++n) {
        labels->append(log.getUserFieldNameForNumber(n));
        // Index 17 of the user-field targets is VUCC_GRIDS, which Club Log holds.
        isVucc->append(log.getUserFieldAdifIdxForNumber(n) == 17);
    }
}

QStringList stateMenu(reference::DXCCModel &dx, qint64 adif)
{
    const QString key = provinceListKey(adif);
    return key.isEmpty() ? QStringList() : dx.getProvincesForDxcc(key);
}

QStringList countyList(reference::DXCCModel &dx, qint64 adif, const QString &state, bool *offered)
{
    *offered = false;
    // For these entities the county list depends on the state, so none is offered until the state
    // has exactly two characters. `offered` tells "no list here" apart from a list that happens to
    // be empty.
    if ((adif == 6 || adif == 110 || adif == 291) && state.size() == 2) {
        *offered = true;
        return dx.getAllCountiesForState(state);
    }
    // Here the state is handed on as it is, and the list counts as offered whatever its length.
    if (adif == 339 || adif == 177 || adif == 192) {
        *offered = true;
        return dx.getAllJccCountiesForState_2(state);
    }
    return {};
}

QrgEdit endQrgEditing(common::MyFunctions &fucs, const QString &text)
{
    QrgEdit e;
    e.kHz = parseQrg(text, &e.ok);
    e.band = fucs.qrg2mBand(e.kHz);
    e.text = e.ok ? formatQrg(e.kHz) : QStringLiteral("????");
    return e;
}

} // namespace EditLists

// Satellite titles and user-field labels are read once here; a model that already exists does not
// follow later changes to them.
QsoEditModel::QsoEditModel(logbook::LogModel &log, reference::DXCCModel &dx, common::MyFunctions &fucs,
                           const QList<logbook::SatelliteInfo> &satellites)
    : m_log(log), m_dx(dx), m_fucs(fucs), m_satTitles(EditLists::satelliteTitles(satellites))
{
    EditLists::userFields(m_log, &m_userLabels, &m_userIsVucc);
}

// Two copies are kept: m_qso is the base editedQso builds on, m_old the reference that tells what
// has changed.
void QsoEditModel::setQsoToEdit(const QsoClass &q)
{
    m_qso = q;
    m_old = q;
    m_opValid = q.opIsValid;
    m_text = {
        {EditField::Callsign, q.callsign}, {EditField::Frequency, EditLists::formatQrg(q.qrg)},
        {EditField::Mode, q.mode},         {EditField::RstTx, q.rsttx},
        {EditField::RstRx, q.rstrx},       {EditField::Name, q.name},
        {EditField::Qth, q.qth},           {EditField::State, q.state},
        {EditField::Locator, q.locator},   {EditField::Iota, q.iota},
        {EditField::Manager, q.manager},   {EditField::Qsl, q.qsl},
        {EditField::Lotw, q.lotwqsl},      {EditField::Eqsl, q.eqsl},
        {EditField::Cq, q.cq},             {EditField::Itu, q.itu},
        {EditField::Power, q.power},       {EditField::Note, q.note},
        {EditField::SatMode, q.satMode},   {EditField::User1, q.user_1},
        {EditField::User2, q.user_2},      {EditField::User3, q.user_3},
        {EditField::User4, q.user_4},
    };
    m_date = q.dateTime;
    m_band = q.band;
    // The sign of adif only carries the validity of the operation, so the country is looked up by
    // the absolute number: -291 finds the same entity as 291.
    m_cntry = m_dx.adifToCountry(std::llabs(q.adif));
    // The record's own continent replaces the entity's default, since it may have been chosen by
    // hand.
    m_cntry.cnt = q.cnt;
    m_entityTouched = m_callTouched = m_qrgTouched = false;
    m_qrgWarning = m_callWarning = false;
    // Both lists are worked out from m_cntry, the state text and the stored county, so they must
    // be filled after these have been set above.
    fillStateMenu();
    fillCountyPopup();
    m_satIndex = 0;
    m_satRxBand.clear();
    if (q.satName.size() >= 2) {
        // A stored name counts as unknown until the list proves otherwise. The comma in the
        // comparison makes the whole short name match, so "AO-7" does not pick "AO-73, ...".
        m_satIndex = 2;  // "Unknown Satellite"
        for (int i = 4; i < m_satTitles.size(); ++i)
            if (m_satTitles[i].startsWith(q.satName + QStringLiteral(", "))) {
                m_satIndex = i;
                break;
            }
        m_satRxBand = q.satRxBand;
    }
    m_satTouched = false;
    m_dxccCredit = q.credits.contains(QStringLiteral("DXCC"));
    m_iotaCredit = q.iotaCredits.contains(QStringLiteral("IOTA"));
    m_creditsTouched = false;
    m_qsoChangedForClublog = m_qslChangedForClublog = false;
}

// Runs on each change of the text, so only the callsign and the mode have immediate effects on
// other fields. The flags sort changes for Club Log into those of the QSO itself and those of its
// confirmation; a field in neither group, such as the name, sets no flag.
void QsoEditModel::textChanged(EditField f, const QString &text)
{
    m_text[f] = text;
    switch (f) {
    case EditField::Callsign:
        m_callTouched = true;
        m_qsoChangedForClublog = true;
        callsignChanged();
        break;
    case EditField::Frequency:
        m_qrgTouched = true;
        m_qsoChangedForClublog = true;
        break;
    case EditField::Mode:
        m_qsoChangedForClublog = true;
        setRST();
        break;
    case EditField::Locator:
    case EditField::Note: m_qsoChangedForClublog = true; break;
    case EditField::Qsl:
    case EditField::Lotw: m_qslChangedForClublog = true; break;
    case EditField::User1:
    case EditField::User2:
    case EditField::User3:
    case EditField::User4: {
        // Relies on User1 to User4 being consecutive in EditField: User3 gives 2, the index of the
        // third user field in m_userIsVucc. An index beyond the list reads as false.
        const int n = int(f) - int(EditField::User1);
        if (m_userIsVucc.value(n))
            m_qsoChangedForClublog = true;
        break;
    }
    default: break;
    }
}

// Does the work that needs the finished value. Double quotes become single ones in any field
// before the value is used further.
void QsoEditModel::textDidEndEditing(EditField f)
{
    QString &t = m_text[f];
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    switch (f) {
    case EditField::Callsign:
        // A full IOTA reference such as "EU-005" has six characters. A shorter or empty one from
        // the entity leaves the typed reference alone.
        if (m_cntry.iota.size() >= 6)
            m_text[EditField::Iota] = m_cntry.iota;
        fillStateMenu();
        fillCountyPopup();
        checkForValidOps();
        break;
    case EditField::Frequency: {
        const EditLists::QrgEdit e = EditLists::endQrgEditing(m_fucs, t);
        m_band = e.band;
        m_qrgWarning = m_band == QLatin1String("??");
        t = e.text;
        break;
    }
    case EditField::State:
        // A US state is its two capitals, as the logging window writes it ("Al" is AL).
        if ((m_cntry.adif == 6 || m_cntry.adif == 110 || m_cntry.adif == 291) && t.size() == 2)
            t = t.toUpper();
        // Must follow the change to capitals, because the county list is looked up with the state
        // text as it now stands.
        fillCountyPopup();
        break;
    default: break;
    }
}

QString QsoEditModel::frequencyNote() const
{
    if (!m_qrgWarning)
        return QString();
    return common::outsideBandPlanNote(EditLists::parseQrg(m_text.value(EditField::Frequency)), m_band);
}

// Only the locator can hold the focus back; the other fields are let go whatever they contain.
bool QsoEditModel::textShouldEndEditing(EditField f) const
{
    if (f != EditField::Locator)
        return true;
    return EditLists::locatorAcceptable(m_text.value(EditField::Locator));
}

// An operation can be valid on one day and not on another, so a new date repeats the check made at
// the end of callsign editing.
void QsoEditModel::pickerDateChanged(const QDateTime &date)
{
    m_date = date;
    m_qsoChangedForClublog = true;
    checkForValidOps();
}

QString QsoEditModel::dxccLabel() const { return m_cntry.dxcc + QStringLiteral(", ") + m_cntry.cntry; }

// The choice lives in m_cntry, so a later callsign change that resolves the entity anew replaces
// it.
void QsoEditModel::popContinentChanged(const QString &continent)
{
    m_cntry.cnt = continent;
    m_entityTouched = true;
}

void QsoEditModel::menuStateAction(const QString &title)
{
    m_text[EditField::State] = EditLists::titleHead(title);
    fillCountyPopup();
}

void QsoEditModel::popSatNameChanged(int index)
{
    // A combo box reports -1 when nothing is selected; that is treated as no satellite, which also
    // drops mode and receive band.
    m_satIndex = index < 0 ? 0 : index;
    m_satTouched = true;
    if (m_satIndex == 0) {
        m_text[EditField::SatMode].clear();
        m_satRxBand.clear();
    }
}

void QsoEditModel::popSatRxBandChanged(const QString &band)
{
    m_satRxBand = band;
    m_satTouched = true;
    m_qsoChangedForClublog = true;
}

void QsoEditModel::checkDxccCreditChanged(bool on)
{
    m_dxccCredit = on;
    m_creditsTouched = true;
    m_qslChangedForClublog = true;
}

// Follows the callsign while it is typed. Below two characters the previous entity stays. A call
// that resolves overwrites both zones, even ones typed by hand; one that does not (adif 0) leaves
// the zones and raises the warning.
void QsoEditModel::callsignChanged()
{
    const QString call = m_text.value(EditField::Callsign);
    m_callWarning = false;
    if (call.size() < 2)
        return;
    m_cntry = m_dx.getDXCC(call, m_date);
    m_entityTouched = true;
    if (m_cntry.adif != 0) {
        m_text[EditField::Cq] = QString::number(m_cntry.cq);
        m_text[EditField::Itu] = QString::number(m_cntry.itu);
    } else {
        m_callWarning = true;
    }
}

// The validity found here ends up as the sign of adif in editedQso, which is why the entity counts
// as touched even when the call itself is unchanged.
void QsoEditModel::checkForValidOps()
{
    m_opValid = m_dx.checkIfOperationIsValid(m_text.value(EditField::Callsign), m_date, &m_cntry);
    m_entityTouched = true;
}

void QsoEditModel::fillStateMenu() { m_stateMenu = EditLists::stateMenu(m_dx, m_cntry.adif); }

// Starts over from the county of the loaded record, so an earlier pick is forgotten whenever the
// state or entity is refreshed. m_countyShown says whether the pop-up can represent that county:
// true if it is empty or found in the list. When it stays false, index 0 only means "not found",
// and editedQso must not take it for a cleared county.
void QsoEditModel::fillCountyPopup()
{
    m_countyVisible = false;
    m_countyItems.clear();
    m_countyIndex = 0;
    m_countyPicked = false;
    const QString county = m_qso.county;
    m_countyShown = county.isEmpty();
    const qint64 adif = m_cntry.adif;
    if (adif == 0)
        return;
    m_countyItems = EditLists::countyList(m_dx, adif, m_text.value(EditField::State), &m_countyVisible);
    if (!m_countyVisible)
        return;
    if (adif == 6 || adif == 110 || adif == 291) {
        const qsizetype i = m_countyItems.indexOf(county);
        m_countyIndex = i < 0 ? 0 : int(i);
        m_countyShown = m_countyShown || i >= 0;
    } else {
        // JCC/JCG titles read "number - name".
        for (int i = 0; i < m_countyItems.size() && !county.isEmpty(); ++i)
            if (m_countyItems[i].startsWith(county + QStringLiteral(" - "))) {
                m_countyIndex = i;
                m_countyShown = true;
                break;
            }
    }
}

void QsoEditModel::setRST()
{
    // A new mode brings its own reports: a CW 579 means nothing in SSB.
    const QString rst = EditLists::defaultReport(m_text.value(EditField::Mode));
    m_text[EditField::RstTx] = rst;
    m_text[EditField::RstRx] = rst;
}

// Builds the result on a copy of the loaded record, so members without a field here pass through
// unchanged. It changes nothing in the model and can be called repeatedly.
QsoClass QsoEditModel::editedQso() const
{
    QsoClass q = m_qso;
    auto t = [&](EditField f) { return m_text.value(f); };
    const QString sqlDt = logbook::sqlDateTime(m_date);
    // The date is held in four forms that must change together. They are left alone when the
    // picker's date is invalid or gives the same SQL text as before.
    if (m_date.isValid() && sqlDt != m_old.sqlDateTime) {
        q.dateTime = m_date;
        q.sqlDateTime = sqlDt;
        q.dateString = logbook::myUsedDateString(m_date);
        q.timeString = logbook::timeHHmm(m_date);
    }
    q.callsign = t(EditField::Callsign);
    if (m_callTouched && q.callsign != m_old.callsign)
        q.prefix = MyCommonFucs::getPrefix(q.callsign);
    // Reading back an untouched text would store the rounded display value, turning 14074.56 into
    // 14074.6.
    if (m_qrgTouched) {
        q.qrg = EditLists::parseQrg(t(EditField::Frequency));
        q.qrgString = EditLists::formatQrg(q.qrg);
    }
    q.band = m_band;
    q.mode = t(EditField::Mode);
    q.rsttx = t(EditField::RstTx);
    q.rstrx = t(EditField::RstRx);
    q.name = t(EditField::Name);
    q.qth = t(EditField::Qth);
    q.state = t(EditField::State);
    q.locator = common::MyCommonFucs::normalizedLocator(t(EditField::Locator));
    q.iota = t(EditField::Iota);
    q.manager = t(EditField::Manager);
    q.note = t(EditField::Note);
    q.qsl = t(EditField::Qsl);
    q.lotwqsl = t(EditField::Lotw);
    q.eqsl = t(EditField::Eqsl);
    q.cq = t(EditField::Cq);
    q.itu = t(EditField::Itu);
    q.power = t(EditField::Power);
    if (m_entityTouched) {
        q.cnt = m_cntry.cnt;
        q.dxcc = m_cntry.dxcc;
        const qint64 a = std::llabs(m_cntry.adif);
        // An invalid operation is stored as the negative number: entity 291 becomes -291. llabs
        // comes first so that an already negative number is not turned positive again.
        q.adif = m_opValid ? a : -a;
        q.opIsValid = m_opValid;
    }
    // A hidden county pop-up means no list for this entity, not "no county":
    // the stored county stays. So does one the pop-up cannot show (an empty
    // or older county table) until the operator picks an item.
    if (m_countyVisible && (m_countyShown || m_countyPicked))
        q.county = m_countyIndex > 0 && m_countyIndex < m_countyItems.size()
                       ? EditLists::titleHead(m_countyItems[m_countyIndex])
                       : QString(QLatin1String(""));
    if (m_satTouched || m_satIndex != 2 || m_old.satName.size() < 2) {
        if (m_satIndex <= 0) {
            q.satName = q.satRxBand = q.satMode = QLatin1String("");
        } else {
            q.satName = EditLists::satelliteName(m_satTitles.value(m_satIndex));
            q.satRxBand = m_satRxBand;
            q.satMode = t(EditField::SatMode);
        }
    } else {
        // A satellite missing from the list keeps its stored name until the operator picks another.
        q.satRxBand = m_satRxBand;
        q.satMode = t(EditField::SatMode);
    }
    q.user_1 = t(EditField::User1);
    q.user_2 = t(EditField::User2);
    q.user_3 = t(EditField::User3);
    q.user_4 = t(EditField::User4);
    // While the box keeps its state, the stored list stays as it is, so a record with only "DXCC"
    // is not widened to all three credits by an unrelated edit. Clearing the box empties the whole
    // list.
    if (m_creditsTouched || m_dxccCredit != m_old.credits.contains(QStringLiteral("DXCC")))
        q.credits = m_dxccCredit ? QStringLiteral("DXCC,DXCC_MODE,DXCC_BAND") : QLatin1String("");
    if (m_iotaCredit != m_old.iotaCredits.contains(QStringLiteral("IOTA")))
        q.iotaCredits = m_iotaCredit ? QStringLiteral("IOTA") : QLatin1String("");
    return q;
}

namespace {

// The fields a record keeps, each with the members that go with it.
struct QsoFieldPart {
    // `column` is the name reported to callers, `same` compares two records in this part, and
    // `take` copies the part with its dependent members, so a number and its text form can't drift
    // apart.
    const char *column;
    std::function<bool(const QsoClass &, const QsoClass &)> same;
    std::function<void(QsoClass &to, const QsoClass &from)> take;
};

// Built once on first use and shared by differingQsoFields and editCarriedOnto. A QsoClass member
// missing here is neither noticed as different nor carried over, so a new editable member needs an
// entry.
const std::vector<QsoFieldPart> &qsoFieldParts()
{
    static const std::vector<QsoFieldPart> parts = [] {
        std::vector<QsoFieldPart> v;
        // The member pointer is captured by value because the stored functions outlive this
        // helper; `v` is referenced only while the table is being built.
        const auto text = [&v](const char *column, QString QsoClass::*m) {
            v.push_back({column, [m](const QsoClass &a, const QsoClass &b) { return a.*m == b.*m; },
                         [m](QsoClass &to, const QsoClass &from) { to.*m = from.*m; }});
        };
        v.push_back({"datetime", [](const QsoClass &a, const QsoClass &b) { return a.dateTime == b.dateTime; },
                     [](QsoClass &to, const QsoClass &from) {
                         to.dateTime = from.dateTime;
                         to.sqlDateTime = from.sqlDateTime;
                         to.dateString = from.dateString;
                         to.timeString = from.timeString;
                     }});
        text("callsign", &QsoClass::callsign);
        text("band", &QsoClass::band);
        v.push_back({"qrg", [](const QsoClass &a, const QsoClass &b) { return a.qrg == b.qrg; },
                     [](QsoClass &to, const QsoClass &from) {
                         to.qrg = from.qrg;
                         to.qrgString = from.qrgString;
                     }});
        text("mode", &QsoClass::mode);
        text("rsttx", &QsoClass::rsttx);
        text("rstrx", &QsoClass::rstrx);
        text("qsl", &QsoClass::qsl);
        text("lotwqsl", &QsoClass::lotwqsl);
        text("eqsl", &QsoClass::eqsl);
        text("dxcc", &QsoClass::dxcc);
        text("cq", &QsoClass::cq);
        text("itu", &QsoClass::itu);
        text("cnt", &QsoClass::cnt);
        text("state", &QsoClass::state);
        text("note", &QsoClass::note);
        text("locator", &QsoClass::locator);
        text("manager", &QsoClass::manager);
        text("qslindate", &QsoClass::qslInDate);
        text("qsloutdate", &QsoClass::qslOutDate);
        text("iota", &QsoClass::iota);
        text("satname", &QsoClass::satName);
        text("satmode", &QsoClass::satMode);
        text("satrxband", &QsoClass::satRxBand);
        text("power", &QsoClass::power);
        // Validity travels with adif because it is also coded in its sign; copying one alone could
        // leave the two contradicting each other.
        v.push_back({"dxccadif", [](const QsoClass &a, const QsoClass &b) { return a.adif == b.adif; },
                     [](QsoClass &to, const QsoClass &from) {
                         to.adif = from.adif;
                         to.opIsValid = from.opIsValid;
                     }});
        text("name", &QsoClass::name);
        text("qth", &QsoClass::qth);
        text("prefix", &QsoClass::prefix);
        text("county", &QsoClass::county);
        text("clublog", &QsoClass::clublog);
        v.push_back({"arrlcredit", [](const QsoClass &a, const QsoClass &b) { return a.colorCode == b.colorCode; },
                     [](QsoClass &to, const QsoClass &from) { to.colorCode = from.colorCode; }});
        text("user_1", &QsoClass::user_1);
        text("user_2", &QsoClass::user_2);
        text("user_3", &QsoClass::user_3);
        text("user_4", &QsoClass::user_4);
        text("credits", &QsoClass::credits);
        text("iotacredits", &QsoClass::iotaCredits);
        return v;
    }();
    return parts;
}

} // namespace

// Answers the column names in table order; an empty list means equal in all listed parts.
QStringList differingQsoFields(const QsoClass &a, const QsoClass &b)
{
    QStringList out;
    for (const QsoFieldPart &p : qsoFieldParts())
        if (!p.same(a, b))
            out << QLatin1String(p.column);
    return out;
}

// A three-way merge by field. If the name was edited here from "Tom" to "Thomas" while the stored
// record got a new note, the result has "Thomas" and the new note. Where both sides changed the
// same field, the edit made here wins.
QsoClass editCarriedOnto(const QsoClass &before, const QsoClass &edited, const QsoClass &stored)
{
    QsoClass out = stored;
    for (const QsoFieldPart &p : qsoFieldParts())
        if (!p.same(before, edited))
            p.take(out, edited);
    return out;
}

// Compares with the record as loaded, not with the last one reported, so the answer covers all
// differences so far. If the stored record is back to the loaded state, the merge is called off.
QStringList QsoEditModel::storedQsoChanged(const QsoClass &stored)
{
    const QStringList changed = differingQsoFields(m_old, stored);
    if (changed.isEmpty())
        m_stored.reset();
    else
        m_stored = stored;
    return changed;
}

// Three steps that must keep this order: prepareSave may refuse and leaves the reason in `r`,
// storeSave writes, and saveStored runs only once the write has succeeded.
QsoEditModel::SaveResult QsoEditModel::pushSavePushed()
{
    SaveResult r;
    const std::optional<PreparedSave> save = prepareSave(r);
    if (!save)
        return r;
    r = storeSave(m_log, *save);
    if (r.saved)
        saveStored(*save);
    return r;
}

// Gathers everything the write needs into one value, so storeSave can work without the model's
// state. Nothing is written here, and a refusal leaves the edit as it was.
std::optional<QsoEditModel::PreparedSave> QsoEditModel::prepareSave(SaveResult &r) const
{
    // As in the entry: only a frequency below 100 kHz or unreadable is refused.
    const double kHz = EditLists::parseQrg(m_text.value(EditField::Frequency));
    if (auto refusal = logbook::qsoSaveRefusal(m_date, m_text.value(EditField::Callsign), kHz,
                                               m_text.value(EditField::Mode))) {
        r.alertMessage = QStringLiteral("Can't save this QSO:");
        r.alertText = *refusal;
        return std::nullopt;
    }
    // Changed underneath (on another computer): only what was changed here
    // goes onto the stored record.
    PreparedSave save;
    // Once the stored record has changed, it is also the "before" of the save; the loaded one no
    // longer describes what the logbook holds.
    save.before = m_stored ? *m_stored : m_old;
    save.edited = m_stored ? editCarriedOnto(m_old, editedQso(), *m_stored) : editedQso();
    save.qsoChangedForClublog = m_qsoChangedForClublog;
    save.qslChangedForClublog = m_qslChangedForClublog;
    return save;
}

// Works only on its arguments. Club Log is dealt with after the logbook write has succeeded, so a
// database error leaves it untouched.
QsoEditModel::SaveResult QsoEditModel::storeSave(logbook::LogModel &log, const PreparedSave &save)
{
    SaveResult r;
    QString error;
    if (!QsoUpdates::saveEditedQso(log, save.before, save.edited, &error)) {
        r.alertMessage = QStringLiteral("Database Error:");
        r.alertText = error;
        return r;
    }
    // A change to the QSO itself takes precedence; the confirmation-only update is used when
    // nothing but the QSL side was flagged.
    if (save.qsoChangedForClublog)
        QsoUpdates::editedQsoForClublog(log, save.before, save.edited, true);
    else if (save.qslChangedForClublog)
        QsoUpdates::updateQsosForClublog(log, {save.edited});
    r.saved = true;
    return r;
}

} // namespace tvk::qsoedit
