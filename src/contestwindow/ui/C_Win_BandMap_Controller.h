#pragma once
// The contest band map: the main band map's behaviour (one band at a time,
// following the active radio, a scale remembered per band, spot ageing), fed
// only with the spots the contest window accepts and rates, and told of the
// contest log's changes. A click on a call fills the contest entry and tunes.
// Closing the window releases it with the spots it held.
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include "cluster/ui/WinBandMap_Controller.h"
#include "common/OneDxSpotClass.h"

namespace tvk::contest {

// Whether the contest band map was open when the contest window closed.
inline const QString kContestBandMapOpenKey = QStringLiteral("C_Win_BandMap_is_open");

class C_WInMain_Controller;
class SpotRater;

class C_Win_BandMap_Controller : public cluster::WinBandMap_Controller {
    Q_OBJECT
public:
    C_Win_BandMap_Controller(C_WInMain_Controller *owner, std::shared_ptr<const SpotRater> rater);
    ~C_Win_BandMap_Controller() override;

    void newSpot(const common::OneDxSpotClass &spot);
    // After a change of the log: the spots of the shown band of that entity
    // (all of them without one) are rated again.
    void newQsoLogged(std::optional<qint64> adif);
    void deInit();

    QPointer<C_WInMain_Controller> winMainCtrler;

protected:
    void closeEvent(QCloseEvent *event) override;
};

} // namespace tvk::contest
