#pragma once
// A K3, KX3 or KX2 for the full-control window: the Elecraft fake (VFOs,
// modes, split, PTT, keyer) plus auto-information reports (AI2 and up), the
// receivers' switches, the CW/text buffer that the radio sends from at its
// own pace ("KY;" answers 0 empty, 2 sending, 1 full), decoded text that may
// hold ";", the model's A-to-B switch, and a P3 (PX3) with its settings and
// its screen capture ("#BMP;"), optionally after one stray byte.
#include <QTimer>

#include "support/radio/FakeKenwoodRadio.h"

namespace tvk::test {

class FakeElecraftRadio : public FakeKenwoodRadio {
    Q_OBJECT
public:
    enum class Model { K3, KX3, KX2 };
    explicit FakeElecraftRadio(Model model = Model::K3, FakeRadioOptions options = {}, QObject *parent = nullptr);

    Model model;
    // The text buffer: what waits to be sent, what was sent, its size.
    QString cwBuffer, cwSent;
    int cwBufferSize = 24;
    int charsPerTick = 2;  // every 100 ms
    bool locked = false, preamp = false, subRx = false;
    int attenuator = 0;
    QChar modeB = u'3';
    int bandwidthB = 40;
    // P3.
    int p3Span = 500;               // 100 Hz units
    qint64 p3Center = 14050000;     // Hz
    QMap<QString, QString> p3Settings;
    bool strayByteBeforeBitmap = false;
    int bitmapChunk = 4096;
    int bitmapsSent = 0;

    // The 480 × 272 screen it sends: 8 bits, 256 colours, 131,638 bytes.
    static QByteArray p3Screen();
    QString stateJson() const override;

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    bool command(const QString &c);
    void report(const QString &text);
    void tick();
    QTimer m_sender;
    QByteArray m_pending, m_screenQueue;
    QTimer m_screenSender;
};

} // namespace tvk::test
