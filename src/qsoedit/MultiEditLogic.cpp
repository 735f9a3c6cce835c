/*
 * Holds the state of an edit that applies the same values to many QSOs and turns it into stored
 * rows. Edits land in a text table keyed by field, plus a few changed flags; editedQsos lays them
 * over a copy of each QSO, and outside the satellite columns an empty field leaves its column
 * alone. Saving has a fixed order: prepareSave builds a self-contained package, storeSave writes
 * it and then informs Club Log, the DX information and the listeners, and saveStored makes the
 * written records the new base. State and county lists follow the first QSO.
 */
#include "qsoedit/MultiEditLogic.h"
#include "common/MyCommonFucs.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include "common/MyFunctions.h"
#include "logbook/LogModel.h"
#include "platform/NotificationNames.h"
#include "qsoedit/EditLogic.h"
#include "qsoedit/QsoProperties.h"
#include "qsoedit/QsoUpdates.h"
#include "reference/DXCCModel.h"

namespace tvk::qsoedit {

MultiQsoEditModel::MultiQsoEditModel(logbook::LogModel &log, reference::DXCCModel &dx, common::MyFunctions &fucs,
                                     const QList<logbook::SatelliteInfo> &satellites)
    : m_log(log), m_dx(dx), m_fucs(fucs), m_satTitles(EditLists::satelliteTitles(satellites))
{
    EditLists::userFields(m_log, &m_userLabels, &m_userIsVucc);
}

void MultiQsoEditModel::setQsosToEdit(const QsoList &qsos)
{
    m_qsos = qsos;
    // The test for an empty list comes first because all_of is true for no elements.
    m_sameCall = !qsos.isEmpty() && std::all_of(qsos.begin(), qsos.end(), [&](const QsoClass &q) {
        return q.callsign == qsos.first().callsign;
    });
    fillStateMenu();
    fillCountyPopup();
}

void MultiQsoEditModel::sortBy(const QString &property, bool ascending)
{
    const QsoProperty *p = QsoProperties::find(property);
    if (!p)
        return;
    // Stable, so rows that compare equal keep the order of an earlier sort. Descending tests c > 0
    // instead of negating the ascending result, since a comparison that is true for equal rows is
    // not a valid ordering.
    std::stable_sort(m_qsos.begin(), m_qsos.end(), [&](const QsoClass &a, const QsoClass &b) {
        const int c = QsoProperties::compare(a, b, *p);
        return ascending ? c < 0 : c > 0;
    });
}

void MultiQsoEditModel::textChanged(MultiField f, const QString &text)
{
    m_text[f] = text;
    switch (f) {
    case MultiField::Mode: {
        // A new mode brings its report into both fields; what the fields show is what Save writes.
        const QString rst = EditLists::defaultReport(text);
        m_text[MultiField::RstTx] = rst;
        m_text[MultiField::RstRx] = rst;
        break;
    }
    default: break;
    }
}

void MultiQsoEditModel::textDidEndEditing(MultiField f)
{
    switch (f) {
    case MultiField::Frequency: {
        QString &t = m_text[f];
        // Only a value of 501 kHz or more counts as an edit; text that does not
        // read as a number counts by its leading whole number.
        const EditLists::QrgEdit e = EditLists::endQrgEditing(m_fucs, t);
        static const QRegularExpression leading(QStringLiteral("^\\s*[+-]?\\d+"));
        const auto m = leading.match(t);
        const double whole = e.ok ? e.kHz : (m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0);
        // A value below the bound leaves the flag, the band and the warning as an earlier edit set
        // them.
        if (whole < 501.0)
            return;
        m_frequencyChanged = true;
        m_band = e.band;
        m_qrgWarning = m_band == QLatin1String("??");
        t = e.text;
        break;
    }
    case MultiField::Mode: m_modeChanged = true; break;
    case MultiField::Locator: m_locatorChanged = true; break;
    case MultiField::State: fillCountyPopup(); break;
    case MultiField::User1:
    case MultiField::User2:
    case MultiField::User3:
    case MultiField::User4:
        // The index is the distance between enum values, so User1 to User4 must stay adjacent and
        // in the order of m_userIsVucc. value() yields false past the end.
        if (m_userIsVucc.value(int(f) - int(MultiField::User1)))
            m_vuccGridsChanged = true;
        break;
    default: break;
    }
}

bool MultiQsoEditModel::textShouldEndEditing(MultiField f) const
{
    if (f != MultiField::Locator)
        return true;
    return EditLists::locatorAcceptable(m_text.value(f));
}

void MultiQsoEditModel::menuStateAction(const QString &title)
{
    m_text[MultiField::State] = EditLists::titleHead(title);
    // The counties depend on the state, so the pop-up is refilled at once; this also drops a
    // county chosen before.
    fillCountyPopup();
}

void MultiQsoEditModel::popSatNameChanged(int index)
{
    m_satIndex = index;
    m_satelliteChanged = true;
    // An index of 0 or less stands for no satellite, so mode and receive band go too; editedQsos
    // then empties all three columns.
    if (index <= 0) {
        m_text[MultiField::SatMode].clear();
        m_satRxBand.clear();
    }
}

void MultiQsoEditModel::popSatRxBandChanged(const QString &band)
{
    m_satRxBand = band;
    m_satelliteChanged = true;
}

void MultiQsoEditModel::fillStateMenu()
{
    // The sign of the entity number is ignored, here and for the counties. An empty selection asks
    // with 0.
    m_stateMenu = EditLists::stateMenu(m_dx, m_qsos.isEmpty() ? 0 : std::llabs(m_qsos.first().adif));
}

void MultiQsoEditModel::fillCountyPopup()
{
    m_countyEnabled = false;
    m_countyItems.clear();
    // editedQsos reads index 0 as no county chosen, so a refill never carries an old position into
    // the new list.
    m_countyIndex = 0;
    if (m_qsos.isEmpty())
        return;
    m_countyItems = EditLists::countyList(m_dx, std::llabs(m_qsos.first().adif), m_text.value(MultiField::State),
                                          &m_countyEnabled);
}

// Leaves the model unchanged. The requeue list gets one entry per QSO in the order of m_qsos, so
// its index also fits the returned list; the stub list gets one entry per distinct entity and is
// not tied to positions.
QsoList MultiQsoEditModel::editedQsos(QsoList *dxccsToUpdate, QList<bool> *clublogRequeue) const
{
    QsoList out;
    auto t = [&](MultiField f) { return m_text.value(f); };
    // Entities are compared without their sign: QSOs with 230 and -230 leave one stub, as does a
    // single QSO that changes both band and mode.
    auto addStub = [&](const QsoClass &q) {
        if (!dxccsToUpdate)
            return;
        const qint64 a = std::llabs(q.adif);
        for (const auto &s : *dxccsToUpdate)
            if (s.adif == a)
                return;
        QsoClass stub;
        stub.adif = a;
        stub.dxcc = q.dxcc;
        dxccsToUpdate->append(stub);
    };
    for (const QsoClass &before : m_qsos) {
        QsoClass q = before;
        bool bandOrModeChanged = false;
        bool qrgOk = false;
        const double qrg = EditLists::parseQrg(t(MultiField::Frequency), &qrgOk);
        // The band written is the one found when editing last ended, so the flag must be set
        // before the text counts. Text that is too short or unreadable leaves all three columns
        // alone.
        if (m_frequencyChanged && t(MultiField::Frequency).size() >= 3 && qrgOk) {
            q.qrgString = EditLists::formatQrg(qrg);
            q.qrg = qrg;
            q.band = m_band;
            if (q.band != before.band) {
                bandOrModeChanged = true;
                addStub(before);
            }
        }
        const QString mode = t(MultiField::Mode);
        // Compared with each QSO's own mode, so in a mixed selection only the QSOs that really get
        // a new mode are marked.
        if (m_modeChanged && mode.size() >= 2 && mode != before.mode) {
            q.mode = mode;
            bandOrModeChanged = true;
            addStub(before);
        }
        // An empty field means no edit here and in the similar tests below, so such a column
        // cannot be blanked this way.
        if (!t(MultiField::RstRx).isEmpty())
            q.rstrx = t(MultiField::RstRx);
        if (!t(MultiField::RstTx).isEmpty())
            q.rsttx = t(MultiField::RstTx);
        if (!t(MultiField::State).isEmpty())
            q.state = t(MultiField::State);
        // Entry 0 means no choice. The upper bound catches an index, set through setCountyIndex,
        // that the list does not have.
        if (m_countyEnabled && m_countyIndex > 0 && m_countyIndex < m_countyItems.size())
            q.county = EditLists::titleHead(m_countyItems[m_countyIndex]);
        if (!t(MultiField::Power).isEmpty())
            q.power = t(MultiField::Power);
        if (!t(MultiField::Note).isEmpty())
            q.note = t(MultiField::Note);
        if (m_satelliteChanged) {
            if (m_satIndex <= 0) {
                q.satName = q.satMode = q.satRxBand = QLatin1String("");
            } else {
                q.satName = EditLists::satelliteName(m_satTitles.value(m_satIndex));
                q.satMode = t(MultiField::SatMode);
                q.satRxBand = m_satRxBand;
            }
        }
        if (!t(MultiField::User1).isEmpty())
            q.user_1 = t(MultiField::User1);
        if (!t(MultiField::User2).isEmpty())
            q.user_2 = t(MultiField::User2);
        if (!t(MultiField::User3).isEmpty())
            q.user_3 = t(MultiField::User3);
        if (!t(MultiField::User4).isEmpty())
            q.user_4 = t(MultiField::User4);
        if (!t(MultiField::Name).isEmpty())
            q.name = t(MultiField::Name);
        if (!t(MultiField::Qth).isEmpty())
            q.qth = t(MultiField::Qth);
        if (m_locatorChanged && t(MultiField::Locator).size() >= 2)
            q.locator = common::MyCommonFucs::normalizedLocator(t(MultiField::Locator));
        if (t(MultiField::Iota).size() >= 2)
            q.iota = t(MultiField::Iota);
        if (!t(MultiField::Manager).isEmpty())
            q.manager = t(MultiField::Manager);
        // The satellite, locator and grid flags belong to the whole edit, so they mark every QSO,
        // even one whose columns stay the same; storeSave looks at the mark only for changed QSOs.
        if (clublogRequeue)
            clublogRequeue->append(bandOrModeChanged || m_satelliteChanged || m_locatorChanged || m_vuccGridsChanged);
        out.append(q);
    }
    return out;
}

MultiQsoEditModel::SaveResult MultiQsoEditModel::pushSavePushed()
{
    // After a failed store m_qsos stays as it was, so another Save is again compared with the
    // records from before the edit.
    const PreparedSave save = prepareSave();
    const SaveResult r = storeSave(m_log, save);
    if (r.saved)
        saveStored(save);
    return r;
}

MultiQsoEditModel::PreparedSave MultiQsoEditModel::prepareSave() const
{
    PreparedSave save;
    save.before = m_qsos;
    save.edited = editedQsos(&save.dxccsToUpdate, &save.requeue);
    for (int i = 0; i < m_qsos.size(); ++i) {
        // The edited list has the length and order of m_qsos, which makes one index valid for
        // before, edited, updates and requeue.
        const QList<ColumnValue> cols = QsoUpdates::changedColumns(m_qsos[i], save.edited[i]);
        // Unchanged QSOs are checked too: each is announced to the other
        // stations as logged again, which must never bring back a QSO
        // deleted here since the window opened.
        save.updates.append(rowUpdateOf(m_qsos[i], cols));
        if (!cols.isEmpty())
            save.changedIdx.append(i);
    }
    return save;
}

MultiQsoEditModel::SaveResult MultiQsoEditModel::storeSave(logbook::LogModel &log, const PreparedSave &save)
{
    SaveResult r;
    const QsoList &before = save.before;
    const QsoList &edited = save.edited;
    if (!save.updates.isEmpty()) {
        if (log.isSyncLog()) {
            // A synced log gets only the changed QSOs, one call each; a file log gets the whole
            // list in one call, including entries without changed columns.
            for (int i : save.changedIdx)
                if (!log.updateQSO(before[i], edited[i])) {
                    // The fallback keeps the text non-empty, which the access to its first
                    // character below needs.
                    r.error = log.lastSaveFailure().isEmpty() ? QStringLiteral("The synced logbook refused the change")
                                                              : log.lastSaveFailure();
                    r.error[0] = r.error.at(0).toUpper();
                    return r;
                }
        } else if (!QsoUpdates::apply(log, save.updates, &r.error)) {
            return r;
        }
    }

    bool queued = false;
    // Reached only once the store has succeeded: a failure above returns before anything is queued
    // or announced.
    for (int i : save.changedIdx)
        if (save.requeue[i]) {
            QsoUpdates::editedQsoForClublog(log, before[i], edited[i], false);
            queued = true;
        }
    // One upload for the whole edit, started after the last QSO is queued.
    if (queued)
        QsoUpdates::uploadClublogQueueNow(log);
    for (const auto &stub : save.dxccsToUpdate)
        QsoUpdates::updateDxInfoString(log, stub);
    // Every QSO of the edit goes to the other stations and programs as deleted and logged
    // again, also when nothing of it changed, so that a listener never misses an edit.
    for (const QsoClass &q : before)
        QsoUpdates::postOnMain(notif::TcpInfoQsosDeleted, QVariant::fromValue(QsoList{q}));
    for (const QsoClass &q : edited)
        QsoUpdates::postOnMain(notif::TcpInfoQsosLogged, QVariant::fromValue(QsoList{q}));
    QsoUpdates::postOnMain(notif::LogDataChanged);
    r.saved = true;
    // Counts the changed QSOs only, although all of them were announced.
    r.changedQsos = int(save.changedIdx.size());
    return r;
}

} // namespace tvk::qsoedit
