#pragma once
// The rules of the multi-QSO edit window (WinEditMultiQso_WinController):
// the operator fills only the fields to change; on saving every changed QSO
// is written in one transaction (all or nothing), Club Log and the DX
// information are brought up to date, and only QSOs that really changed are
// announced to the other stations.
#include <QHash>
#include <QString>
#include <QStringList>

#include "qsoedit/EditLogic.h"
#include "qsoedit/QsoUpdates.h"

namespace tvk::qsoedit {

enum class MultiField {
    Frequency, Mode, RstTx, RstRx, Power, State, Note, SatMode,
    User1, User2, User3, User4, Name, Qth, Iota, Locator, Manager
};

class MultiQsoEditModel {
public:
    MultiQsoEditModel(logbook::LogModel &log, reference::DXCCModel &dx, common::MyFunctions &fucs,
                      const QList<logbook::SatelliteInfo> &satellites = {});

    // setQsosToEdit + setup.
    void setQsosToEdit(const QsoList &qsos);
    const QsoList &qsosToEdit() const { return m_qsos; }
    // tableView:sortDescriptorsDidChange: with one property.
    void sortBy(const QString &property, bool ascending);
    // Name, QTH, IOTA, manager, locator and state: only when every QSO has the same call.
    bool perStationFieldsEnabled() const { return m_sameCall; }
    QStringList userFieldLabels() const { return m_userLabels; }

    QString text(MultiField f) const { return m_text.value(f); }
    void textChanged(MultiField f, const QString &text);
    void textDidEndEditing(MultiField f);
    bool textShouldEndEditing(MultiField f) const;
    QString band() const { return m_band; }
    bool frequencyWarning() const { return m_qrgWarning; }

    QStringList stateMenu() const { return m_stateMenu; }
    void menuStateAction(const QString &title);
    bool countyEnabled() const { return m_countyEnabled; }
    QStringList countyItems() const { return m_countyItems; }
    int countyIndex() const { return m_countyIndex; }
    void setCountyIndex(int i) { m_countyIndex = i; }

    QStringList satelliteItems() const { return m_satTitles; }
    int satelliteIndex() const { return m_satIndex; }  // -1: nothing chosen
    void popSatNameChanged(int index);
    void popSatModeChanged() { m_satelliteChanged = true; }
    void popSatRxBandChanged(const QString &band);
    bool satelliteControlsEnabled() const { return m_satIndex > 0; }
    QString satRxBand() const { return m_satRxBand; }

    struct Flags {
        bool frequencyChanged = false, modeChanged = false, satelliteChanged = false, locatorChanged = false,
             vuccGridsChanged = false;
    };
    Flags flags() const
    {
        return {m_frequencyChanged, m_modeChanged, m_satelliteChanged, m_locatorChanged, m_vuccGridsChanged};
    }

    struct SaveResult {
        bool saved = false;
        QString error;       // the database's reason when nothing was stored
        int changedQsos = 0;
    };
    // The QSOs as the fields would leave them (nothing stored).
    QsoList editedQsos(QsoList *dxccsToUpdate = nullptr, QList<bool> *clublogRequeue = nullptr) const;
    SaveResult pushSavePushed();
    // What a Save stores, built on the main thread; the store itself may run
    // on a job, through a logbook object of its own.
    struct PreparedSave {
        QsoList before, edited, dxccsToUpdate;
        QList<RowUpdate> updates;
        QList<int> changedIdx;
        QList<bool> requeue;
    };
    PreparedSave prepareSave() const;
    static SaveResult storeSave(logbook::LogModel &log, const PreparedSave &save);
    // A save stored: the window now holds the records it wrote.
    void saveStored(const PreparedSave &save) { m_qsos = save.edited; }

private:
    void fillStateMenu();
    void fillCountyPopup();

    logbook::LogModel &m_log;
    reference::DXCCModel &m_dx;
    common::MyFunctions &m_fucs;
    QsoList m_qsos;
    QHash<MultiField, QString> m_text;
    QString m_band;
    bool m_qrgWarning = false;
    bool m_sameCall = false;
    QStringList m_userLabels;
    QList<bool> m_userIsVucc;
    QStringList m_stateMenu;
    bool m_countyEnabled = false;
    QStringList m_countyItems;
    int m_countyIndex = 0;
    QStringList m_satTitles;
    int m_satIndex = -1;
    QString m_satRxBand;
    bool m_frequencyChanged = false;
    bool m_modeChanged = false;
    bool m_satelliteChanged = false;
    bool m_locatorChanged = false;
    bool m_vuccGridsChanged = false;
};

} // namespace tvk::qsoedit
