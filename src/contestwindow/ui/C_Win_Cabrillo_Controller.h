#pragma once
// The Cabrillo export sheet: the operator fills in the entry's header, may
// list off-times and filter the QSOs, and writes the file. The header rules
// and the file itself are in contestwindow/CabrilloExport.h.
#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_QsoClass.h"
#include "contestwindow/CabrilloExport.h"
#include "contestwindow/ui/ContestExportFile.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {

class Contests;

class C_Win_Cabrillo_Controller : public QDialog {
    Q_OBJECT
public:
    C_Win_Cabrillo_Controller(platform::UserDefaults &defaults, QWidget *parent = nullptr);
    ~C_Win_Cabrillo_Controller() override;

    // Given by the opener before windowDidLoad.
    void setMyContest(std::shared_ptr<Contests> module) { m_contest = std::move(module); }
    void setMyLocator(std::optional<QString> locator) { m_myLocator = std::move(locator); }
    void setAllQsos(C_QsoList qsos) { m_allQsos = std::move(qsos); }
    void setMyCall(QString call) { m_myCall = std::move(call); }

    void windowDidLoad();
    void popFilterChanged();
    void buttonAddOffTimePushed();
    void buttonDeleteOffTime();
    void calcStats();
    void buttonSavePushed();
    void buttonCancelPushed();

    // The header as the form now stands (what Save writes).
    CabrilloHeader headerFromForm() const;
    const C_QsoList &selectedQsos() const { return m_selected; }
    QList<CabrilloOffTime> offTimes() const { return m_offTimes; }
    // Sets one off-time row's start (column 0) or end (column 1), as the
    // row's date editor does.
    void setOffTime(int row, int column, const QDateTime &value);

    // Save panel, alert and file manager (tests replace them; empty entries
    // take the defaults).
    ContestExportHooks hooks;

    // ---- controls
    std::array<QComboBox *, engine::kCabHeaderCount> headerPops{};
    QLineEdit *textScore = nullptr, *textClub = nullptr, *textLocation = nullptr, *textEmail = nullptr,
              *textName = nullptr, *textOperators = nullptr;
    std::array<QLineEdit *, 6> textAddress{};
    QPlainTextEdit *textSoapBox = nullptr;
    QComboBox *popBands = nullptr, *popStations = nullptr, *popOperators = nullptr;
    QLabel *labelInfo = nullptr, *labelTotalTime = nullptr, *labelTotalOffTime = nullptr;
    // The header lines a Save now would leave out, nothing being chosen.
    QLabel *labelLeftOut = nullptr;
    QDialog *winEditTimes = nullptr;
    QTableWidget *tableOffTimes = nullptr;
    QPushButton *addButton = nullptr, *deleteButton = nullptr;
    QTimer *timerStats = nullptr;

private:
    void buildWindow();
    void buildOffTimesSheet();
    void showLinesLeftOut();
    void reloadOffTimes();
    QList<QLineEdit *> formFields() const;
    std::optional<QString> filterValue(QComboBox *pop) const;

    platform::UserDefaults &m_defaults;
    std::shared_ptr<Contests> m_contest;
    std::optional<QString> m_myLocator;
    C_QsoList m_allQsos;
    QString m_myCall;
    C_QsoList m_selected;
    bool m_filtered = false;
    QList<CabrilloOffTime> m_offTimes;
    QStringList m_durations;
};

} // namespace tvk::contest
