#pragma once
// Read-only view of the country database in five tables, each with its own
// search fields. The entities are read at once, the other four tables on a
// background thread and filled as they arrive.
#include <QWidget>

#include <memory>

#include "reference/CountryClass.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace tvk::reference::ui {

class RecordTableModel;

class WinShowClublogDb_Controller : public QWidget {
public:
    explicit WinShowClublogDb_Controller(QWidget *parent = nullptr);
    ~WinShowClublogDb_Controller() override;

    void filterDxcc();
    void filterPrefix();
    void filterCallsign();
    void filterInvalid();
    void filterCqz();
    // Empties the ten search fields (the deleted-only box stays) and filters again.
    void menuLogClearFields();
    // True once all four background tables have arrived (tests).
    bool allTablesLoaded() const { return m_loaded == 4; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void windowDidLoad();
    void getMoreData();

    QVector<ClDb_Dataset> dxccData, prefixData, callsignData, invalidData, cqzData;
    RecordTableModel *m_dxcc, *m_prefix, *m_callsign, *m_invalid, *m_cqz;
    QLineEdit *searchDxccPrefix, *searchDxccEntity;
    QCheckBox *checkDxccDeletedOnly;
    QLineEdit *searchPrefixPrefix, *searchPrefixDxcc, *searchPrefixEntity, *searchPrefixCq;
    QLineEdit *searchCallsignCallsign, *searchCallsignDxcc, *searchCallsignEntity;
    QLineEdit *searchInvalidCallsign;
    QLineEdit *searchCallInCqz, *searchCqInCqz;
    QProgressBar *progPrefixes, *progCallsigns, *progInvalid, *progCq;
    int m_loaded = 0;
    std::shared_ptr<bool> m_alive;
};

} // namespace tvk::reference::ui
