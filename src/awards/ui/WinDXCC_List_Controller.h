#pragma once
// The DXCC award window: every entity with its worked/confirmed string, and
// the counter table per band and mode class for the chosen QSL kind.
//
// The entity lists come from the logbook's DX info strings; the opener hands
// in where to get them, e.g. with a LogModel `log`:
//   auto *w = new WinDXCC_List_Controller([log](DxccListKind k) {
//       QList<DxEntity> l = k == DxccListKind::Classic ? log->getAllDxInfoStrings()
//                         : k == DxccListKind::Eqsl    ? log->getAllDxEqslInfoStrings()
//                                                      : log->getAllDxCreditedInfoStrings();
//       ... convert to DxccListEntry ...
//   });
//   w->show();
#include <QWidget>

#include <array>
#include <functional>

#include "awards/AwardTables.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QTableView;

namespace tvk::reference {

class AwardTableModel;

enum class DxccListKind { Classic, Eqsl, Credited };
using DxccListProvider = std::function<QVector<logbook::DxccListEntry>(DxccListKind)>;

class WinDXCC_List_Controller : public QWidget {
public:
    explicit WinDXCC_List_Controller(DxccListProvider provider, QWidget *parent = nullptr);

    void popShownEntitiesChanged();
    void popQslChanged();
    void checkHideNotWorked();
    void updateTable();
    void updateCounterTable();

    QComboBox *popQsl() const { return m_popQsl; }
    QCheckBox *checkNonWorked() const { return m_checkNonWorked; }
    QTableView *tableList() const { return m_tableList; }
    QTableView *tableCounter() const { return m_tableCounter; }
    const QVector<logbook::DxccListEntry> &tableCountries() const { return m_tableCountries; }
    const logbook::DxccCounter &counterArray() const { return m_counter; }
    int totalEntities() const { return m_totalEntities; }
    // Summary labels in the order 5, 6, 9, 10, WARC, band-mode; worked then confirmed.
    QLabel *summaryLabel(int index, bool confirmed) const { return (confirmed ? m_cfdLabels : m_wkdLabels)[size_t(index)]; }
    bool otherListsLoaded() const { return m_loadedOther; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void loadOtherData();
    // The lists read again (the synced logbook changed on another computer).
    void reloadLists();
    void makeSummaryData();
    void setQslItemEnabled(int index, bool on);

    DxccListProvider m_provider;
    QVector<logbook::DxccListEntry> m_allClassicCountries, m_allEqslCountries, m_allCreditedCountries;
    QVector<logbook::DxccListEntry> m_allCountries, m_tableCountries;
    logbook::DxccCounter m_counter;
    int m_totalEntities = 0;
    bool m_loadedOther = false;
    quint64 m_loadGeneration = 0;
    QString m_sortKey;
    bool m_sortAscending = true;
    QComboBox *m_popShownEntities = nullptr;
    QComboBox *m_popQsl = nullptr;
    QCheckBox *m_checkNonWorked = nullptr;
    AwardTableModel *m_listModel = nullptr;
    AwardTableModel *m_counterModel = nullptr;
    QTableView *m_tableList = nullptr;
    QTableView *m_tableCounter = nullptr;
    std::array<QLabel *, 6> m_wkdLabels{};
    std::array<QLabel *, 6> m_cfdLabels{};
    QProgressBar *m_progBackgroundUpdate = nullptr;
};

} // namespace tvk::reference
