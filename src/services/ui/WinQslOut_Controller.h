#pragma once
// Paper QSL labels and address labels. The QSL window turns a queue of QSOs
// into labels sorted for the bureau and prints them on the chosen stock;
// once the operator says the print came out, the QSOs are marked as sent.
// The address window prints the address list its opener collected; both
// windows share the stock and the first-label choice.
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "logbook/QsoClass.h"
#include "services/PaperQsl.h"
#include "services/QslLabels.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tvk::logbook {
class LogModel;
}
namespace tvk::reference {
class DXCCModel;
}

namespace tvk::services {

using AddressList = std::shared_ptr<QList<paperqsl::AddressClass>>;

class WinQslOut_Controller : public QWidget {
public:
    explicit WinQslOut_Controller(QWidget *parent = nullptr);
    ~WinQslOut_Controller() override;

    // ----- QSL labels -----
    void setQsos(const logbook::QsoList &qsos) { m_qsos = qsos; }
    void setWorkingQsos(const logbook::QsoList &qsos) { m_workingQsos = qsos; }
    void setup();
    // The own call and the former ones the labels are made for, read by the
    // opener off the main thread; read here when none were given.
    void setOwnCalls(const QString &call, const QList<logbook::FormerCallsign> &former);
    void setupAll();
    void labelSetup();
    void checkSwlChanged();
    void buttonPrintPushed();
    void buttonAdifPushed();
    void finished();
    // What the ADIF file's job answers: the question, or the reason it failed.
    void adifFileWritten(bool written, const QString &error);
    const QList<labels::QslLabel> &labelList() const { return m_labels; }

    // ----- address labels -----
    void setAddressArray(AddressList list) { m_addresses = std::move(list); }
    void setup_2();
    void buttonAddPushed();
    void buttonDeletePushed();
    void buttonPrintAddressPushed();
    void addressFinished();
    // The opener added to its list: an open address window shows what it will print.
    void addressListChanged();
    QWidget *winAddresses() const { return m_winAddresses.get(); }

    // Answers "Was the print successful?" (tests); the alert when unset.
    std::function<bool(const QString &message, const QString &informative)> askHook;
    // Address labels always show the print dialog; tests print without it.
    bool addressPrintPanel = true;
    // The ADIF export's file (tests); the save dialog when unset.
    std::function<QString()> adifFileHook;

    labels::LabelCell selectedCell() const { return m_cell; }
    void selectCell(labels::LabelCell cell);
    QCheckBox *checkShowDialog() const { return m_checkShowDialog; }
    QLabel *labelNumberOfQsos() const { return m_labelNumberOfQsos; }
    QLabel *labelInfoAddress() const { return m_labelInfoAddress; }
    QTableWidget *tableAddresses() const { return m_tableAddresses; }
    QTableWidget *matrix() const { return m_matrix; }
    QPushButton *buttonDelete() const { return m_buttonDelete; }
    QString lastPrintError() const { return m_lastPrintError; }

private:
    void buildQslWindow();
    void buildAddressWindow();
    void reloadAddresses();
    void showMatrix(QGroupBox *box, bool visible);
    bool printAndAsk(QWidget *window, const QList<QList<labels::PlacedLabel>> &pages,
                     const std::function<void(QPainter &, int, const QPointF &)> &draw, bool showDialog,
                     const QString &noButton);
    logbook::LogModel &myLog();
    reference::DXCCModel &myDx();

    std::unique_ptr<logbook::LogModel> m_log;
    std::optional<std::pair<QString, QList<logbook::FormerCallsign>>> m_ownCalls;
    std::unique_ptr<reference::DXCCModel> m_dx;
    logbook::QsoList m_qsos;
    logbook::QsoList m_workingQsos;
    QList<labels::QslLabel> m_labels;
    labels::LabelLayoutState m_layout;
    labels::LabelCell m_cell;
    QGroupBox *m_currentBox = nullptr;
    QString m_header;
    QString m_footer;
    QStringList m_rigTexts;
    AddressList m_addresses;
    QString m_lastPrintError;

    QLabel *m_labelNumberOfQsos;
    QLabel *m_labelNumberOfLabels;
    QTableWidget *m_tableQsos;
    QCheckBox *m_checkShowDialog;
    QCheckBox *m_checkSwlLog;
    QCheckBox *m_checkYouGave;
    QComboBox *m_popWkdStn;
    QComboBox *m_popLabelSelect;
    QGroupBox *m_boxSelectFirstLabelQsl;
    QTableWidget *m_matrix;

    std::unique_ptr<QWidget> m_winAddresses;
    QTableWidget *m_tableAddresses;
    QPushButton *m_buttonDelete;
    QCheckBox *m_checkAddCallsign;
    QLabel *m_labelInfoAddress;
    QComboBox *m_popLabelSelectAddress;
    QGroupBox *m_boxSelectFirstLabelAddress;
};

} // namespace tvk::services
