#pragma once
// The current-grayline window: every entity and own area where the sun now
// stands between the horizon and the chosen twilight depth, with the time
// till sunrise or since sunset; refreshed every minute. A sheet edits the
// own areas ("Own_Areas.data").
//
// The registry makes it for the slot "winDxInGrayline" and drops it when it
// posts "WindowClosed".
#include <QWidget>

#include "maps/SunTables.h"

class QComboBox;
class QDialog;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tvk::maps {

class WinCurrentGrayline : public QWidget {
    Q_OBJECT
public:
    explicit WinCurrentGrayline(QWidget *parent = nullptr);
    ~WinCurrentGrayline() override;

    void oneMinuteActions();
    void popTwighLightChanged() { oneMinuteActions(); }
    void buttonAreasPushed();
    void buttonOkayPushed();
    void buttonDeletePushed();
    void buttonAddPushed();
    // An edit of the own-area table; a bad locator is refused (beep).
    bool setOwnAreaValue(int row, const QString &column, const QString &value);

    SunDataList ownDataArray;
    QList<SunDataSet> dataArray;

    QComboBox *popTwilight = nullptr;
    QTableWidget *tableView = nullptr;
    QTableWidget *tableOwnArray = nullptr;
    QDialog *winConfig = nullptr;
    QPushButton *buttonDelete = nullptr;
    QTimer *timerUpdate = nullptr;

signals:
    void rowsUpdated();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showRows(const QList<SunDataSet> &rows);
    void reloadOwnTable();
    void sheetEnded();
    bool m_runInFlight = false;
    bool m_runPending = false;
    bool m_fillingOwnTable = false;
};

} // namespace tvk::maps
