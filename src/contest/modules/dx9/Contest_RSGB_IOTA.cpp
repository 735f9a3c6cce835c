/*
 * Handles an exchange made of a serial and an optional island reference, on both the sent and the
 * received side. split() brings the parts into one form, candidates() then files the reference by
 * mode, and rate() and the credit checks work on that result, so the three have to run in this
 * order. A second concern is the serial number: nextNumberToSendFor() takes one from the log and
 * agrees it with other stations through a delegate, with the delegate and the held number guarded
 * by m_serialLock. For Cabrillo, transmitterOf() turns station names into transmitter numbers.
 */
#include "contest/modules/dx9/Contest_RSGB_IOTA.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetFrame9.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The frame's bands without 160 m.
const QStringList &iotaBands()
{
    // Dropping the first entry removes 160 m only as long as the shared list starts with it.
    static const QStringList bands = presets::sixContestBands().mid(1);
    return bands;
}

// A record read back from the log carries its exchange only in parts.
QString iotaWhole(const QString &whole, const QString &p1, const QString &p2)
{
    // The whole text wins over its parts. They are joined only when it is empty: "001" and
    // "EU-005" give "001 EU-005", and a lone part is used without a stray blank.
    if (!whole.isEmpty() || (p1.isEmpty() && p2.isEmpty()))
        return whole;
    return p2.isEmpty() ? p1 : p1 + u' ' + p2;
}

// The serial and the last word of an exchange, blanks of any number tidied.
std::pair<QString, QString> iotaSerialAndLast(const QString &text)
{
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {QStringLiteral(""), QStringLiteral("")};
    // Words between the first and the last are dropped, and a single word counts as the serial
    // with no reference: "12 eu5" gives "12" and "eu5", "12" gives "12" and an empty text.
    return {parts.first(), parts.size() >= 2 ? parts.last() : QStringLiteral("")};
}

} // namespace

QString Contest_RSGB_IOTA::normalisedReference(const QString &text)
{
    // The dash is optional and one to three digits will do, so "eu5", "EU-5" and "EU005" all
    // become "EU-005". The anchors demand that the whole text fits; anything else is returned
    // unchanged, and isReference() then turns it down.
    static const QRegularExpression form(QStringLiteral("\\A([A-Za-z]{2})-?([0-9]{1,3})\\z"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return text;
    return m.captured(1).toUpper() + u'-' + m.captured(2).rightJustified(3, u'0');
}

bool Contest_RSGB_IOTA::isReference(const QString &text)
{
    // Accepts the full form only, so "EU-5" fails until normalisedReference() has padded it.
    static const QRegularExpression full(QStringLiteral("\\A[A-Z]{2}-[0-9]{3}\\z"));
    return full.match(text).hasMatch();
}

ContestRules Contest_RSGB_IOTA::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("RSGB IOTA Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_IOTA_Autosave"),
            .adifName = QStringLiteral("RSGB-IOTA"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo, Op::ShowAlertAfterStart,
                    Op::SbName, Op::SbMultiNames, Op::SbMultiCounts, Op::AllowMultiStation, Op::IsMultiStation,
                    Op::MultiStnDelegate}};
    // The exchange holds a blank between the serial and the reference, so both fields have to
    // accept one.
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.gate.bands = iotaBands();
    r.gateOrder = GateOrder::DupeFirst;
    // The mode is part of the key, so one station counts in CW and again in SSB on the same band.
    r.dupeKey = Key::callBandMode();
    // References worked in CW go to m1, those of every other mode to m2.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // Both candidates are left empty here because candidates() fills pm1 and pm2 itself.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};

    r.stats = StatsSources{};
    using C = StatCell;
    StatLayout &layout = r.statistics.layout;
    const QStringList titles{"M CW", "M SSB", "Q CW", "Q SSB", "Total"};
    for (int i = 0; i < titles.size(); ++i)
        layout.columns[size_t(i + 1)].title = titles[i];
    C cw = C::count(), ssb = C::count();
    cw.modes = {QStringLiteral("CW")};
    ssb.modes = {QStringLiteral("SSB")};
    // The preset's rows are dropped first, since the rows here follow the shorter band list. Each
    // row needs five cells, one for each title.
    layout.rows.clear();
    for (const QString &band : iotaBands())
        layout.rows.push_back({.label = band + u':',
                               .bands = {band},
                               .cells = {C::credited(0), C::credited(1), cw, ssb, C::count(DupeFilter::Any)},
                               .summed = true});
    layout.rows.push_back({.cells = std::vector<StatCell>(5)});
    layout.rows.push_back(
        {.label = QStringLiteral("Total:"), .cells = {C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}}});
    // Only the band rows are marked as summed, so the Total row is not added in again. A reference
    // credited on 80m and 40m adds 2 to Sum but 1 to Total.
    layout.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, C::columnSum())});
    r.tables[0] = TableSpec::perBand(QStringLiteral("IOTA"), QsoColumn::M1, iotaBands(), 6.0);
    r.tables[1] = TableSpec::perBand(QStringLiteral("IOTA"), QsoColumn::M2, iotaBands(), 6.0);

    // Own layout: both exchange parts on each side, the transmitter at 92.
    CabrilloSpec cab;
    cab.modes = standardCabrilloModes();
    cab.frequency.bandTexts = CabBandTexts::Vhf3;
    CabField sentRef = cabField(CabSource::Num2Tx, 60);
    CabField rxRef = cabField(CabSource::Num2Rx, 91);
    for (CabField *f : {&sentRef, &rxRef}) {
        // The filler is six characters long, the same as a full reference such as EU-005, so a QSO
        // without one keeps its columns in line.
        f->filler = QStringLiteral("------");
        f->fillWhen = CabFillWhen::Empty;
    }
    cab.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), cabField(CabSource::Num1Tx, 53),
                  sentRef, cabField(CabSource::Callsign, 74),
                  // a 4-character report stays whole
                  cabField(CabSource::RstRx, 78, 3, 5), cabField(CabSource::Num1Rx, 83), rxRef,
                  cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(cab);
    r.cabLists[size_t(CabHeader::Contest)] = {"RSGB-IOTA"};
    r.cabLists[size_t(CabHeader::Category)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "UNASSISTED"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "NEWCOMER"};
    r.cabLists[size_t(CabHeader::Location)] = {"NON-DXPEDITION", "DXPEDITION", "WORLD"};
    r.cabLists[size_t(CabHeader::Certificate)] = {"Not applicable"};
    r.cabLists[size_t(CabHeader::Time)] = {"12-HOURS", "24-HOURS"};
    r.cabLists[size_t(CabHeader::Station)] = {"Do not use", "EXPEDITION"};
    r.cabLocationHint = QStringLiteral("Not applicable");

    r.divergences = {
        {QStringLiteral("multiplier station rated at save"),
         QStringLiteral("the multiplier station's new QSO is rated before its multiplier is credited and keeps 0 points"),
         QStringLiteral("the QSO scores when it would hold a new reference, on every road")},
        {QStringLiteral("references only in their full form"),
         QStringLiteral("any received last word becomes the candidate once dashed (\"EU-1\" gives \"EU-0-1\")"),
         QStringLiteral("only two letters and one to three digits make a reference; anything else gives none")},
    };
    return r;
}

// ----- exchange -----

void Contest_RSGB_IOTA::makeNumTxInfos(C_QsoClass &qso) const
{
    // The whole text is rebuilt from the parts first, because a record read from the log may hold
    // only those. At the end it is put together again from the tidied parts, so a second run
    // changes nothing.
    qso.numAllTx = iotaWhole(qso.numAllTx, qso.num1Tx, qso.num2Tx);
    const auto [serial, last] = iotaSerialAndLast(qso.numAllTx);
    qso.num1Tx = serial;
    // A five-character text without a dash gets one after the second letter: "EU005" becomes
    // "EU-005".
    qso.num2Tx = last.size() == 5 && !last.contains(u'-') ? last.left(2) + u'-' + last.mid(2) : last;
    qso.numAllTx = qso.num2Tx.isEmpty() ? qso.num1Tx : qso.num1Tx + u' ' + qso.num2Tx;
}

void Contest_RSGB_IOTA::split(C_QsoClass &qso) const
{
    // The sent side is split too, because rate() compares num2Rx with num2Tx. On the received side
    // "7  eu5" ends as "7", "EU-005" and the whole text "7 EU-005".
    makeNumTxInfos(qso);
    qso.numAllRx = iotaWhole(qso.numAllRx, qso.num1Rx, qso.num2Rx);
    const auto [serial, last] = iotaSerialAndLast(qso.numAllRx);
    qso.num1Rx = serial;
    qso.num2Rx = normalisedReference(last);
    qso.numAllRx = qso.num2Rx.isEmpty() ? qso.num1Rx : qso.num1Rx + u' ' + qso.num2Rx;
}

void Contest_RSGB_IOTA::candidates(C_QsoClass &qso, Site) const
{
    // Cleared before any return, so a QSO whose band or reference was changed does not keep an old
    // candidate.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    qso.pm3 = noValue();
    if (!onContestBand(qso.band))
        return;
    QString ref;
    // A received reference goes before the one in the iota field and overwrites it. It has to be
    // in its full form, so split() must have run.
    if (isReference(qso.num2Rx)) {
        qso.iota = qso.num2Rx;
        ref = qso.num2Rx;
    } else if (isReference(qso.iota) && (qso.mode == QLatin1String("CW") || qso.mode == QLatin1String("SSB"))) {
        ref = qso.iota;  // a QSO that carries only the reference field (an import)
    }
    if (ref.isEmpty())
        return;
    (qso.mode == QLatin1String("CW") ? qso.pm1 : qso.pm2) = ref;
}

Points Contest_RSGB_IOTA::rate(const C_QsoClass &qso) const
{
    if (m_isMultiStation.load()) {
        // The multiplier station scores only QSOs that hold a new reference.
        const bool holds = (qso.pm1.size() >= 4 && wouldCredit(0, qso) == std::optional<bool>(true)) ||
                           (qso.pm2.size() >= 4 && wouldCredit(1, qso) == std::optional<bool>(true));
        if (!holds)
            return {};
    }
    const bool present = qso.num2Rx.size() >= 3;
    // An own exchange longer than four characters marks an island station. It gets 15 for another
    // island's reference and 5 for none or for its own; a station elsewhere gets 15 with a
    // reference and 2 without.
    const bool onIsland = settings().value(QStringLiteral("ExchangeToSend")).size() > 4;
    if (onIsland)
        return {!present || qso.num2Rx == qso.num2Tx ? 5 : 15, 0};
    return {present ? 15 : 2, 0};
}

// ----- serial numbers shared between stations -----

std::weak_ptr<MultiStationDelegeate> Contest_RSGB_IOTA::multiStnDelegate() const
{
    std::lock_guard lock(m_serialLock);
    return m_delegate;
}

void Contest_RSGB_IOTA::setMultiStnDelegate(std::weak_ptr<MultiStationDelegeate> delegate)
{
    std::lock_guard lock(m_serialLock);
    m_delegate = std::move(delegate);
}

std::optional<QString> Contest_RSGB_IOTA::nextNumberToSendFor(const C_QsoClass &qso)
{
    // The lock is held to the end, so picking a number, freeing the old one and blocking the new
    // one are a single step for callers in this module.
    std::lock_guard lock(m_serialLock);
    // The shared pointer keeps the delegate alive for the whole call. Without a delegate it is
    // null, the search loop is skipped and the next number in the log is used.
    const std::shared_ptr<MultiStationDelegeate> delegate = m_delegate.lock();
    if (m_isMultiStation.load() && qso.callsign.isEmpty()) {
        // The multiplier station holds a number only while a call is entered.
        if (delegate && m_lastAssignedSN > 0)
            delegate->freeSerialNumber(m_lastAssignedSN);
        // 0 means that no number is held, so it is not freed twice.
        m_lastAssignedSN = 0;
        return QStringLiteral("");
    }
    // The cast compares serials as numbers, since as text "99" would rank above "100". An empty
    // log gives 0, so the first serial is 1.
    const std::optional<qint64> highest =
        myLog()->countFromQuery(QStringLiteral("SELECT ifnull(max(CAST(num1tx AS INTEGER)), 0) FROM logbook"));
    if (!highest)
        return std::nullopt;  // leave the field as it is rather than send a wrong serial
    qint64 serial = std::max<qint64>(*highest, 0) + 1;
    // A number this station holds itself is taken again, unless another
    // station won it meanwhile.
    while (delegate
           && (serial != m_lastAssignedSN ? delegate->serialNumberIsBlocked(serial)
                                          : delegate->serialNumberIsHeldElsewhere(serial)))
        ++serial;
    // A different number replaces the one held so far, so no number stays
    // blocked that nobody will send.
    if (delegate && m_lastAssignedSN > 0 && m_lastAssignedSN != serial)
        delegate->freeSerialNumber(m_lastAssignedSN);
    // With 41 as the highest in the log and 42 blocked by another station, 43 is taken, remembered
    // here and blocked for the others.
    m_lastAssignedSN = serial;
    if (delegate)
        delegate->blockSerialNumber(serial);
    // Padding never cuts: 7 becomes "007" and 1000 stays as it is. An own exchange of fewer than
    // two characters is left out.
    QString text = QString::number(serial).rightJustified(3, u'0');
    const QString own = settings().value(QStringLiteral("ExchangeToSend"));
    if (own.size() >= 2)
        text += u' ' + own;
    return text;
}

// ----- banners and suggestions -----

Banner Contest_RSGB_IOTA::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!qso.callsign.isEmpty() && !onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return {};
}

BannerReply Contest_RSGB_IOTA::checkAfterNumRx(C_QsoClass &qso)
{
    // Judged on a copy: the banner only looks.
    C_QsoClass probe = qso.copy();
    // split() has to come first: candidates() takes a reference only in its full form, and the
    // typed text may still be "eu5".
    split(probe);
    candidates(probe, Site::Typing);
    for (int k = 0; k < 2; ++k) {
        // At most one of the two is filled, depending on the mode, and k picks the multiplier rule
        // that belongs to it.
        const QString &ref = k == 0 ? probe.pm1 : probe.pm2;
        if (!ref.isEmpty() && wouldCredit(k, probe) == std::optional<bool>(true))
            return Banner{QStringLiteral("*** New IOTA ***"), Colour::Green};
    }
    return Banner{};
}

BannerReply Contest_RSGB_IOTA::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

std::optional<QString> Contest_RSGB_IOTA::getSuggestedRxNumber(const C_QsoClass &qso)
{
    // Newest first, with the id deciding between equal times. Only the reference is suggested,
    // because the serial differs from one QSO to the next.
    const std::optional<C_QsoList> last = myLog()->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? ORDER BY datetime DESC, id DESC LIMIT 1"),
        {qso.callsign});
    if (!last || last->isEmpty() || last->first().num2Rx.isEmpty())
        return std::nullopt;
    return last->first().num2Rx;
}

bool Contest_RSGB_IOTA::frequencyOutOfContest(double kHz, const QString &) const
{
    // Both ends belong to a span, so 3510 and 3560 count as out of the contest while 3530 does
    // not. The mode plays no part.
    static constexpr std::pair<double, double> spans[] = {
        {3500, 3510}, {3560, 3600}, {3650, 3700}, {14060, 14125}, {14300, 14350}};
    return std::any_of(std::begin(spans), std::end(spans),
                       [kHz](const auto &s) { return kHz >= s.first && kHz <= s.second; });
}

std::optional<Alert> Contest_RSGB_IOTA::showAlertAfterStart()
{
    return Alert{QStringLiteral("Please note:"),
                 QStringLiteral("Enter IOTA reference without the dash (EU1, EU01, EU001) or in the full format (EU-001)")};
}

// ----- Cabrillo -----

TransmitterOf Contest_RSGB_IOTA::transmitterOf(const C_QsoList &qsos) const
{
    // The busiest station is transmitter 0, the others follow by name, so
    // the numbers stay the same however the QSOs are ordered.
    QHash<QString, qint64> counts;
    for (const C_QsoClass &q : qsos)
        if (!q.station.isEmpty())
            ++counts[q.station];
    QStringList names = counts.keys();
    std::sort(names.begin(), names.end());
    // The names are sorted already and max_element returns the first of equal maxima, so a tie
    // goes to the name that comes first.
    const auto busiest = std::max_element(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return counts.value(a) < counts.value(b);
    });
    if (busiest != names.end())
        std::rotate(names.begin(), busiest, busiest + 1);
    // The names are captured by value because the returned function outlives this call. If no QSO
    // names a station, every QSO is transmitter 0; otherwise a QSO without a station name gets an
    // empty text.
    return [names](const C_QsoClass &q) -> QString {
        if (names.isEmpty())
            return QStringLiteral("0");
        const qsizetype at = names.indexOf(q.station);
        return at < 0 || q.station.isEmpty() ? QString() : QString::number(at);
    };
}

} // namespace tvk::contest
