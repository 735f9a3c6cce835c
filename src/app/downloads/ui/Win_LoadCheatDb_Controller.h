#pragma once
// The window that loads the call-history database (Online menu). It starts
// the download when it is first shown, follows it in its label and bar, and
// closes itself 3 s after the new file is in place. Without a download host
// in the settings it says so and fetches nothing. Closing it never waits for
// the download: a late result finds the window gone and is dropped, and the
// old file is only ever replaced whole.
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTimer;

namespace tvk::platform {
class SerialQueue;
}

namespace tvk::downloads {

class Win_LoadCheatDb_Controller : public QWidget {
    Q_OBJECT
public:
    // `targetPath` empty: "Cheat.db" in the program's folder.
    explicit Win_LoadCheatDb_Controller(QString targetPath = QString(), QWidget *parent = nullptr);
    ~Win_LoadCheatDb_Controller() override;

    void windowDidLoad();
    void closeWindow();
    bool isRunning() const { return m_running; }

    QLabel *labelInfo = nullptr;
    QProgressBar *progBar = nullptr;
    // Milliseconds from "Finished" to the close.
    int closeDelayMs = 3000;

signals:
    // The download ended (installed or not); the label says how.
    void downloadEnded(bool installed);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setInfo(const QString &text, bool error);
    void responded(int status, qint64 announcedLength);
    void progressed(qint64 received, qint64 total);
    void ended(bool installed, int status, const QString &error);

    QString m_targetPath;
    std::shared_ptr<platform::SerialQueue> m_worker;
    QTimer *m_closeTimer = nullptr;
    bool m_started = false;
    bool m_running = false;
    int m_status = 0;
    qint64 m_expected = -1;  // announced length; -1: unknown
};

} // namespace tvk::downloads
