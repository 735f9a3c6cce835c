#include "contestwindow/ContestImport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include "adif/Adif.h"
#include "adif/AdifScanner.h"
#include "contest/framework/BulkRating.h"
#include "contest/framework/Contests.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using adif::MessageRole;

namespace {

QString importTr(const char *text) { return QCoreApplication::translate("ContestImport", text); }

// The progress bar gets every this many records a new value, so that a
// large file does not flood the window with updates.
constexpr qsizetype kImportProgressStride = 25;

void sayFoundCount(const adif::ImportSink &sink, qsizetype n)
{
    sink.say(importTr("Number of found QSOs: %1\n").arg(n), MessageRole::Label);
}

// A reader of contest records only: no user-field targets of the logbook.
std::unique_ptr<adif::Adif> makeContestReader()
{
    return std::make_unique<adif::Adif>(QStringList(), QString());
}

} // namespace

ContestImportSession::ContestImportSession() = default;
ContestImportSession::~ContestImportSession() = default;

void ContestImportSession::clearHeld()
{
    m_scan.reset();
    m_adxRecords.clear();
    m_adx.reset();
}

qsizetype ContestImportSession::foundCount() const
{
    if (!m_adxRecords.empty())
        return qsizetype(m_adxRecords.size());
    return m_scan ? qsizetype(m_scan->records.size()) : 0;
}

qsizetype ContestImportSession::checkFileWithUrl(const QString &path, const adif::ImportSink &sink, QString *xmlError)
{
    const bool adx = QFileInfo(path).suffix().compare(QLatin1String("adx"), Qt::CaseInsensitive) == 0;
    const QFileInfo info(path);
    if (info.exists() && info.size() > kMaxFileBytes) {
        // Nothing can be imported from this file; an earlier read is not kept
        // either, so Import cannot bring in records of another file.
        clearHeld();
        sink.say(importTr("Error reading ADIF file: ") +
                     importTr("The file is larger than %1 MB and was not read.").arg(kMaxFileBytes / (1024 * 1024)) +
                     QLatin1Char('\n'),
                 MessageRole::Error);
        sayFoundCount(sink, 0);
        return 0;
    }
    const auto readAll = [&path](QByteArray *data) -> QString {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        *data = file.readAll();
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    };
    QByteArray data;
    QString problem = readAll(&data);
    if (!problem.isEmpty() && adx) {
        // An ADX file that cannot be read is one that does not parse: the
        // alert says why and what an earlier read holds stays as it was.
        if (xmlError)
            *xmlError = problem;
        return -1;
    }
    if (!problem.isEmpty()) {
        // The text is tried twice more (as UTF-8, then as ASCII), each
        // failure said in orange and the last one in red.
        for (const char *next : {"Trying UTF-8 ... ", "Trying ASCII ... "}) {
            sink.say(importTr("Error reading ADIF file: ") + problem, MessageRole::Warning);
            sink.say(QStringLiteral("\n"), MessageRole::Label);
            sink.say(importTr(next), MessageRole::Label);
            sink.say(QStringLiteral("\n"), MessageRole::Label);
            problem = readAll(&data);
            if (problem.isEmpty())
                break;
        }
    }
    if (!problem.isEmpty()) {
        // Nothing can be imported from this file; an earlier read is not kept
        // either, so Import cannot bring in records of another file.
        clearHeld();
        sink.say(importTr("Error reading ADIF file: ") + problem + QLatin1Char('\n'), MessageRole::Error);
        sayFoundCount(sink, 0);
        return 0;
    }
    return checkData(data, adx, sink, xmlError);
}

qsizetype ContestImportSession::checkData(const QByteArray &data, bool adx, const adif::ImportSink &sink,
                                          QString *xmlError)
{
    if (adx) {
        auto doc = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result r = doc->load_buffer(data.constData(), size_t(data.size()));
        if (!r) {
            if (xmlError)
                *xmlError = QStringLiteral("%1 (at byte %2)").arg(QString::fromUtf8(r.description())).arg(r.offset);
            return -1;
        }
        clearHeld();
        for (pugi::xml_node rec : doc->child("ADX").child("RECORDS").children("RECORD"))
            m_adxRecords.push_back(rec);
        m_adx = std::move(doc);
        sayFoundCount(sink, qsizetype(m_adxRecords.size()));
        return qsizetype(m_adxRecords.size());
    }
    clearHeld();
    m_scan = std::make_unique<adif::AdifScan>(adif::scanAdif(data));
    sink.say(importTr("Success"), MessageRole::Success);
    sink.say(QStringLiteral("\n"), MessageRole::Label);
    sink.say(importTr("The file was read as %1.\n").arg(m_scan->encoding),
             m_scan->encoding.startsWith(QLatin1String("UTF-8")) ? MessageRole::Label : MessageRole::Warning);
    sayFoundCount(sink, qsizetype(m_scan->records.size()));
    return qsizetype(m_scan->records.size());
}

ContestImportResult ContestImportSession::run(Contests &module, C_LogModel &store, const QString &stationName,
                                              const adif::ImportSink &sink) const
{
    ContestImportResult res;
    const bool adx = !m_adxRecords.empty();
    res.records = foundCount();
    const std::unique_ptr<adif::Adif> reader = makeContestReader();
    C_QsoList accepted;
    accepted.reserve(res.records);
    sink.step(0, res.records);
    const auto readAndScore = [&] {
        for (qsizetype i = 0; i < res.records; ++i) {
            const adif::ContestAdifQso read = adx ? reader->makeContestQsoFromAdxNode(m_adxRecords[size_t(i)])
                                                  : reader->makeContestQsoFromScan(*m_scan, m_scan->records[size_t(i)]);
            if (read.rowid == -1) {
                ++res.rejected;
                if (adx) {
                    sink.say(read.note, MessageRole::Error);
                } else {
                    sink.say(QStringLiteral("Error: %1").arg(read.note), MessageRole::Error);
                    sink.say(adif::shownRecordText(m_scan->recordText(m_scan->records[size_t(i)])),
                             MessageRole::Secondary);
                }
                sink.say(QStringLiteral("\n"), MessageRole::Label);
            } else {
                C_QsoClass q = C_QsoClass::fromContestAdifQso(read);
                // Calls and prefixes are kept in upper case as typed ones are, so a
                // call written in lower case by another program is no new station.
                q.callsign = q.callsign.toUpper();
                q.prefix = q.prefix.toUpper();
                if (!adx && q.station.isEmpty())
                    q.station = stationName;
                module.makePossMultiInfos(q);
                module.makeNumTxInfos(q);
                q.rowid = -1;  // not stored yet
                module.makePoints(q);
                accepted.append(std::move(q));
            }
            if ((i + 1) % kImportProgressStride == 0 || i + 1 == res.records)
                sink.step(i + 1, res.records);
        }
    };
    // The module's look-only ratings share one read connection instead of
    // opening the log once per record.
    bool scored = false;
    store.readSession([&] {
        scored = true;
        readAndScore();
        return true;
    });
    if (!scored)
        readAndScore();
    res.accepted = accepted.size();

    sink.step(0, 0);
    const SaveReport saved = accepted.isEmpty() ? SaveReport{} : store.saveAllQSOsToLog(accepted);
    res.stored = saved.stored;
    C_QsoList stored;
    stored.reserve(accepted.size());
    for (qsizetype i = 0; i < accepted.size(); ++i) {
        if (saved.failed.contains(i))
            res.failedCalls << accepted.at(i).callsign;
        else
            stored.append(accepted.at(i));
    }
    if (res.stored != stored.size()) {
        // The store rolled back everything: nothing of the list is in the log.
        for (const C_QsoClass &q : std::as_const(stored))
            res.failedCalls << q.callsign;
        stored.clear();
    }
    sink.say(importTr("%1 QSO(s) successful imported \n\n").arg(res.stored), MessageRole::Info);
    if (!res.failedCalls.isEmpty())
        sink.say(importTr("Error: %1 of %2 QSO(s) could not be stored: %3\n\n")
                     .arg(res.failedCalls.size())
                     .arg(res.accepted)
                     .arg(res.failedCalls.join(QStringLiteral(", "))),
                 MessageRole::Error);

    res.recounted = bulkChangesAreRecounted(module.adifNameForMode(QString()), stored.size());
    if (res.recounted) {
        sink.say(importTr("Recalculating multipliers ...\n"), MessageRole::Info);
        module.recalcAllMultis();
        sink.say(importTr("Recalculating points ...\n"), MessageRole::Info);
        module.recalcAllPointsAndDupes();
    } else {
        sink.say(importTr("Recalculating score ...\n"), MessageRole::Info);
        sink.step(0, stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            module.qsoHasChanged(stored.at(i));
            if ((i + 1) % kImportProgressStride == 0 || i + 1 == stored.size())
                sink.step(i + 1, stored.size());
        }
    }
    sink.say(importTr("Finished"), MessageRole::Label);
    return res;
}

C_QsoList readContestAdifRecords(const QByteArray &adifText)
{
    const adif::AdifScan scan = adif::scanAdif(adifText);
    const std::unique_ptr<adif::Adif> reader = makeContestReader();
    C_QsoList out;
    for (const adif::ScannedRecord &r : scan.records) {
        const adif::ContestAdifQso read = reader->makeContestQsoFromScan(scan, r);
        C_QsoClass q = C_QsoClass::fromContestAdifQso(read);
        q.rowid = read.rowid;
        out.append(std::move(q));
    }
    return out;
}

} // namespace tvk::contest
