#pragma once
// One eQSL card: fetches the card page for a QSO, then the first image on
// it (same host, https only), shows it, saves it as a PNG into the chosen
// folder (never over another file) and copies it to the clipboard.
#include <QImage>
#include <QUrl>
#include <QWidget>

#include "logbook/QsoClass.h"
#include "services/QslHttp.h"

#include <functional>

class QLabel;
class QPushButton;

namespace tvk::services {

class Win_EqslShowImage_Controller : public QWidget {
public:
    static inline const QString kFolderKey = QStringLiteral("eqslFolderUrlStringSecured");
    explicit Win_EqslShowImage_Controller(QWidget *parent = nullptr);
    ~Win_EqslShowImage_Controller() override;

    // The address is built here and kept only for the fetch.
    void setQso(const logbook::QsoClass &qso) { m_qso = qso; }
    void loadurl(const QUrl &cardPage);

    // Saves into the folder on a job; `saved` follows on the main thread
    // while the window lives, with the written path, or null and why.
    using Saved = std::function<void(const QString &path, const QString &error)>;
    void saveToFolder(Saved saved);
    void buttonSavePushed();
    void buttonSaveAndClosePushed();
    void buttonWriteCBPushed();
    // The silent save of "save all".
    void saveAllImages();

    bool imageReady() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    QLabel *labelStatus() const { return m_labelStatus; }
    QPushButton *buttonSaveToFolder() const { return m_buttonSave; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void pageAnswered(const QUrl &pageUrl, const QslAnswer &a);
    void imageAnswered(const QslAnswer &a);
    void setSaveEnabled(bool on);
    void save(bool thenClose);

    QslHttp m_http;
    logbook::QsoClass m_qso;
    QImage m_image;
    QLabel *m_labelImage;
    QLabel *m_labelStatus;
    QPushButton *m_buttonSave;
    QPushButton *m_buttonSaveClose;
    QPushButton *m_buttonCopy;
};

// Decodes an image under an allocation limit; null when it is not one.
QImage decodeCardImage(const QByteArray &bytes);
// Writes a new card file; an existing one is refused with the system's reason, never overwritten.
QString writeNewFile(const QString &folder, const QString &stem, const QByteArray &bytes, const QDateTime &when,
                     QString *error);

} // namespace tvk::services
