#pragma once
// The sheet that uploads the whole logbook, or its new QSOs, to Club Log
// through the registry's client and shows the client's progress.
#include <QDialog>
#include <QPointer>

#include "services/ClublogLogStuff.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tvk::services {

class WinClublogUpload_Controller : public QDialog, public ClublogProgressDelegate {
public:
    // client: the registry's Club Log client; fullUpload: the whole logbook (YES) or new QSOs (NO).
    WinClublogUpload_Controller(ClublogLogStuff *client, bool fullUpload, QWidget *parent = nullptr);
    ~WinClublogUpload_Controller() override;

    // Opens the sheet window-modal on parent; it deletes itself when closed.
    static WinClublogUpload_Controller *runSheet(ClublogLogStuff *client, bool fullUpload, QWidget *parent);

    bool fullUpload() const { return m_fullUpload; }
    void buttonUploadPushed();
    void buttonClosePushed();

    void clublogCurrentValue(double value) override;
    void clublogCurrentStatus(const QString &status) override;

    QProgressBar *progBar() const { return m_progBar; }
    QLabel *labelLine1() const { return m_labelLine1; }
    QLabel *labelLine2() const { return m_labelLine2; }
    QPushButton *buttonUpload() const { return m_buttonUpload; }

protected:
    void done(int result) override;

private:
    QPointer<ClublogLogStuff> m_client;
    bool m_fullUpload;
    QProgressBar *m_progBar;
    QLabel *m_labelLine1;
    QLabel *m_labelLine2;
    QPushButton *m_buttonUpload;
    QPushButton *m_buttonClose;
};

} // namespace tvk::services
