/*
 * Keeps an edited set of colours in memory, keyed by well tag, apart from the lists in the user
 * defaults. load() fills the wells from those lists or from the default colours, edits and resets
 * go through setWell(), and pushOkay() alone writes the lists back, so leaving without it discards
 * the edits. The preview helpers pair fixed sample texts with the wells that paint them. Both use
 * the same row numbers, so the text table and previewWells() have to change together.
 */
#include "cluster/SpotColours.h"

#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

using common::OneDxSpotClass;

QList<QColor> defaultSpotColours() { return common::MyFunctions::setDefaultColors(); }

QList<QColor> defaultDxccBoxColours()
{
    // The logging window falls back to the same three.
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.8f);
    return {QColor(255, 59, 48), orange, QColor::fromRgbF(0.1f, 0.75f, 0.1f)};
}

QList<QColor> defaultBandMapColours() { return common::MyFunctions::defaultBandMapColors(); }

QList<OneDxSpotClass> spotColourPreviewRows()
{
    // Columns follow kSpotColourPreviewColumns, and each text has to suit the wells previewWells()
    // gives its cell: "Not wkd" in row 0 under locator is painted with wells 9 and 10.
    static const char *const table[6][5] = {
        {"Worked", "Not wkd", "Normal", "Normal", "Marathon"},
        {"Confirmed", "Normal", "Not wkd", "Not Wkd", "Marathon"},
        {"List worked", "Not cfd", "Normal", "Not Wkd", "Unknown"},
        {"List confirmed", "Normal", "Not cfd", "Not cfd", "Unknown"},
        {"Normal", "Slot", "not wkd", "Not cfd", "Normal"},
        {"Normal", "Slot", "not cfd", "Normal", "Normal"},
    };
    QList<OneDxSpotClass> rows;
    for (const auto &r : table) {
        OneDxSpotClass s;
        // Only the five shown texts; everything else stays empty.
        s.dxcc.clear();
        s.dxCountry.clear();
        s.dxCall = QLatin1String(r[0]);
        s.locator = QLatin1String(r[1]);
        s.mode = QLatin1String(r[2]);
        s.iota = QLatin1String(r[3]);
        s.dxcc = QLatin1String(r[4]);
        rows.append(s);
    }
    return rows;
}

namespace {

// Wells (text, background) that paint a preview cell; {0, 0} for none.
std::pair<int, int> previewWells(int row, const QString &column)
{
    if (column == QLatin1String("dxCall")) {
        // Tags run in text and background pairs from 1, so row 0 gives wells 1 and 2 and row 3
        // gives 7 and 8.
        if (row >= 0 && row <= 3)
            return {1 + 2 * row, 2 + 2 * row};
    } else if (column == QLatin1String("locator")) {  // painted with the frequency colours
        switch (row) {
        case 0: return {9, 10};
        case 2: return {11, 12};
        case 4: return {13, 14};
        case 5: return {15, 16};
        default: break;
        }
    } else if (column == QLatin1String("mode")) {
        switch (row) {
        case 1: return {9, 10};
        case 3: return {11, 12};
        case 4: return {13, 14};
        case 5: return {15, 16};
        default: break;
        }
    } else if (column == QLatin1String("iota")) {
        if (row == 1 || row == 2)
            return {9, 10};
        if (row == 3 || row == 4)
            return {11, 12};
    } else if (column == QLatin1String("dxcc")) {
        if (row == 0 || row == 1)
            return {17, 18};
        if (row == 2 || row == 3)
            return {19, 20};
    }
    // No well has tag 0, so previewColors() can take it as the sign for an unpainted cell.
    return {0, 0};
}

} // namespace

// A null pointer selects the standard defaults. Only a reference is kept, so the object passed in
// has to outlive this one.
SpotColourSettings::SpotColourSettings(platform::UserDefaults *defaults)
    : m_defaults(defaults ? *defaults : platform::UserDefaults::standard())
{
}

void SpotColourSettings::load()
{
    const QList<QColor> bandMapDefaults = defaultBandMapColours();
    const QList<QColor> spot = common::MyFunctions::colorArrayForKey(kDxSpotColorKey, m_defaults);
    // A longer list gives its first 20 colours. The fallback setDefault() also fills the band-map
    // wells, so the stored band map has to be applied after this step or it would be overwritten.
    if (spot.size() >= 20)
        setWells(1, spot.mid(0, 20));
    else
        setDefault();
    const QList<QColor> box = common::MyFunctions::colorArrayForKey(kDxccBoxColorKey, m_defaults);
    // The box and band-map lists need their exact length; a list of four box colours is refused as
    // a whole.
    if (box.size() == 3)
        setWells(31, box);
    else
        setDefault_DxccBox();
    const QList<QColor> band = common::MyFunctions::colorArrayForKey(kBandMapColorKey, m_defaults);
    setWells(41, band.size() == 5 ? band : bandMapDefaults);
}

void SpotColourSettings::setWell(int tag, const QColor &color)
{
    // Tags between the three groups are dropped without a callback, so tag 25 changes nothing.
    if (!((tag >= 1 && tag <= 20) || (tag >= 31 && tag <= 33) || (tag >= 41 && tag <= 45)))
        return;
    m_wells.insert(tag, color);
    if (tag >= 31 && tag <= 33)
        m_dxInfoColorChanged = true;
    if (wellChanged)
        wellChanged(tag);
}

void SpotColourSettings::setWells(int firstTag, const QList<QColor> &colors)
{
    for (int i = 0; i < colors.size(); ++i)
        setWell(firstTag + i, colors[i]);
}

QList<QColor> SpotColourSettings::wells(int firstTag, int count) const
{
    QList<QColor> out;
    for (int i = 0; i < count; ++i)
        out.append(well(firstTag + i));
    return out;
}

void SpotColourSettings::setDefault()
{
    setWells(1, defaultSpotColours());
    setWells(41, defaultBandMapColours());
}

void SpotColourSettings::setDefault_DxccBox() { setWells(31, defaultDxccBoxColours()); }

void SpotColourSettings::pushDefault()
{
    setDefault();
    setDefault_DxccBox();
    m_dxInfoColorChanged = true;
}

// Expects load() to have run, because a well that was never set is handed on as an invalid colour.
void SpotColourSettings::pushOkay()
{
    common::MyFunctions::setColorArray(wells(1, 20), kDxSpotColorKey, m_defaults);
    common::MyFunctions::setColorArray(wells(31, 3), kDxccBoxColorKey, m_defaults);
    m_defaults.setBool(kDxUseSystemColorsKey, false);
    // The box list and the switch are already stored here, so an observer that reads them back
    // gets the new values.
    if (m_dxInfoColorChanged) {
        platform::NotificationCenter::defaultCenter().post(notif::DxccBoxColorsChanged);
        m_dxInfoColorChanged = false;
    }
    common::MyFunctions::setColorArray(wells(41, 5), kBandMapColorKey, m_defaults);
}

void SpotColourSettings::pushUseSystemCol()
{
    m_defaults.setBool(kDxUseSystemColorsKey, true);
    platform::NotificationCenter::defaultCenter().post(notif::DxccBoxColorsChanged);
}

std::pair<QColor, QColor> SpotColourSettings::previewColors(int row, const QString &column) const
{
    const auto [text, bg] = previewWells(row, column);
    if (text == 0)
        return {OneDxSpotClass::labelColor(), QColor(Qt::transparent)};
    return {well(text), well(bg)};
}

} // namespace tvk::cluster
