// The paper QSL items of the logging window: labels for the new or the
// selected QSOs, "Mark as Requested", and the address list for labels.
#include "app/ui/WinMain_Controller.h"

#include <QComboBox>

#include "logbook/LogModel.h"
#include "services/PaperQsl.h"
#include "services/ui/WinQslOut_Controller.h"

namespace tvk::app {

using logbook::QsoClass;
using logbook::QsoList;

// Created on first use and then reused. A null m_winQslOutCtrler therefore means that no label
// window has been needed yet, which menuQslAddAddress() relies on.
services::WinQslOut_Controller &WinMain_Controller::qslOutWindow()
{
    if (!m_winQslOutCtrler)
        m_winQslOutCtrler = std::make_unique<services::WinQslOut_Controller>();
    return *m_winQslOutCtrler;
}

// The list is shared by pointer with the label window, so entries appended later go into the same
// list instead of a copy.
const std::shared_ptr<QList<services::paperqsl::AddressClass>> &WinMain_Controller::addressArray()
{
    if (!m_addressArray)
        m_addressArray = std::make_shared<QList<services::paperqsl::AddressClass>>();
    return m_addressArray;
}

void WinMain_Controller::printPaperQsls()
{
    if (!m_log)
        return;
    // The selection is taken here, before the read starts, and captured by value, so a later
    // change of selection does not alter what gets printed.
    const QsoList selected = selectedQsos();
    // The waiting QSOs and the own calls are read off the main thread:
    // another program may hold the logbook.
    readThen(Lookup::PaperQsl, [this, selected](logbook::LogModel &log) -> std::function<void()> {
        // This part only reads from the log; whatever touches windows waits in the returned
        // function. A selection wins over the waiting QSOs, and the own calls are looked up only
        // if there is something to print.
        const QsoList qsos = selected.isEmpty() ? log.getQsos4PrintQsl() : selected;
        const QString call = qsos.isEmpty() ? QString() : log.getMyCallsign();
        const QList<logbook::FormerCallsign> former = qsos.isEmpty() ? QList<logbook::FormerCallsign>()
                                                                      : log.getExCallsigns();
        return [this, qsos, call, former] {
            if (qsos.isEmpty())
                return warn(tr("No QSOs to print:"), tr("No new QSOs found"), true);
            openQslLabels(qsos, call, former);
        };
    });
}

void WinMain_Controller::showQslLabels(const QsoList &qsos)
{
    if (!m_log)
        return;
    // Unlike printPaperQsls(), the list is used as given, with no fallback to waiting QSOs and no
    // warning when it is empty.
    readThen(Lookup::PaperQsl, [this, qsos](logbook::LogModel &log) -> std::function<void()> {
        const QString call = log.getMyCallsign();
        const QList<logbook::FormerCallsign> former = log.getExCallsigns();
        return [this, qsos, call, former] { openQslLabels(qsos, call, former); };
    });
}

void WinMain_Controller::openQslLabels(const QsoList &qsos, const QString &call,
                                       const QList<logbook::FormerCallsign> &former)
{
    auto &w = qslOutWindow();
    // Calls and QSOs are handed over before setup() runs; the full list and the working list start
    // out identical.
    w.setOwnCalls(call, former);
    w.setQsos(qsos);
    w.setWorkingQsos(qsos);
    w.setup();
}

void WinMain_Controller::menuQslMarkAsRequested()
{
    const QsoList selected = selectedQsos();
    if (selected.isEmpty() || !m_log)
        return;
    if (!ask(askYes, tr("Change Paper QSL Status!"), tr("Do you really want to edit the selected QSO(s)?"), false))
        return;
    QsoList changed;
    bool ok = true;
    // Each q is a copy, so the new letter reaches the logbook and the changed list but not
    // selected.
    for (QsoClass q : selected) {
        // Cards already sent keep their letter and are not written.
        const auto letter = services::paperqsl::requestedLetter(q.qsl);
        if (!letter)
            continue;
        q.qsl = *letter;
        // The update stands left of && so that it runs for every QSO. With ok first, one failure
        // would skip the remaining writes; as it is, if the second of three fails, the third is
        // still written and ok stays false for a single warning after the loop.
        ok = m_log->updateLogbookField(QStringLiteral("qsl"), q, q.qsl) && ok;
        changed << q;
    }
    if (!ok)
        warn(tr("Database Error:"), tr("Error while saving the QSL mark"));
    showPaperQslLetters(changed);
    if (m_filterIsSet)
        m_qsoWasEdited = true;
}

void WinMain_Controller::menuQslAddAddress()
{
    if (m_qrzQueryResultArray.isEmpty())
        return;
    // The pointer is tested first, so without the source selector the answer is treated as not
    // Russian.
    const bool russian = segXmlSource && segXmlSource->currentIndex() == 3;
    addressArray()->append(services::paperqsl::addressFromAnswer(m_qrzQueryResultArray, russian));
    // Tested directly because qslOutWindow() would create a window merely to tell it about the
    // change.
    if (m_winQslOutCtrler)
        m_winQslOutCtrler->addressListChanged();
}

void WinMain_Controller::menuQslPrintAddressLabel()
{
    // An empty list is filled from the current lookup answer. Calling addressArray() also creates
    // the list, which makes the direct use of m_addressArray below valid.
    if (addressArray()->isEmpty())
        menuQslAddAddress();
    // Still empty when there was no lookup answer to take an address from, so no window opens.
    if (m_addressArray->isEmpty())
        return;
    auto &w = qslOutWindow();
    w.setAddressArray(m_addressArray);
    w.setup_2();
}

} // namespace tvk::app
