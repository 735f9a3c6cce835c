/*
 * Makes the world map behind the grayline window at one of four widths. graylineMapImage turns a
 * name into a width, tries the PNG kept in the application folder, then the daylight photo, and
 * last a world square drawn by GeoMapView. Both sources pass through reprojectInto, which walks
 * the target's pixels and asks a sampler for the colour at each longitude and latitude. A newly
 * made image is returned at once, while a job writes the PNG for later calls.
 */
#include "maps/ui/GraylineImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>
#include <cmath>

#include "maps/GraylineMath.h"
#include "platform/AppFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "platform/ui/GeoMapView.h"

namespace tvk::maps {

namespace {
const char *const kNasaDayImage = "/usr/share/xplanet/images/earth.jpg";

int graylineImageHeight(int width)
{
    // Both the new image and the check of a cached file take their height from here, so rounding
    // can't make them disagree.
    return int(std::lround(width * GraylineGeometry::kFullHeight / GraylineGeometry::kFullWidth));
}

// Going from target pixel to source leaves no holes, whatever the two sizes are. The sampler gets
// a longitude from -180 up to but not including 180.
template <class Sample>
QImage reprojectInto(int width, Sample sample)
{
    const int height = graylineImageHeight(width);
    QImage out(width, height, QImage::Format_RGB32);
    const GraylineGeometry g = GraylineGeometry::forWidth(width);
    for (int y = 0; y < height; ++y) {
        // Latitude depends on the row alone, so it is worked out once per row; the 0.5 aims at the
        // pixel's centre.
        const double lat = g.inverse(0, y + 0.5).y();
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            double lon = g.inverse(x + 0.5, 0).x();
            // Wraps what runs past the date line: 190 gives floor(370 / 360) = 1 and becomes -170.
            lon -= 360.0 * std::floor((lon + 180.0) / 360.0);
            line[x] = sample(lon, lat);
        }
    }
    return out;
}
} // namespace

QString graylineImageNameForWidth(double w)
{
    if (w <= 500)
        return QStringLiteral("Map_500");
    if (w <= 1000)
        return QStringLiteral("Map_1000");
    if (w <= 2000)
        return QStringLiteral("Map_2000");
    return QStringLiteral("Map_3000");
}

int graylineImageWidth(const QString &name)
{
    if (name == QLatin1String("Map_500"))
        return 500;
    if (name == QLatin1String("Map_1000"))
        return 1000;
    if (name == QLatin1String("Map_2000"))
        return 2000;
    // Any name other than the three above gets the full width, not an error.
    return int(GraylineGeometry::kFullWidth);
}

QImage graylineFromEquirectangular(const QImage &source, int width)
{
    if (source.isNull() || width <= 0)
        return {};
    // The samplers read scan lines as QRgb, which needs 32-bit pixels.
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width(), sh = src.height();
    return reprojectInto(width, [&](double lon, double lat) {
        const int sx = std::clamp(int((lon + 180.0) / 360.0 * sw), 0, sw - 1);
        // Latitude -90 gives exactly sh, one row too far, so the clamp brings it back to sh - 1.
        const int sy = std::clamp(int((90.0 - lat) / 180.0 * sh), 0, sh - 1);
        return reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
    });
}

QImage graylineFromWebMercator(const QImage &square, int width)
{
    if (square.isNull() || width <= 0)
        return {};
    const QImage src = square.convertToFormat(QImage::Format_RGB32);
    const int side = src.width();
    constexpr double kPi = 3.14159265358979323846;
    return reprojectInto(width, [&](double lon, double lat) {
        const double phi = lat * kPi / 180.0;
        // The equator gives log(1) = 0 and so 0.5, the middle row; northern latitudes give smaller
        // values, nearer the top.
        const double my = 0.5 - std::log(std::tan(kPi / 4 + phi / 2)) / (2 * kPi);
        const int sx = std::clamp(int((lon + 180.0) / 360.0 * side), 0, side - 1);
        const int sy = std::clamp(int(my * src.height()), 0, src.height() - 1);
        return reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
    });
}

QImage graylineMapImage(const QString &name)
{
    static QMutex lock;
    // Held while reading and making, but not during the job's write: a caller that comes before
    // the file is there makes the image again.
    QMutexLocker locker(&lock);
    const int width = graylineImageWidth(name);
    const QString dir = platform::getApplicationDirectory();
    const QString path = dir.isEmpty() ? QString() : QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!path.isEmpty()) {
        QImage cached(path);
        // A file of another size is passed over and made anew.
        if (!cached.isNull() && cached.width() == width && cached.height() == graylineImageHeight(width))
            return cached;
    }
    QImage made = graylineFromEquirectangular(QImage(QString::fromLatin1(kNasaDayImage)), width);
    if (made.isNull()) {
        // Map_500 is sampled from a square of 512.
        const int side = std::clamp(width, 512, 4096);
        made = graylineFromWebMercator(platform::GeoMapView::renderWorld(side), width);
    }
    if (!made.isNull() && !path.isEmpty()) {
        // Encoded and synced on a job: the window has its image already, and
        // a busy disk's sync would hold it.
        platform::detachJob(QStringLiteral("graylineImageCache"), [made, path] {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QString error;
            if (made.save(&buffer, "PNG") && !platform::writeFileAtomically(path, bytes, &error))
                qWarning("Can't keep the grayline image: %s", qPrintable(error));
        });
    }
    return made;
}

} // namespace tvk::maps
