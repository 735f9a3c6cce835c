#pragma once
// Receiver of the award datasets. Every callback is optional: the default
// does nothing, which is how a window that did not ask for a dataset ignores
// it. Callbacks arrive on the main thread; a receiver whose owner object is
// gone by then gets nothing.
#include <QVector>

#include "logbook/QsoClass.h"
#include "reference/BandData.h"
#include "reference/CountryClass.h"

namespace tvk::logbook {

class LogDelegate {
public:
    virtual ~LogDelegate() = default;
    virtual void cqFinished(const QVector<reference::BandData> &) {}
    virtual void ituFinished(const QVector<reference::BandData> &) {}
    virtual void wpxFinished_new(const QVector<reference::Wpx_Dataset> &) {}
    virtual void wasFinished(const QVector<reference::BandData> &) {}
    virtual void jccCountyFinished(const QVector<reference::BandData> &) {}
    virtual void jccStateFinished(const QVector<reference::BandData> &) {}
    virtual void dokFinished(const QVector<reference::BandData> &) {}
    virtual void eaFinished(const QVector<reference::BandData> &) {}
    virtual void iFinished(const QVector<reference::BandData> &) {}
    virtual void gridFinished(const QVector<reference::Grid_Dataset> &) {}
    virtual void iotaFinished(const QVector<reference::IotaClass> &) {}
    virtual void getLogFinished(const QsoList &) {}
};

} // namespace tvk::logbook
