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

services::WinQslOut_Controller &WinMain_Controller::qslOutWindow()
{
    if (!m_winQslOutCtrler)
        m_winQslOutCtrler = std::make_unique<services::WinQslOut_Controller>();
    return *m_winQslOutCtrler;
}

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
    QsoList qsos = selectedQsos();
    if (qsos.isEmpty())
        qsos = m_log->getQsos4PrintQsl();
    if (qsos.isEmpty()) {
        warn(tr("No QSOs to print:"), tr("No new QSOs found"), true);
        return;
    }
    showQslLabels(qsos);
}

void WinMain_Controller::showQslLabels(const QsoList &qsos)
{
    auto &w = qslOutWindow();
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
    for (QsoClass q : selected) {
        // Cards already sent keep their letter and are not written.
        const auto letter = services::paperqsl::requestedLetter(q.qsl);
        if (!letter)
            continue;
        q.qsl = *letter;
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
    const bool russian = segXmlSource && segXmlSource->currentIndex() == 3;
    addressArray()->append(services::paperqsl::addressFromAnswer(m_qrzQueryResultArray, russian));
    if (m_winQslOutCtrler)
        m_winQslOutCtrler->addressListChanged();
}

void WinMain_Controller::menuQslPrintAddressLabel()
{
    if (addressArray()->isEmpty())
        menuQslAddAddress();
    if (m_addressArray->isEmpty())
        return;
    auto &w = qslOutWindow();
    w.setAddressArray(m_addressArray);
    w.setup_2();
}

} // namespace tvk::app
