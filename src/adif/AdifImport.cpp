/*
 * Turns a chosen ADIF, ADX, contest or logbook file into QSOs and stores them through an
 * ImportLogStore, reporting texts and progress to an ImportSink. Both sessions work in two phases:
 * checkFileWithUrl reads the file into members, and run uses them and, once past its opening
 * checks, empties them on return, so another run needs another check. New QSOs are gathered in
 * memory, compared with what the logbook has confirmed, and handed to storeImport in one call; a
 * stop before that call stores none of them. Entity data is refreshed after the save and skipped
 * when nothing was saved. readAdifFile uses the same scanner and parser without a store.
 */
#include "adif/AdifImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include "adif/ImportMarker.h"
#include "common/MyCommonFucs.h"
#include "platform/UserDefaults.h"

namespace tvk::adif {

using common::MyCommonFucs;

QString shownRecordText(QString text)
{
    // Line breaks go first, so they do not count towards the limit; "a\r\nb" becomes "ab", with no
    // space put in between.
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    constexpr qsizetype kMax = 400;
    // A text of exactly 400 characters stays whole; one of 401 is cut to 400 plus the two
    // characters of the ending, so the result has at most 402.
    if (text.size() > kMax)
        text = text.left(kMax) + QStringLiteral(" …");
    return text;
}

namespace {

// The free functions here have no class of their own to supply a translation context, so they
// share this fixed one. Changing the context string would detach the existing translations.
QString tr(const char *text) { return QCoreApplication::translate("AdifImport", text); }

// The three values are filled in by one arg() call, so a "%2" inside a callsign is not taken for a
// placeholder. The line break ends the message, which callers prefix with their own text.
QString callBandMode(const QsoClass &q) { return QStringLiteral("%1 %2 %3\n").arg(q.callsign, q.band, q.mode); }

void appendToNote(QsoClass &q, const QString &number, const QString &tag)
{
    // An empty number adds nothing, not even its tag. Otherwise tag "TX" and number "012" give
    // "TX: 012" on an empty note and "Hello, TX: 012" on the note "Hello".
    if (number.isEmpty())
        return;
    q.note = q.note.isEmpty() ? tag + QStringLiteral(": ") + number
                              : q.note + QStringLiteral(", ") + tag + QStringLiteral(": ") + number;
}

// Steps 1 to 5 of the per-QSO work.
void applyOptions(QsoClass &q, const ImportOptions &o, bool contest)
{
    // Contest QSOs take the chosen colour whatever they carry; for other files -1 stands for "no
    // colour given", and a colour read from the record is kept.
    if (contest || q.colorCode == -1)
        q.colorCode = o.colorCode;
    if (q.power.isEmpty())
        q.power = o.defaultPower;
    // The order of the steps shapes the note: the common text goes in front, then the numbers are
    // appended. With "Field day", an old note "Tnx" and the numbers 5 and 7 the result is "Field
    // day, Tnx, TX: 5, RX: 7".
    if (!o.addToNote.isEmpty())
        q.note = q.note.isEmpty() ? o.addToNote : o.addToNote + QStringLiteral(", ") + q.note;
    if (o.importNumTx)
        appendToNote(q, q.contestNumTx, QStringLiteral("TX"));
    if (o.importNumRx)
        appendToNote(q, q.contestNumRx, QStringLiteral("RX"));
}

bool hasEntity(const QsoList &list, qint64 adif)
{
    // A linear search, run once per combination by TavlImportSession::run to keep one entry per
    // entity.
    return std::any_of(list.begin(), list.end(), [adif](const QsoClass &q) { return q.adif == adif; });
}

// One QSO (dxcc, adif, band, mode) per distinct combination, by dxcc then band;
// confirmedOnly keeps the paper- or LoTW-confirmed QSOs only.
QsoList distinctDxBandMode(const QsoList &qsos, bool confirmedOnly)
{
    QsoList out;
    QSet<QString> seen;
    for (const QsoClass &q : qsos) {
        if (confirmedOnly && !(q.qsl == u"R" || q.qsl == u"X" || q.qsl == u"G" || q.lotwqsl == u"X"))
            continue;
        // The separator keeps neighbouring fields apart: without it, entity 1 with band "10m" and
        // entity 11 with band "0m" would both read "110m" and the second would be lost.
        const QString key = q.dxcc + QChar(0x1F) + QString::number(q.adif) + QChar(0x1F) + q.band + QChar(0x1F) + q.mode;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // The new entry carries these four fields and nothing else of the QSO, so callers must not
        // expect a callsign, date or QSL state in it.
        QsoClass c;
        c.dxcc = q.dxcc;
        c.adif = q.adif;
        c.band = q.band;
        c.mode = q.mode;
        out.append(std::move(c));
    }
    // Being stable, the sort leaves modes of the same entity and band in the order in which they
    // first appeared in the list.
    std::stable_sort(out.begin(), out.end(), [](const QsoClass &a, const QsoClass &b) {
        if (a.dxcc != b.dxcc) return a.dxcc < b.dxcc;
        return a.band < b.band;
    });
    return out;
}

} // namespace

// ----- options -----

bool ImportOptions::networkDistributionPossible()
{
    auto &d = platform::UserDefaults::standard();
    return d.boolForKey(QStringLiteral("UdbFldigiEnable")) || d.boolForKey(QStringLiteral("UdbN1mmInfoEnable"))
           || d.boolForKey(QStringLiteral("UdbN1mmContactEnable"));
}

void applyOverwrite(const std::array<bool, 23> &f, const QsoClass &from, QsoClass &into)
{
    // Index 0 has no property and is not read. The positions are the meaning of the flags, so a
    // new property must not shift the existing ones. A set flag copies an empty value too, which
    // blanks the field in the target.
    if (f[1]) into.rsttx = from.rsttx;
    if (f[2]) into.rstrx = from.rstrx;
    if (f[3]) into.name = from.name;
    if (f[4]) into.qth = from.qth;
    if (f[5]) into.state = from.state;
    if (f[6]) into.locator = from.locator;
    if (f[7]) into.iota = from.iota;
    if (f[8]) into.manager = from.manager;
    if (f[9]) into.qsl = from.qsl;
    if (f[10]) into.lotwqsl = from.lotwqsl;
    if (f[11]) into.eqsl = from.eqsl;
    if (f[12]) into.cq = from.cq;
    if (f[13]) into.itu = from.itu;
    if (f[14]) into.power = from.power;
    if (f[15]) into.note = from.note;
    if (f[16]) into.county = from.county;
    if (f[17]) into.qslOutDate = from.qslOutDate;
    if (f[18]) into.qslInDate = from.qslInDate;
    if (f[19]) into.user_1 = from.user_1;
    if (f[20]) into.user_2 = from.user_2;
    if (f[21]) into.user_3 = from.user_3;
    if (f[22]) into.user_4 = from.user_4;
}

// ----- QSL marking and new ones -----

void QslMarker::report(const QString &line, MessageRole role)
{
    // The check must come before the append, or each line would find itself in the list and never
    // be shown.
    if (checkIfNewMsg(line))
        m_sink.say(line, role);
    // Repeats are remembered as well, so a line that keeps coming back stays suppressed; it is
    // shown again after 20 other reports have pushed it out. The 21st entry drops the oldest.
    m_messages.append(line);
    if (m_messages.size() >= 21)
        m_messages.removeFirst();
}

namespace {

struct ModeClass {
    const char *name;
    QStringList modes;
};

// The position in this list is the class number used in slot keys, and the name is what is shown
// and passed to mode2xMode. So an FT8 QSO counts as RTTY here, and USB and FM both count as SSB.
// The list is built once, on first use.
const QList<ModeClass> &modeClasses()
{
    static const QList<ModeClass> classes = {
        {"CW", {QStringLiteral("CW")}},
        {"SSB", {QStringLiteral("SSB"), QStringLiteral("USB"), QStringLiteral("LSB"), QStringLiteral("FM")}},
        {"RTTY", {QStringLiteral("RTTY"), QStringLiteral("FT8"), QStringLiteral("FT4"), QStringLiteral("MFSK"),
                  QStringLiteral("PSK")}},
    };
    return classes;
}

// One combination of entity, band and mode class. Many QSOs can share a slot, so the logbook is
// asked once per slot instead of once per QSO.
struct Slot {
    QString dxcc;
    qint64 adif = 0;
    QString band;
    QString mode;  // class name
    int cls = -1;
};

// Index of the mode class of a QSO's mode, -1 for none.
int classOf(const QString &mode)
{
    // The match is exact and case-sensitive; a mode listed in no class gives -1, and such QSOs
    // take no part in slots.
    const auto &classes = modeClasses();
    for (int i = 0; i < classes.size(); ++i)
        if (classes.at(i).modes.contains(mode))
            return i;
    return -1;
}

// Built from the class number and not from the mode itself, so a USB and an LSB QSO with the same
// entity and band get the same key.
QString slotKey(qint64 adif, const QString &band, int cls)
{
    return QString::number(adif) + QChar(0x1F) + band + QChar(0x1F) + QString::number(cls);
}

// Brings the entity data up to date, one entity at a time; answers how many.
int refreshEntities(ImportLogStore &store, const QsoList &entityList, const ImportSink &sink)
{
    sink.say(tr("Updating DXCC data for %1 entities ...\n").arg(entityList.size()), MessageRole::Label);
    for (qsizetype i = 0; i < entityList.size(); ++i) {
        // Each entity goes to the store as a list of one, so that progress can be reported and the
        // window redrawn between two of them. An empty list still writes the opening line and
        // answers 0.
        store.refreshDxInfo({entityList.at(i)});
        sink.step(i + 1, entityList.size());
        sink.breathe();
    }
    return int(entityList.size());
}

} // namespace

void QslMarker::makeQslAndNewOnes(QsoList &qsos, int qslHandling, bool showNewOnes)
{
    m_sink.say(tr("Computing QSL data...\n"), MessageRole::Label);
    m_sink.step(0, 0);
    m_sink.breathe();
    m_messages.clear();

    // Slots: entity, band, mode class; the entity text from the first QSO of each.
    QList<Slot> slotList;
    QHash<QString, int> slotIndex;
    // Holds the class of each QSO by its index in the list, so the marking at the end need not
    // look it up again. The list must therefore not be reordered or shortened within this method.
    std::vector<int> classOfQso(size_t(qsos.size()), -1);
    for (qsizetype i = 0; i < qsos.size(); ++i) {
        const QsoClass &q = qsos[i];
        const int cls = classOf(q.mode);
        classOfQso[size_t(i)] = cls;
        // QSOs without a valid entity or mode class form no slot. They are not reported as new,
        // and with handling 2 or 3 they keep the "-" they get below if their field was empty.
        if (q.adif < 1 || cls < 0)
            continue;
        const QString key = slotKey(q.adif, q.band, cls);
        if (!slotIndex.contains(key)) {
            slotIndex.insert(key, int(slotList.size()));
            slotList.append({q.dxcc, q.adif, q.band, QString::fromLatin1(modeClasses().at(cls).name), cls});
        }
    }
    // Sets the order of the report: entity, then band descending as text, then mode. Text order
    // compares characters, so "80m" comes before "20m", and "20m" before "160m".
    std::stable_sort(slotList.begin(), slotList.end(), [](const Slot &a, const Slot &b) {
        if (a.dxcc != b.dxcc) return a.dxcc < b.dxcc;
        if (a.band != b.band) return a.band > b.band;
        return a.mode < b.mode;
    });

    // Collected before any letter is written, because afterwards the fields are no longer empty.
    // QSOs that came with a QSL state of their own are left untouched by the marking.
    QList<qsizetype> collected;
    for (qsizetype i = 0; i < qsos.size(); ++i)
        if (qsos[i].qsl.isEmpty())
            collected.append(i);
    // Handling 1 asks for a card for all collected QSOs and 0 for none. 2 and 3 start from "-" and
    // raise the wanted ones to "W" at the end. With -1 the fields stay empty.
    if (qslHandling >= 0 && qslHandling <= 3) {
        const QString letter = qslHandling == 1 ? QStringLiteral("W") : QStringLiteral("-");
        for (qsizetype i : collected)
            qsos[i].qsl = letter;
    }

    // The logbook is asked before the new QSOs are stored, so they do not count as confirmations
    // of themselves. Handling 2 needs these answers too, so it produces the report even when
    // showNewOnes is off.
    QSet<QString> fullyConfirmed;
    if (showNewOnes || qslHandling == 2) {
        for (const Slot &s : slotList) {
            const qint64 xBand = MyCommonFucs::band2xBand(s.band);
            const qint64 xMode = MyCommonFucs::mode2xMode(s.mode);
            const bool dx = m_store.dxCfd(s.adif);
            const bool band = m_store.bandCfd(s.adif, xBand);
            const bool mode = m_store.modeCfd(s.adif, xMode);
            const bool slot = m_store.bandModeCfd(s.adif, xBand, xMode);
            if (!dx)
                report(tr("DXCC not cfd yet: %1\n").arg(s.dxcc), MessageRole::Info);
            if (!mode)
                report(tr("Mode not cfd yet: %1 in %2\n").arg(s.dxcc, s.mode), MessageRole::Info);
            if (!band) {
                report(tr("Band not cfd yet: %1 on %2\n").arg(s.dxcc, s.band), MessageRole::Info);
                // An unconfirmed band already implies that the slot is unconfirmed, so no slot
                // line follows. The slot also stays out of fullyConfirmed.
                continue;
            }
            // The slot line is kept for the case where mode and band are each confirmed but not
            // together, for example CW on 40m and SSB on 20m confirmed, but not CW on 20m.
            if (mode && !slot)
                report(tr("Slot not cfd yet: %1 in %2 on %3\n").arg(s.dxcc, s.mode, s.band), MessageRole::Info);
            if (dx && band && mode && slot)
                fullyConfirmed.insert(slotKey(s.adif, s.band, s.cls));
        }
    }
    // Slots whose QSOs ask for a card.
    QSet<QString> wanted;
    if (qslHandling == 2) {
        for (const Slot &s : slotList)
            if (!fullyConfirmed.contains(slotKey(s.adif, s.band, s.cls)))
                wanted.insert(slotKey(s.adif, s.band, s.cls));
    } else if (qslHandling == 3) {
        // This handling looks at paper confirmations alone, so a slot confirmed by other means
        // still asks for a card. It does not need the report loop above.
        for (const Slot &s : slotList)
            if (!m_store.bandModeCfdPaper(s.adif, MyCommonFucs::band2xBand(s.band), MyCommonFucs::mode2xMode(s.mode)))
                wanted.insert(slotKey(s.adif, s.band, s.cls));
    }
    if (!wanted.isEmpty())
        for (qsizetype i : collected) {
            QsoClass &q = qsos[i];
            const int cls = classOfQso[size_t(i)];
            // The class test comes first, since -1 marks a QSO without a slot. A QSO with an
            // entity number below 1 finds no key here, because none was made for it.
            if (cls >= 0 && wanted.contains(slotKey(q.adif, q.band, cls)))
                q.qsl = QStringLiteral("W");
        }
}

// ----- ADIF / ADX / contest-file import -----

AdifImportSession::AdifImportSession(ImportLogStore &store, bool importContestFile)
    : m_store(store)
    , m_contestFile(importContestFile)
{
}

AdifImportSession::~AdifImportSession() = default;

qsizetype AdifImportSession::foundCount() const
{
    switch (m_kind) {
    case Kind::Adif: return m_scan ? qsizetype(m_scan->records.size()) : 0;
    case Kind::Adx: return qsizetype(m_adxRecords.size());
    case Kind::ContestFile: return m_contestQsos.size();
    default: return 0;
    }
}

qsizetype AdifImportSession::checkFileWithUrl(const QString &path, const ImportSink &sink, QString *xmlError)
{
    m_sourcePath = QFileInfo(path).absoluteFilePath();
    // A contest file is read by the store itself, which hands back finished QSOs. A refusal is
    // shown, but the count is still reported and returned.
    if (m_contestFile) {
        QString refusal;
        m_contestQsos = m_store.getAllQsosFromContestFile(path, &refusal);
        m_kind = Kind::ContestFile;
        if (!refusal.isEmpty())
            sink.say(refusal + QLatin1Char('\n'), MessageRole::Error);
        sink.say(tr("Number of found QSOs: %1\n").arg(m_contestQsos.size()), MessageRole::Label);
        return m_contestQsos.size();
    }
    // The previous check is dropped before the new file is opened. If reading fails, the kind
    // stays None and a following run finds nothing, rather than importing the earlier file.
    m_scan.reset();
    m_adxRecords.clear();
    m_adx.reset();
    m_kind = Kind::None;

    QFile file(path);
    if (QFileInfo(path).suffix().compare(QLatin1String("adx"), Qt::CaseInsensitive) == 0) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (xmlError)
                *xmlError = file.errorString();
            return 0;
        }
        const QByteArray data = file.readAll();
        auto doc = std::make_unique<pugi::xml_document>();
        // load_buffer works on its own copy of the bytes, so the array may go out of scope while
        // the document lives on.
        const pugi::xml_parse_result r = doc->load_buffer(data.constData(), size_t(data.size()));
        if (!r) {
            // ADX errors go to xmlError and not to the sink; a caller that passes no pointer just
            // gets 0.
            if (xmlError)
                *xmlError = QStringLiteral("%1 (at byte %2)").arg(QString::fromUtf8(r.description())).arg(r.offset);
            return 0;
        }
        // The nodes are light handles into the document, so m_adx must live as long as
        // m_adxRecords is used. Moving the unique_ptr below does not move the document itself. If
        // ADX or RECORDS is missing, the loop simply finds no records.
        for (pugi::xml_node rec : doc->child("ADX").child("RECORDS").children("RECORD"))
            m_adxRecords.push_back(rec);
        m_adx = std::move(doc);
        m_kind = Kind::Adx;
        sink.say(tr("Number of found QSOs: %1\n").arg(m_adxRecords.size()), MessageRole::Label);
        return qsizetype(m_adxRecords.size());
    }

    if (!file.open(QIODevice::ReadOnly)) {
        sink.say(tr("Error reading ADIF file: ") + file.errorString() + QLatin1Char('\n'), MessageRole::Error);
        sink.say(tr("Number of found QSOs: %1\n").arg(0), MessageRole::Label);
        return 0;
    }
    const QByteArray data = file.readAll();
    // readAll has no way to signal a failure in its return value, so the error state is asked
    // separately; otherwise a partly read file would be taken for a whole one.
    if (file.error() != QFileDevice::NoError) {
        sink.say(tr("Error reading ADIF file: ") + file.errorString() + QLatin1Char('\n'), MessageRole::Error);
        sink.say(tr("Number of found QSOs: %1\n").arg(0), MessageRole::Label);
        return 0;
    }
    m_scan = std::make_unique<AdifScan>(scanAdif(data));
    sink.say(tr("Success"), MessageRole::Success);
    sink.say(QStringLiteral("\n"), MessageRole::Label);
    if (!m_scan->encoding.startsWith(QLatin1String("UTF-8")))
        sink.say(tr("The file is not UTF-8; it was read as %1.\n").arg(m_scan->encoding), MessageRole::Warning);
    m_kind = Kind::Adif;
    sink.say(tr("Number of found QSOs: %1\n").arg(m_scan->records.size()), MessageRole::Label);
    return qsizetype(m_scan->records.size());
}

ImportResult AdifImportSession::run(const ImportOptions &o, Adif &adif, const ImportSink &sink)
{
    ImportResult res;
    // This refusal leaves completed false and the checked file in place, so the caller can set the
    // power and call run again without a new check.
    if (o.defaultPower.isEmpty()) {
        res.error = tr("Please set the default Tx power first!");
        return res;
    }
    QsoList read, toSave, entityList;
    const bool contest = m_kind == Kind::ContestFile;
    // From here a cut (a kill, a crash) is told at the next start.
    ImportMarker::ReadingNote runNote(m_sourcePath, m_store.logbookPath(), m_markerFolder);

    if (contest) {
        read = m_contestQsos;
        res.records = int(read.size());
    } else {
        sink.say(tr("Reading QSO data...\n"), MessageRole::Label);
        qsizetype n = 0;
        if (m_kind == Kind::Adif && m_scan && !m_scan->records.empty()) {
            const qsizetype total = qsizetype(m_scan->records.size());
            // The result runs parallel to the records of the scan: entry i comes from record i. A
            // rowid of -1 marks a record that could not be read, with the reason in note.
            read = adif.makeQsosFromScan(*m_scan);
            for (qsizetype i = 0; i < total; ++i) {
                const QsoClass &q = read[i];
                if (q.rowid == -1) {
                    ++res.failed;
                    sink.say(QStringLiteral("Error: %1").arg(q.note), MessageRole::Error);
                    sink.say(shownRecordText(m_scan->recordText(m_scan->records[size_t(i)])), MessageRole::Secondary);
                    sink.say(QStringLiteral("\n"), MessageRole::Secondary);
                }
                sink.step(++n, total);
                if (n % 100 == 0)
                    sink.breathe();
            }
            // Removed after the loop, since taking entries out earlier would shift the indexes
            // that lead to the record texts.
            if (res.failed > 0)
                read.removeIf([](const QsoClass &q) { return q.rowid == -1; });
        } else if (m_kind == Kind::Adx && !m_adxRecords.empty()) {
            const qsizetype total = qsizetype(m_adxRecords.size());
            for (pugi::xml_node node : m_adxRecords) {
                if (sink.stopRequested())
                    break;
                QsoClass q = adif.makeQsoFromAdxNode(node);
                if (q.rowid == -1) {
                    ++res.failed;
                    sink.say(q.note, MessageRole::Error);
                    sink.say(QStringLiteral("\n"), MessageRole::Secondary);
                } else {
                    read.append(std::move(q));
                }
                sink.step(++n, total);
                if (n % 100 == 0)
                    sink.breathe();
            }
        } else {
            // Nothing to import counts as a completed run with all numbers at 0, not as an error.
            res.completed = true;
            return res;
        }
        res.records = int(n);
    }

    sink.say(tr("Computing QSO data...\n"), MessageRole::Label);
    if (o.checkForDupes)
        m_store.prepareDupeCheck(read);
    // Contest files do not update stored QSOs; their duplicates are counted and reported, whatever
    // updateFromDupes says.
    const bool update = o.checkForDupes && o.updateFromDupes && !contest;
    QSet<qint64> entitiesSeen;
    toSave.reserve(read.size());
    qsizetype n = 0;
    for (QsoClass &q : read) {
        if (sink.stopRequested())
            break;
        applyOptions(q, o, contest);
        ++n;
        // Only for parsed records does -1 mean unreadable; contest QSOs with that id are still
        // imported.
        if (q.rowid == -1 && !contest) {
            sink.step(n, read.size());
            continue;
        }
        // What the logbook could not open again is not stored (the options may have made a field longer).
        if (const QString field = logbook::overlongField(q); !field.isEmpty()) {
            ++res.failed;
            sink.say(QStringLiteral("Error: %1").arg(overlongFieldMessage(field.toUpper())), MessageRole::Error);
            sink.say(QStringLiteral("%1 %2 %3\n").arg(q.callsign.left(40), q.band.left(40), q.mode.left(40)),
                     MessageRole::Secondary);
            sink.step(n, read.size());
            continue;
        }
        if (o.checkForDupes && m_store.checkIfDupe(q)) {
            if (!update) {
                ++res.dupes;
                sink.say(tr("Dupe: ") + callBandMode(q), MessageRole::Info);
            } else if (const auto stored = m_store.findStoredQso(q)) {
                // The change is made on a copy, because updateQsoRecord is given both the stored
                // state and the changed one. Updates go to the store right here in the loop, while
                // new QSOs wait for storeImport.
                QsoClass changed = stored->copy();
                applyOverwrite(o.overwrite, q, changed);
                if (m_store.updateQsoRecord(*stored, changed)) {
                    ++res.updated;
                    sink.say(tr("QSO updated: ") + callBandMode(q), MessageRole::Info);
                } else {
                    ++res.updateFailed;
                    sink.say(tr("Error, QSO could not be updated: ") + callBandMode(q), MessageRole::Error);
                }
            } else {
                ++res.updateFailed;
                sink.say(tr("Error, QSO not found in log: ") + callBandMode(q), MessageRole::Error);
            }
        } else {
            if (!entitiesSeen.contains(q.adif)) {
                entitiesSeen.insert(q.adif);
                // The copy must be taken before q is moved into toSave on the way out of this
                // branch. One QSO per entity is enough for the refresh later.
                entityList.append(q.copy());
            }
            toSave.append(std::move(q));
        }
        sink.step(n, read.size());
        // The test looks at the list and not at the loop counter, so during a row of duplicates
        // with 40 QSOs waiting it lets the window redraw at each one.
        if (toSave.size() % (contest ? 100 : 20) == 0)
            sink.breathe();
    }
    res.toSave = int(toSave.size());
    // The shared exit for a stop. It clears the session like a normal end, so the file must be
    // checked again, and reports the run as completed and stopped, which fullySuccessful does not
    // accept.
    auto finishStopped = [&] {
        res.stopped = res.completed = true;
        res.saved = 0;
        sink.say(tr("Stopped: no QSO of the file was stored.\n\n"), MessageRole::Warning);
        m_kind = Kind::None;
        m_scan.reset();
        m_adxRecords.clear();
        m_adx.reset();
        m_contestQsos.clear();
        return res;
    };
    if (sink.stopRequested())
        return finishStopped();

    QslMarker marker(m_store, sink);
    // Must run before the save: it writes the QSL letters into toSave itself, and they are stored
    // with the QSOs.
    marker.makeQslAndNewOnes(toSave, o.qslHandling, o.showNewOnes);
    if (sink.stopRequested())
        return finishStopped();

    sink.say(tr("Writing QSO data...\n"), MessageRole::Label);
    sink.breathe();
    res.saved = storeImport(m_store, toSave, o.sendToLan, sink, m_markerFolder, m_sourcePath, &runNote);
    // A stop counts only if nothing was saved. If the save went through before the request was
    // noticed, the run carries on to its normal end.
    if (res.saved == 0 && sink.stopRequested())
        return finishStopped();

    res.entities = refreshEntities(m_store, res.saved > 0 ? entityList : QsoList(), sink);
    res.completed = true;

    // completed has to be set before this test, as it is part of it. Duplicates do not spoil
    // success: 100 records with 10 dupes and 90 of 90 saved are successful, while a single
    // unreadable record leads to the other branch.
    if (res.fullySuccessful()) {
        sink.say(tr("%1 QSO(s) successful imported \n\n").arg(res.saved), MessageRole::Success);
    } else {
        if (res.saved != res.toSave)
            sink.say(tr("Error: only %1 of %2 QSOs could be written to the logbook.\n").arg(res.saved).arg(res.toSave),
                     MessageRole::Error);
        if (res.failed > 0)
            sink.say(tr("%1 record(s) of the file could not be read and were not imported.\n").arg(res.failed),
                     MessageRole::Error);
        if (res.updateFailed > 0)
            sink.say(tr("%1 duplicate(s) could not update their QSO.\n").arg(res.updateFailed), MessageRole::Error);
        sink.say(tr("%1 QSO(s) imported, with errors \n\n").arg(res.saved), MessageRole::Warning);
    }
    m_kind = Kind::None;  // a new file check is needed before the next run
    m_scan.reset();
    m_adxRecords.clear();
    m_adx.reset();
    m_contestQsos.clear();
    return res;
}

// ----- another logbook file -----

qsizetype TavlImportSession::checkFileWithUrl(const QString &path, const ImportSink &sink)
{
    QString refusal;
    m_allQsos = m_store.getAllQsosFromTavrikFile(path, &refusal);
    if (!refusal.isEmpty())
        sink.say(refusal + QLatin1Char('\n'), MessageRole::Error);
    sink.say(tr("Number of found QSOs: %1\n").arg(m_allQsos.size()), MessageRole::Label);
    // The path is kept for the import note and is empty when there is nothing to import.
    m_logUrl = m_allQsos.isEmpty() ? QString() : path;
    return m_allQsos.size();
}

ImportResult TavlImportSession::run(bool showNewOnes, bool sendToLan, const ImportSink &sink)
{
    ImportResult res;
    if (m_allQsos.isEmpty()) {
        res.completed = true;
        return res;
    }
    // No duplicate check takes place on this path: the whole list is to be saved, so both counts
    // are the same.
    res.records = res.toSave = int(m_allQsos.size());
    ImportMarker::ReadingNote runNote(m_logUrl, m_store.logbookPath(), m_markerFolder);
    sink.say(tr("Computing QSO data...\n"), MessageRole::Label);
    // From the QSOs read at the check, which are the ones written: the file
    // may have been written by someone else since.
    const QsoList combos = distinctDxBandMode(m_allQsos, false);
    const QsoList confirmedInFile = showNewOnes ? distinctDxBandMode(m_allQsos, true) : QsoList();
    QslMarker marker(m_store, sink);
    QsoList entityList;
    for (qsizetype i = 0; i < combos.size(); ++i) {
        const QsoClass &c = combos.at(i);
        if (!hasEntity(entityList, c.adif))
            entityList.append(c.copy());
        if (showNewOnes && c.adif >= 1) {
            // Tells whether the file itself brings a confirmation for this entity, band and mode.
            // The report line then gets the Success colour instead of Info; its text is the same.
            const bool cfdInFile = std::any_of(confirmedInFile.begin(), confirmedInFile.end(), [&](const QsoClass &f) {
                return f.adif == c.adif && f.band == c.band && f.mode == c.mode;
            });
            const qint64 xMode = MyCommonFucs::mode2xMode(c.mode);
            const qint64 xBand = MyCommonFucs::band2xBand(c.band);
            const MessageRole role = cfdInFile ? MessageRole::Success : MessageRole::Info;
            // For an entity not yet confirmed at all, this one line stands for the mode, band and
            // slot lines, which would follow from it.
            if (!m_store.dxCfd(c.adif)) {
                marker.report(tr("DXCC not cfd yet: %1\n").arg(c.dxcc), role);
            } else {
                const bool mode = m_store.modeCfd(c.adif, xMode);
                if (!mode)
                    marker.report(tr("Mode not cfd yet: %1 in %2\n").arg(c.dxcc, c.mode), role);
                if (!m_store.bandCfd(c.adif, xBand))
                    marker.report(tr("Band not cfd yet: %1 on %2\n").arg(c.dxcc, c.band), role);
                else if (mode && !m_store.bandModeCfd(c.adif, xBand, xMode))
                    marker.report(tr("Slot not cfd yet: %1 in %2 on %3\n").arg(c.dxcc, c.mode, c.band), role);
            }
        }
        sink.step(i + 1, combos.size());
        if ((i + 1) % 100 == 0)
            sink.breathe();
        if (sink.stopRequested())
            break;
    }
    // Asked again after the loop, which catches both a stop that broke it off and one that came
    // after the last combination.
    if (sink.stopRequested()) {
        res.stopped = res.completed = true;
        sink.say(tr("Stopped: no QSO of the file was stored.\n\n"), MessageRole::Warning);
        m_allQsos.clear();
        return res;
    }
    sink.say(tr("Writing QSO data...\n"), MessageRole::Label);
    sink.step(0, 0);
    sink.breathe();
    res.saved = storeImport(m_store, m_allQsos, sendToLan, sink, m_markerFolder, m_logUrl, &runNote);
    if (res.saved == 0 && sink.stopRequested()) {
        res.stopped = res.completed = true;
        sink.say(tr("Stopped: no QSO of the file was stored.\n\n"), MessageRole::Warning);
        m_allQsos.clear();
        return res;
    }
    res.entities = refreshEntities(m_store, res.saved > 0 ? entityList : QsoList(), sink);
    res.completed = true;
    if (res.fullySuccessful())
        sink.say(tr("%1 QSO(s) successful imported \n\n").arg(res.saved), MessageRole::Success);
    else
        sink.say(tr("Error: only %1 of %2 QSOs could be written to the logbook.\n\n").arg(res.saved).arg(res.toSave),
                 MessageRole::Error);
    m_allQsos.clear();
    return res;
}

int storeImport(ImportLogStore &store, QsoList &qsos, bool sendToLan, const ImportSink &sink,
                const QString &markerFolder, const QString &sourcePath, ImportMarker::ReadingNote *runNote)
{
    // Returns before any note is made, so an empty list leaves no trace in the marker folder.
    if (qsos.isEmpty())
        return 0;
    QString note;
    if (!markerFolder.isEmpty()) {
        ImportMarker::Note n;
        n.source = sourcePath;
        n.logbook = store.logbookPath();
        n.count = qsos.size();
        // The last row id has to be read before saving, as it describes the logbook without the
        // new QSOs. Without a logbook path or with a negative id no note is made, but the QSOs are
        // saved all the same.
        if (!n.logbook.isEmpty() && (n.lastIdBefore = store.lastRowId()) >= 0) {
            if (runNote)
                runNote->storing(n);  // it goes with the run
            else
                note = ImportMarker::begin(n, markerFolder);
        }
    }
    // The stop flag is handed on as a pointer, so the store can see a request made while saving;
    // it is null when the sink has none.
    const int saved = store.saveImported(qsos, sendToLan, sink.stop);
    // Reached once saveImported has returned, so a process that dies during the save leaves the
    // begun note behind. When the run's own note is used, note is still empty here.
    ImportMarker::end(note);
    return saved;
}

// ----- plain reading -----

AdifFileRead readAdifFile(const QByteArray &bytes, Adif &adif)
{
    AdifFileRead out;
    const AdifScan scan = scanAdif(bytes);
    out.encoding = scan.encoding;
    out.characterCountedFields = scan.characterCountedFields;
    out.qsos = adif.makeQsosFromScan(scan);
    // Reasons and record texts are collected first, while entry i still belongs to record i; the
    // unreadable entries are taken out after that.
    for (qsizetype i = 0; i < out.qsos.size(); ++i)
        if (out.qsos[i].rowid == -1)
            out.failures.append({out.qsos[i].note, scan.recordText(scan.records[size_t(i)])});
    if (!out.failures.isEmpty())
        out.qsos.removeIf([](const QsoClass &q) { return q.rowid == -1; });
    return out;
}

} // namespace tvk::adif
