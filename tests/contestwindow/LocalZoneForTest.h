#pragma once
// Puts the test process on local time in a zone far from UTC and restores
// the zone and the program's UTC afterwards: files that must be UTC are
// checked under it.
#include <QByteArray>

#include <ctime>

#include "platform/Process.h"

namespace tvk::test {

class LocalZoneForTest {
public:
    explicit LocalZoneForTest(const char *zone) : m_tz(qgetenv("TZ")), m_hadTz(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
        platform::applyProcessTimeZone(true);
    }
    ~LocalZoneForTest()
    {
        if (m_hadTz)
            qputenv("TZ", m_tz);
        else
            qunsetenv("TZ");
        tzset();
        platform::applyProcessTimeZone(false);
    }
    LocalZoneForTest(const LocalZoneForTest &) = delete;
    LocalZoneForTest &operator=(const LocalZoneForTest &) = delete;

private:
    QByteArray m_tz;
    bool m_hadTz;
};

} // namespace tvk::test
