#pragma once
// The rules of the one-QSO edit window (EditQSO_WinController): what each
// field shows, what typing in it does, the state and county lists, the
// satellite section, the checks before saving and the save itself. The window
// only mirrors this object; it holds no rule of its own.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "logbook/QsoClass.h"
#include "logbook/SatelliteInfo.h"
#include "reference/CountryClass.h"

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}
namespace tvk::common {
class MyFunctions;
}

namespace tvk::qsoedit {

using logbook::QsoClass;
using logbook::QsoList;

// Lists shared by both edit windows.
namespace EditLists {
// Modes whose number in the "UsedOpModes" setting is 1.
QStringList usedOpModes();
// "No Satellite", "", "Unknown Satellite", "", then "short, long" per satellite ("" = separator).
QStringList satelliteTitles(const QList<logbook::SatelliteInfo> &satellites);
QStringList satelliteModes();
// Band names 1 to 19 with a separator ("") between "10m" and "6m".
QStringList satelliteRxBands();
// "Eu", "NA", "SA", "Af", "As", "Oc", "An".
QStringList continents();
// The province list key of an entity ("K", "JA" ...), empty when it has none.
QString provinceListKey(qint64 adif);
// Text of a menu or pop-up title before " - ".
QString titleHead(const QString &title);
// "59" for the phone modes, else "599".
QString defaultReport(const QString &mode);
// The user's frequency form ("#,##0.0" in kHz) and its reader (0 when not a number).
QString formatQrg(double kHz);
double parseQrg(const QString &text, bool *ok = nullptr);
// A locator field may be left when empty or a valid 2 to 8 character locator.
bool locatorAcceptable(const QString &locator);
// The satellite name of a pop-up title ("short, long" -> "short").
QString satelliteName(const QString &title);
// The titles of the four user fields and whether each one stores VUCC grids.
void userFields(logbook::LogModel &log, QStringList *labels, QList<bool> *isVucc);
// The state menu of an entity (empty: the entity has no list).
QStringList stateMenu(reference::DXCCModel &dx, qint64 adif);
// The county list of an entity and state; *offered is false when the entity has none.
QStringList countyList(reference::DXCCModel &dx, qint64 adif, const QString &state, bool *offered);
// The frequency field left by the operator: its band ("??" when none) and the text it now shows.
struct QrgEdit {
    double kHz = 0.0;
    bool ok = false;
    QString band;
    QString text;
};
QrgEdit endQrgEditing(common::MyFunctions &fucs, const QString &text);
} // namespace EditLists

// The stored fields in which two records of one QSO differ, by column name.
QStringList differingQsoFields(const QsoClass &a, const QsoClass &b);
// An edit made on `before` carried onto `stored`: the fields the edit changed
// take its values, the others stay as stored.
QsoClass editCarriedOnto(const QsoClass &before, const QsoClass &edited, const QsoClass &stored);

enum class EditField {
    Callsign, Frequency, Mode, RstTx, RstRx, Name, Qth, State, Locator, Iota, Manager,
    Qsl, Lotw, Eqsl, Cq, Itu, Power, Note, SatMode, User1, User2, User3, User4
};

class QsoEditModel {
public:
    QsoEditModel(logbook::LogModel &log, reference::DXCCModel &dx, common::MyFunctions &fucs,
                 const QList<logbook::SatelliteInfo> &satellites = {});

    // setQsoToEdit + setup.
    void setQsoToEdit(const QsoClass &qso);
    const QsoClass &qsoToEdit() const { return m_qso; }
    const QsoClass &oldQSO() const { return m_old; }

    // ----- fields -----
    QString text(EditField f) const { return m_text.value(f); }
    // controlTextDidChange: the operator typed.
    void textChanged(EditField f, const QString &text);
    // controlTextDidEndEditing.
    void textDidEndEditing(EditField f);
    // control:textShouldEndEditing: only the locator can refuse.
    bool textShouldEndEditing(EditField f) const;
    QDateTime logDate() const { return m_date; }  // getLogDate
    void pickerDateChanged(const QDateTime &date);

    // ----- what the window shows -----
    QString band() const { return m_band; }
    bool frequencyWarning() const { return m_qrgWarning; }      // orange frequency field
    // Beside the band: why a valid frequency has band "??" (it is saved so).
    QString frequencyNote() const;
    bool callsignUnresolved() const { return m_callWarning; }  // orange call field
    bool locatorWarning() const { return !textShouldEndEditing(EditField::Locator); }
    bool currentOpsIsValid() const { return m_opValid; }        // purple call when false
    QString dxccLabel() const;
    const reference::CountryClass &activeCntry() const { return m_cntry; }
    QStringList continentItems() const { return EditLists::continents(); }
    QString continent() const { return m_cntry.cnt; }
    void popContinentChanged(const QString &continent);

    // ----- state menu and county pop-up -----
    QStringList stateMenu() const { return m_stateMenu; }  // empty: no menu (change inhibited)
    void menuStateAction(const QString &title);
    bool countyVisible() const { return m_countyVisible; }
    QStringList countyItems() const { return m_countyItems; }
    int countyIndex() const { return m_countyIndex; }
    // The operator's pick; only a pick replaces a stored county the list cannot show.
    void setCountyIndex(int index)
    {
        m_countyIndex = index;
        m_countyPicked = true;
    }

    // ----- satellite section -----
    QStringList satelliteItems() const { return m_satTitles; }
    int satelliteIndex() const { return m_satIndex; }
    void popSatNameChanged(int index);
    bool satelliteControlsEnabled() const { return m_satIndex > 0; }
    QString satRxBand() const { return m_satRxBand; }
    void popSatRxBandChanged(const QString &band);

    // ----- credits -----
    bool dxccCredit() const { return m_dxccCredit; }
    void checkDxccCreditChanged(bool on);
    bool iotaCredit() const { return m_iotaCredit; }
    void setIotaCredit(bool on) { m_iotaCredit = on; }

    QStringList userFieldLabels() const { return m_userLabels; }

    // ----- saving -----
    struct SaveResult {
        bool saved = false;
        QString alertMessage;  // "Can't save this QSO:" or "Database Error:"
        QString alertText;     // the reason
    };
    // Checks, builds the edited QSO, stores it and queues Club Log.
    SaveResult pushSavePushed();
    // What a Save stores, built on the main thread; the store itself may run
    // on a job, through a logbook object of its own.
    struct PreparedSave {
        QsoClass before, edited;
        bool qsoChangedForClublog = false, qslChangedForClublog = false;
    };
    // The checks and the record of a Save; nothing (and the refusal in r) when refused.
    std::optional<PreparedSave> prepareSave(SaveResult &r) const;
    static SaveResult storeSave(logbook::LogModel &log, const PreparedSave &save);
    // A save stored: the window now shows the record it wrote.
    void saveStored(const PreparedSave &save) { m_qso = save.edited; }
    // The record the fields describe (no checks, nothing stored).
    QsoClass editedQso() const;
    // The stored QSO changed since the window opened (another computer's
    // change): Save then writes the fields changed here onto it and keeps
    // the rest as stored. The names of the fields it changed; none when
    // it is as the window opened it.
    QStringList storedQsoChanged(const QsoClass &stored);

private:
    void callsignChanged();
    void checkForValidOps();
    void fillStateMenu();
    void fillCountyPopup();
    void setRST();

    logbook::LogModel &m_log;
    reference::DXCCModel &m_dx;
    common::MyFunctions &m_fucs;
    QsoClass m_qso;
    QsoClass m_old;
    std::optional<QsoClass> m_stored;  // as stored now, when it changed since opening
    QHash<EditField, QString> m_text;
    QDateTime m_date;
    QString m_band;
    reference::CountryClass m_cntry;
    bool m_opValid = true;
    bool m_entityTouched = false;   // call, date or continent edited: entity fields are saved anew
    bool m_callTouched = false;
    bool m_qrgTouched = false;
    bool m_qrgWarning = false;
    bool m_callWarning = false;
    QStringList m_stateMenu;
    bool m_countyVisible = false;
    QStringList m_countyItems;
    int m_countyIndex = 0;
    bool m_countyShown = false;   // the stored county is the item shown (or there is none)
    bool m_countyPicked = false;  // the operator chose an item since the list was filled
    QStringList m_satTitles;
    int m_satIndex = 0;
    bool m_satTouched = false;
    bool m_creditsTouched = false;
    QString m_satRxBand;
    bool m_dxccCredit = false;
    bool m_iotaCredit = false;
    QStringList m_userLabels;
    QList<bool> m_userIsVucc;
    bool m_qsoChangedForClublog = false;
    bool m_qslChangedForClublog = false;
};

} // namespace tvk::qsoedit
