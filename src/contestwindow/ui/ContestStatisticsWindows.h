#pragma once
// The windows beside the contest window that show counted rows: the three
// multiplier windows (rows from the module) and the continents, countries
// and calls windows (counted from the log on a queue of their own). Every
// window replaces its rows as a whole, so a table never shows a half-built
// list; each closes for good (the contest window makes a new one next time).
#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "contest/framework/Contests.h"
#include "contestwindow/ContestStatsWindowsCounts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableView;

namespace tvk::platform {
class SerialQueue;
class UserDefaults;
}

namespace tvk::contest {

// Rows of BandData under the given columns; cell texts from the window's rule.
class ContestRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellText = std::function<QString(const reference::BandData &row, const QString &identifier)>;
    ContestRowsModel(CellText cellText, QObject *parent = nullptr);

    void setColumns(const QList<TableColumn> &columns);
    const QList<TableColumn> &columns() const { return m_columns; }
    // Replaces the rows, sorted as the table is sorted now.
    void setRows(MultiRows rows);
    const MultiRows &rows() const { return m_rows; }
    QString cellText(int row, const QString &identifier) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    CellText m_cellText;
    QList<TableColumn> m_columns;
    MultiRows m_rows;
    QString m_sortKey;
    bool m_ascending = true;
};

// A top-level window of the contest window that saves its frame under a name.
class ContestSideWindow : public QWidget {
    Q_OBJECT
public:
    ContestSideWindow(platform::UserDefaults &defaults, QWidget *parent);
    void setFrameAutosaveName(const QString &name);
    QString frameAutosaveName() const { return m_autosave; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QTableView *makeTable(ContestRowsModel *model, QWidget *parent);
    platform::UserDefaults &m_defaults;

private:
    QString m_autosave;
};

// Multiplier window 1, 2 or 3 of the module.
class C_Win_Multi_Controller : public ContestSideWindow {
    Q_OBJECT
public:
    C_Win_Multi_Controller(int multiNumber, std::shared_ptr<Contests> myContest, platform::UserDefaults &defaults,
                           QWidget *parent);
    ~C_Win_Multi_Controller() override;
    int multiNumber() const { return m_multiNumber; }
    std::shared_ptr<Contests> myContest() const { return m_contest; }
    ContestRowsModel *model() const { return m_model; }
    QTableView *tableView() const { return m_table; }
    // A result of the module (Multi<n>CountFinished).
    void statFinished(const MultiRowsSnapshot &rows);

private:
    void saveColumnLayout();
    int m_multiNumber;
    std::shared_ptr<Contests> m_contest;
    ContestRowsModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QString m_name;
};

// The continents and countries windows: five tabs of mode groups.
class ContestGroupTabsWindow : public ContestSideWindow {
    Q_OBJECT
public:
    ~ContestGroupTabsWindow() override;
    // Counts again on the window's queue ("statisticQueue4").
    void calcAll();
    QTabWidget *tabViewMode() const { return m_tabs; }
    ContestRowsModel *model(int group) const { return m_models[size_t(group)]; }
    qint64 groupQsos(int group) const { return m_groupQsos[size_t(group)]; }
    // True while a count is on its way (tests wait for it).
    bool isCounting() const { return m_counting > 0; }

protected:
    using Counter = std::function<std::optional<StatWindowTabs>(C_LogModel &store)>;
    ContestGroupTabsWindow(const QString &logPath, Counter counter, const QList<TableColumn> &columns, bool shares,
                           platform::UserDefaults &defaults, QWidget *parent);

private:
    void showCounts(const StatWindowTabs &tabs);
    QString m_logPath;
    Counter m_counter;
    std::shared_ptr<platform::SerialQueue> m_queue;
    QTabWidget *m_tabs = nullptr;
    std::array<ContestRowsModel *, kStatWindowGroups> m_models{};
    std::array<qint64, kStatWindowGroups> m_groupQsos{};
    int m_counting = 0;
};

class C_Win_Conts_Controller : public ContestGroupTabsWindow {
    Q_OBJECT
public:
    C_Win_Conts_Controller(const QString &logPath, platform::UserDefaults &defaults, QWidget *parent);
};

class C_Win_DXCCs_Controller : public ContestGroupTabsWindow {
    Q_OBJECT
public:
    C_Win_DXCCs_Controller(const QString &logPath, platform::UserDefaults &defaults, QWidget *parent);
};

// Stations with their mode classes per band, slots and bands.
class C_Win_Calls_Controller : public ContestSideWindow {
    Q_OBJECT
public:
    C_Win_Calls_Controller(const QString &logPath, platform::UserDefaults &defaults, QWidget *parent);
    ~C_Win_Calls_Controller() override;
    void calcAll();
    void popDxccChanged();
    void checkRttyChanged();
    ContestRowsModel *callsModel() const { return m_calls; }
    QComboBox *popDxccs() const { return m_popDxccs; }
    QCheckBox *checkRttyExtra() const { return m_checkRtty; }
    QStringList labelTexts() const;
    bool isCounting() const { return m_counting > 0; }

private:
    void showCounts(const CallsWindowCounts &counts);
    QString m_logPath;
    std::shared_ptr<platform::SerialQueue> m_queue;
    ContestRowsModel *m_calls = nullptr, *m_slots = nullptr, *m_bands = nullptr;
    QComboBox *m_popDxccs = nullptr;
    QCheckBox *m_checkRtty = nullptr;
    QList<QLabel *> m_labels;
    int m_counting = 0;
};

} // namespace tvk::contest
