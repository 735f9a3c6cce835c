#include "cluster/ui/PanoramaSpotStyle.h"

#include <QColorDialog>
#include <QPushButton>

#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

QColor panoramaDefaultColor() { return QColor(0, 122, 255); }

QColor storedPanoramaColor(const QString &key)
{
    const QByteArray data = platform::UserDefaults::standard().dataForKey(key);
    if (data.isEmpty())
        return panoramaDefaultColor();
    QString error;
    const std::optional<QColor> c = platform::unarchivedColor(data, &error);
    if (!c) {
        qWarning("Error 2: %s", qPrintable(error));
        return panoramaDefaultColor();
    }
    return *c;
}

void savePanoramaColor(const QString &key, const QColor &color)
{
    const QByteArray data = platform::archivedColor(color);
    if (data.isEmpty())
        qWarning("Error 1: the colour could not be archived");
    else
        platform::UserDefaults::standard().setData(key, data);
}

void paintColorWell(QPushButton *well, const QColor &color)
{
    well->setProperty("color", color);
    well->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name(QColor::HexArgb)));
}

QColor colorOfWell(const QPushButton *well) { return well->property("color").value<QColor>(); }

QColor pickPanoramaColor(QWidget *parent, const QPushButton *well)
{
    return QColorDialog::getColor(colorOfWell(well), parent, QObject::tr("Spot colour"),
                                  QColorDialog::ShowAlphaChannel);
}

void observePanoramaSpots(QObject *observer, PanoramaSpotHandlers h)
{
    auto &c = platform::NotificationCenter::defaultCenter();
    c.addObserver(observer, notif::NewDxSpot, [f = h.logbookSpot](const QVariant &v) {
        if (v.canConvert<common::OneDxSpotClass>())
            f(v.value<common::OneDxSpotClass>());
    });
    for (const QString &name : {notif::C_NewDxSpot, notif::C_NewDxSpot_Logged})
        c.addObserver(observer, name, [f = h.contestSpot](const QVariant &v) {
            if (v.canConvert<common::OneDxSpotClass>())
                f(v.value<common::OneDxSpotClass>());
        });
    c.addObserver(observer, notif::NewQsoWasLogged, [f = h.logbookQso](const QVariant &v) {
        if (v.canConvert<logbook::QsoClass>()) {
            const auto q = v.value<logbook::QsoClass>();
            f(q.callsign, q.qrg, q.mode);
        }
    });
    c.addObserver(observer, notif::C_NewQsoWasLogged, [f = h.contestQso](const QVariant &v) {
        if (v.canConvert<contest::C_QsoClass>()) {
            const auto q = v.value<contest::C_QsoClass>();
            f(q.callsign, q.qrg, q.mode);
        }
    });
}

} // namespace tvk::cluster
