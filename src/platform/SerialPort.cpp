#include "platform/SerialPort.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <sys/stat.h>

namespace tvk::platform {

SerialPort::SerialPort(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

SerialPort::~SerialPort()
{
    if (m_port) {
        m_port->disconnect(this);
        m_port->close();
    }
}

bool SerialPort::open(const SerialSettings &s)
{
    if (isOpen())
        return true;
    m_port = std::make_unique<QSerialPort>();
    // A name with a slash is a path: QSerialPort would otherwise look under /dev.
    m_path = m_name.contains(u'/') ? QFileInfo(m_name).absoluteFilePath() : QStringLiteral("/dev/") + m_name;
    m_port->setPortName(m_name.contains(u'/') ? m_path : m_name);
    connect(m_port.get(), &QSerialPort::readyRead, this, [this] {
        const QByteArray bytes = m_port->readAll();
        if (!bytes.isEmpty())
            emit dataReceived(bytes);
    });
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString text = m_port->errorString();
        m_port.reset();
        emit errorOccurred(text);
        return false;
    }
    connect(m_port.get(), &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { handleError(e); });
    m_port->setBaudRate(s.baudRate > 0 ? s.baudRate : 9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port->setParity(s.parity == 1 ? QSerialPort::OddParity : s.parity == 2 ? QSerialPort::EvenParity
                                                                               : QSerialPort::NoParity);
    m_port->setFlowControl(s.rtsCtsFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    if (s.dtrDsrFlow || s.dcdOutputFlow)
        qInfo("serial port %s: DTR/DSR and DCD flow control have no form here and are ignored", qPrintable(m_name));
    // Line levels are requests: a pseudo-terminal has no modem lines.
    if (!s.rtsCtsFlow)
        m_port->setRequestToSend(s.raiseRts);
    m_port->setDataTerminalReady(s.raiseDtr);
    emit opened();
    return true;
}

void SerialPort::close()
{
    if (!m_port)
        return;
    m_port->disconnect(this);
    m_port->close();
    m_port.reset();
    emit closed();
}

bool SerialPort::isOpen() const { return m_port && m_port->isOpen(); }

bool SerialPort::sendData(const QByteArray &bytes)
{
    if (!isOpen())
        return false;
    return m_port->write(bytes) == bytes.size();
}

qint64 SerialPort::bytesToWrite() const { return isOpen() ? m_port->bytesToWrite() : 0; }

void SerialPort::flush(int ms)
{
    if (isOpen() && m_port->bytesToWrite() > 0)
        m_port->waitForBytesWritten(ms);
}

bool SerialPort::setRts(bool on) { return isOpen() && m_port->setRequestToSend(on); }
bool SerialPort::setDtr(bool on) { return isOpen() && m_port->setDataTerminalReady(on); }

bool SerialPort::nameLeadsToTheOpenDevice() const
{
    if (!isOpen())
        return false;
    struct stat held{}, named{};
    if (::fstat(m_port->handle(), &held) != 0 || ::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return false;
    // A terminal number comes round again only once every user of the old
    // one has let go, and a node made anew is another inode: the same inode
    // is the same device.
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino && held.st_rdev == named.st_rdev;
}

void SerialPort::handleError(int error)
{
    switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::UnsupportedOperationError:  // modem lines of a pseudo-terminal
    case QSerialPort::TimeoutError:
        return;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError: {
        // The device is gone (an unplugged adapter reads EIO, a hung-up
        // pseudo-terminal reads end of file): close quietly and say so once.
        if (m_port) {
            m_port->disconnect(this);
            m_port->close();
            m_port.reset();
        }
        emit removedFromSystem();
        return;
    }
    default: {
        const QString text = m_port ? m_port->errorString() : QStringLiteral("serial port error %1").arg(error);
        if (m_port)
            m_port->clearError();
        emit errorOccurred(text);
        return;
    }
    }
}

} // namespace tvk::platform
