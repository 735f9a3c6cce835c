#pragma once
// The working copy behind the spot colour sheet: 28 colour wells (tags 1 to
// 20 spot colours, 31 to 33 DXCC box, 41 to 45 band map), their defaults,
// the preview they paint, and what OK, Default, Cancel and "use system
// colours" do to the stored lists. No widgets here: the sheet
// (ui/WinSpotColours) shows the wells and calls these.
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/OneDxSpotClass.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::cluster {

inline const QString kDxSpotColorKey = QStringLiteral("DxSpotColorArrayNew");
inline const QString kDxccBoxColorKey = QStringLiteral("DxccBoxColorArrayNew");
inline const QString kBandMapColorKey = QStringLiteral("BandMapColorArrayNew");
inline const QString kDxUseSystemColorsKey = QStringLiteral("DxUseSystemColors");

// Defaults: 20 spot colours, 3 box colours (not worked, not confirmed, confirmed), 5 band-map colours.
QList<QColor> defaultSpotColours();
QList<QColor> defaultDxccBoxColours();
QList<QColor> defaultBandMapColours();

// The six preview rows (texts only).
QList<common::OneDxSpotClass> spotColourPreviewRows();
inline const QStringList kSpotColourPreviewColumns = {QStringLiteral("dxCall"), QStringLiteral("locator"),
                                                      QStringLiteral("mode"), QStringLiteral("iota"),
                                                      QStringLiteral("dxcc")};

class SpotColourSettings {
public:
    explicit SpotColourSettings(platform::UserDefaults *defaults = nullptr);

    // Fills the wells from the stored lists; short or undecodable lists give the defaults.
    void load();

    QColor well(int tag) const { return m_wells.value(tag); }
    // A well got a colour (the user, a reset or the loading).
    void setWell(int tag, const QColor &color);
    // Called after every well change with its tag (the sheet repaints).
    std::function<void(int tag)> wellChanged;

    // Spot and band-map defaults into their wells.
    void setDefault();
    void setDefault_DxccBox();
    // The Default button: all three lists back to their defaults; nothing stored.
    void pushDefault();
    // OK: the three lists stored, the switch cleared, the box colours announced when changed.
    void pushOkay();
    // "Use system colours": the switch set and announced; the lists stay.
    void pushUseSystemCol();

    // Preview colours (text, background) of a cell; label colour on clear elsewhere.
    std::pair<QColor, QColor> previewColors(int row, const QString &column) const;

private:
    QList<QColor> wells(int firstTag, int count) const;
    void setWells(int firstTag, const QList<QColor> &colors);

    platform::UserDefaults &m_defaults;
    QMap<int, QColor> m_wells;
    bool m_dxInfoColorChanged = false;
};

} // namespace tvk::cluster
