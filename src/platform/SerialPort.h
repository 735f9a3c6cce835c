#pragma once
// A serial line (QSerialPort) as the radio links use it: opened by name or
// path (pseudo-terminals and their links work), configured in one step, with
// callbacks for data, errors and the device vanishing. Everything runs on
// the thread that owns the port.
#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QSerialPort;

namespace tvk::platform {

struct SerialSettings {
    qint32 baudRate = 9600;
    int stopBits = 1;     // 1 or 2 (anything else: 1)
    int parity = 0;       // 0 none, 1 odd, 2 even
    bool rtsCtsFlow = false;
    bool dtrDsrFlow = false;  // no Linux form: ignored with a log line
    bool dcdOutputFlow = false;  // likewise
    bool raiseRts = false;
    bool raiseDtr = false;
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QString name, QObject *parent = nullptr);
    ~SerialPort() override;

    QString name() const { return m_name; }
    // Opens and configures the line; false (and errorOccurred) when it cannot.
    bool open(const SerialSettings &settings);
    void close();
    bool isOpen() const;
    // Writes the bytes; false when the port is not open.
    bool sendData(const QByteArray &bytes);
    // Bytes written but not yet on the line (0 when closed).
    qint64 bytesToWrite() const;
    // Waits at most `ms` for queued bytes to leave (used when closing).
    void flush(int ms);
    bool setRts(bool on);
    bool setDtr(bool on);
    // Whether the name still leads to the device the port has open. A report
    // that the name went away, made from a look taken before the port was
    // opened on a device new there, is not about this port.
    bool nameLeadsToTheOpenDevice() const;

signals:
    void opened();
    void closed();
    void dataReceived(const QByteArray &bytes);
    // A fault that ends the use of the port (the port is closed afterwards).
    void errorOccurred(const QString &text);
    // The device went away while open (unplugged, pseudo-terminal closed).
    void removedFromSystem();

private:
    void handleError(int error);

    QString m_name;
    QString m_path;  // what the name leads to in the file system
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace tvk::platform
