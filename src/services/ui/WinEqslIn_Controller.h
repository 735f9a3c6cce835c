#pragma once
// The eQSL inbox window: asks eQSL to build the inbox file, downloads it,
// marks the confirmed QSOs and lists the cards; listener reports go to a
// second list. Either step failing changes nothing.
#include <QDateTime>
#include <QWidget>

#include <memory>

#include "logbook/QsoClass.h"
#include "services/QslExchange.h"
#include "services/QslHttp.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tvk::logbook {
class LogModel;
}

namespace tvk::services {

class WinEqslIn_Controller : public QWidget {
public:
    static inline const QString kAutoReadKey = QStringLiteral("eQSL_Auto_Read");
    explicit WinEqslIn_Controller(QWidget *parent = nullptr);
    ~WinEqslIn_Controller() override;

    void buttonReadDataPushed();
    void downloadData();
    // Images of the selected rows of both lists; of every card when asked for all.
    void menuQslLoadEqslImage();
    // Clear Entry Fields with this window in front: no card is selected.
    void menuLogClearFields();
    void tbButtonLoadImagesPushed();

    const logbook::QsoList &swlArray() const { return m_swl; }
    QPushButton *buttonReadData() const { return m_buttonReadData; }
    QPushButton *buttonLoadImages() const { return m_buttonLoadImages; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QTableWidget *tableQsos() const { return m_tableQsos; }
    QWidget *winSwl() const { return m_winSwl; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startDownload(const QVariantMap &prefs);
    void requestImages(const logbook::QsoList &cards);
    void inboxAnswered(const QslAnswer &a);
    void fileAnswered(const QslAnswer &a);
    void showOutcome(const qsl::EqslOutcome &out, const QVariantMap &prefs);
    void failed(const QString &text);
    void reloadTables();
    bool hasSelection() const;
    void updateLoadButton();
    logbook::LogModel &myLog();

    QslHttp m_http;
    std::unique_ptr<logbook::LogModel> m_myLog;
    QVariantMap m_prefsEqsl;
    QDateTime m_startDate;
    logbook::QsoList m_eQSLs;
    logbook::QsoList m_swl;
    QCheckBox *m_checkReadAlways;
    QPushButton *m_buttonReadData;
    QPushButton *m_buttonLoadImages;
    QPushButton *m_buttonClose;
    QLabel *m_labelStatus;
    QTableWidget *m_tableQsos;
    QWidget *m_winSwl;
    QTableWidget *m_tableSwl;
};

} // namespace tvk::services
