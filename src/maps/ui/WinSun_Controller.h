#pragma once
// The solar-conditions window: the page at "HamQslUrl" (an image of the
// solar and band conditions) on the colour "RozUdaQslBgColor", fetched anew
// every 30 minutes. An image answer is shown as the image; an HTML answer is
// shown as text without loading anything it refers to.
//
// The registry makes it for the slot "winSunCtrler"; choosing the menu item
// again sends restartWindow.
#include <QByteArray>
#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QStackedWidget;
class QTextBrowser;
class QTimer;

namespace tvk::maps {

class WinSun_Controller : public QWidget {
    Q_OBJECT
public:
    explicit WinSun_Controller(QWidget *parent = nullptr);
    ~WinSun_Controller() override;

    static constexpr qint64 kMaxImageBytes = 4 * 1024 * 1024;

    void loadData();
    void loadData_2();
    // The page to load: "HamQslUrl", the default page while it was never
    // set; empty (nothing loaded) when it is set to an empty text.
    static QString pageAddress();
    Q_INVOKABLE void restartWindow();
    // Shows an answer: an image, else HTML as text; false when neither.
    bool showAnswer(const QByteArray &body, const QString &contentType);
    QString shownText() const;
    bool showsImage() const;

    QTimer *reloadTimer = nullptr;
    QLabel *imageView = nullptr;
    QTextBrowser *webView = nullptr;

signals:
    void loadFinished();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *m_stack = nullptr;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace tvk::maps
