/*
 * Lets a script read and change the entry through the logging window's own widgets, so it works on
 * what the operator sees. Clearing and saving run the window's own routines, and a save is
 * answered with its failure text or with no value.
 */
#include "app/ui/WinMainScripting.h"

#include "app/ui/WinMain_Controller.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

namespace tvk::app {

using F = scripting::ScriptableLogWindow::Field;

QString WinMainScripting::scriptFieldText(Field field) const
{
    const WinMain_Controller &w = m_window;
    switch (field) {
    case F::Callsign: return w.textCallsign->text();
    case F::Frequency: return w.textFrequency->text();
    case F::Mode: return w.comboMode->currentText();
    case F::RstTx: return w.textRstTx->text();
    case F::RstRx: return w.textRstRx->text();
    case F::Name: return w.textName->text();
    case F::Qth: return w.textQTH->text();
    case F::Note: return w.textNote->text();
    case F::Locator: return w.entryLocator();
    case F::Power: return w.comboPower->currentText();
    case F::PaperQsl: return w.textQSL->text();
    case F::LotwQsl: return w.textLoTW->text();
    case F::Eqsl: return w.textEqsl->text();
    case F::State: return w.comboState->currentText();
    case F::User1: return w.comboUser[0]->currentText();
    case F::User2: return w.comboUser[1]->currentText();
    case F::User3: return w.comboUser[2]->currentText();
    case F::User4: return w.comboUser[3]->currentText();
    }
    return QString();
}

QDateTime WinMainScripting::scriptLogDate() const
{
    // A picker text that cannot be read as a date or time gives an invalid QDateTime.
    return m_window.getLogDate().value_or(QDateTime());
}

void WinMainScripting::scriptSetLogDate(const QDateTime &moment)
{
    // Lasts in manual time, or in Real Time until Call once a call is entered; otherwise
    // updateLogTime puts the present moment back within a second.
    m_window.datePickerDate->setDate(moment.date());
    m_window.datePickerTime->setTime(moment.time());
}

int WinMainScripting::scriptHeadingToStation() const { return static_cast<int>(m_window.headingToStation()); }
int WinMainScripting::scriptHeadingToCountry() const { return static_cast<int>(m_window.headingToCountry()); }

void WinMainScripting::scriptClearFields()
{
    // The menu's clearing: the next lookup of the same call runs again, and
    // the Club Log line of the station before goes.
    m_window.menuLogClearFields();
}

std::optional<QString> WinMainScripting::scriptLogQso()
{
    // storeQso waits until the write is done, so a database error is known on the next line. A
    // request during another save is refused with its own text.
    m_window.buttonSavePressed();
    const QString failure = m_window.lastSaveFailure();
    if (failure.isEmpty())
        return std::nullopt;
    return failure;
}

} // namespace tvk::app
