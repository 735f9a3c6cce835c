#pragma once
// An additional band map: fixed on the band chosen in the window, with its
// own zoom, spot lifetime and frame stored under its index. Closing only hides
// it; the application keeps it in its list and shows it again from the menu.
#include "cluster/ui/BandMapWindow.h"
#include "common/OneDxSpotClass.h"

namespace tvk::cluster {

class WinAddBandMap_Controller : public BandMapWindow {
    Q_OBJECT
public:
    explicit WinAddBandMap_Controller(qint64 myIndex, QWidget *parent = nullptr);

    void setNewFrequency(double kHz);
    void qrgsInPrefsHaveChanged() override;
    // Bulk fill with copies (a new map takes the main map's spots).
    void fillSpotArray(const QList<common::OneDxSpotClass> &spots);
    Q_INVOKABLE void fillSpotArray(const QVariantList &spots);

    // Operator actions.
    void popBandChanged();
    void popPpkChanged();
    void windowWillClose();

    qint64 myIndex() const { return m_myIndex; }
    QComboBox *popupBand() const { return m_popupBand; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    qint64 m_myIndex = 0;
    QComboBox *m_popupBand = nullptr;
};

} // namespace tvk::cluster
