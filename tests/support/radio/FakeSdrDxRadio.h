#pragma once
// The SdrDx receiver program's TCP control: NUL-terminated text messages
// ("freq:<Hz>", "mode:<n>", "center:0"). After "poll:0" it reports its
// frequency and mode ("freq:…|mode:…") whenever they change; "close:0"
// stops the reports.
#include "support/radio/FakeRadio.h"

namespace tvk::test {

class FakeSdrDxRadio : public FakeRadio {
    Q_OBJECT
public:
    explicit FakeSdrDxRadio(FakeRadioOptions options = {}, QObject *parent = nullptr);

    double freq = 14074.0;  // kHz
    int mode = 3;           // USB
    bool reporting = false;
    int centered = 0;

    void turnDial(double kHz) override;
    QString stateJson() const override;
    void report();

protected:
    void onBytes(const QByteArray &bytes) override;
};

} // namespace tvk::test
