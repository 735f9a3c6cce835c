// Spot classification: worked/confirmed findings, the colours of the spot
// tables, band maps and decode lists, and the user notifications.
#include <QCoreApplication>
#include <QMutexLocker>

#include "common/MyFunctions.h"
#include "common/MyFunctionsSpotState.h"

namespace tvk::common {

namespace {

QColor rgbF(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// Shades of the named system colours.
const QColor kBlue(0, 122, 255), kGreen(52, 199, 89), kPurple(175, 82, 222), kBrown(162, 132, 94),
    kRed(255, 59, 48), kYellow(255, 204, 0), kOrange(255, 149, 0), kMagenta(255, 0, 255);

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

QString alarmText(const char *text) { return QCoreApplication::translate("SpotAlarms", text); }

bool isUs(qint64 adif) { return adif == 291 || adif == 6 || adif == 110; }

} // namespace

QList<QColor> MyFunctions::setDefaultColors()
{
    const QColor label = OneDxSpotClass::labelColor();
    const QColor clear(Qt::transparent);
    // A worked station's call is pure blue, not the system blue of the slot colours.
    const QColor workedBlue(0, 0, 255);
    return {workedBlue, clear, kGreen, clear, label, withAlpha(kPurple, 0.3), label, withAlpha(kBrown, 0.3), label,
            withAlpha(kRed, 0.5), label, withAlpha(kYellow, 0.5), label, withAlpha(kBlue, 0.5), label,
            withAlpha(kGreen, 0.5), label, withAlpha(kGreen, 0.5), label, withAlpha(kMagenta, 0.5)};
}

QList<QColor> MyFunctions::defaultBandMapColors()
{
    return {withAlpha(kRed, 0.9), withAlpha(kOrange, 0.8), kBlue, kGreen, withAlpha(kMagenta, 0.9)};
}

void MyFunctions::loadSpotColors()
{
    // The decoded lists are kept while the stored values stay the same: a
    // colour sheet's OK shows on the next colouring, whoever was told.
    const QVariantList stored = {m_defaults.objectForKey(QStringLiteral("DxUseSystemColors")),
                                 m_defaults.objectForKey(QStringLiteral("DxSpotColorArrayNew")),
                                 m_defaults.objectForKey(QStringLiteral("BandMapColorArrayNew"))};
    QMutexLocker g(&m_spot->lock);
    if (m_spot->colorsLoaded && m_spot->colorsReadFrom == stored)
        return;
    m_spot->colorsReadFrom = stored;
    QList<QColor> spot;
    if (!m_defaults.boolForKey(QStringLiteral("DxUseSystemColors")))
        spot = colorArrayForKey(QStringLiteral("DxSpotColorArrayNew"), m_defaults);
    m_spot->spotColors = spot.size() >= 20 ? spot : setDefaultColors();
    const QList<QColor> band = colorArrayForKey(QStringLiteral("BandMapColorArrayNew"), m_defaults);
    m_spot->bandMapColors = band.size() == 5 ? band : defaultBandMapColors();
    m_spot->colorsLoaded = true;
}

void MyFunctions::makeColors(OneDxSpotClass &spot, bool spotIsNew)
{
    SpotState &st = *m_spot;
    loadSpotColors();
    std::shared_ptr<SpotLogbook> log;
    QList<QColor> C, BM;
    QStringList watch;
    {
        QMutexLocker g(&st.lock);
        log = st.myLog;
        C = st.spotColors;
        BM = st.bandMapColors;
        watch = st.callsignsToMark;
    }
    if (!spotIsNew)
        spot.resetColors();
    if (!log)
        return;
    auto on = [&](int i) { return bool(st.newOneWithColor[size_t(i)]); };
    const qint64 idx = m_defaults.integerForKey(QStringLiteral("ShowSpotsIdx"));
    const bool anySource = idx >= 0 && idx <= 2;
    const CfdSource src = idx == 1 ? CfdSource::Lotw : idx == 2 ? CfdSource::Paper : CfdSource::Any;
    const QString call = spot.bareCall();

    SpotFindings f;
    // 3. worked
    if (on(11)) {
        f.dxMarathonW = log->dxWkdForMarathon(spot);
        f.cqMarathonW = log->cqWkdForMarathon(spot);
    }
    f.stnW = log->stnWkdBefore(spot);
    spot.stnWkdB4 = f.stnW;
    f.dxW = log->dxWkd(spot.adif);
    f.bandW = log->bandWkd(spot);
    f.modeW = log->modeWkd(spot);
    f.slotW = log->bandModeWkd(spot);
    if (on(5) || on(10))
        f.iotaW = log->iotaWkd(spot.iota);
    if (on(12) || on(13)) {
        f.cqW = log->cqWkd(spot);
        if (f.cqW)
            f.cqBandW = log->cqBandWkd(spot);
    }
    const bool usState = !spot.state.isEmpty() && (on(14) || on(15)) && isUs(spot.adif);
    const bool dok = !spot.state.isEmpty() && (on(16) || on(17)) && spot.adif == 230;
    if (usState || dok) {
        f.stateW = log->stateWkd(spot);
        if (f.stateW)
            f.stateBandW = log->stateBandWkd(spot);
    }
    // 4. confirmed, from the chosen source
    if (anySource) {
        f.stnC = f.stnW && log->stnCfdBefore(spot, src);
        f.dxC = f.dxW && log->dxCfd(spot.adif, src);
        f.bandC = f.bandW && log->bandCfd(spot, src);
        f.modeC = f.modeW && log->modeCfd(spot, src);
        f.slotC = f.slotW && log->bandModeCfd(spot, src);
        if (on(10) && (src != CfdSource::Any || f.iotaW))
            f.iotaC = log->iotaCfd(spot.iota, src);
        if (f.cqW && on(13)) {
            f.cqC = log->cqCfd(spot, src);
            if (f.cqC && f.cqBandW)
                f.cqBandC = log->cqBandCfd(spot, src);
        }
        const bool askState = !spot.state.isEmpty() && f.stateW
                              && ((on(15) && isUs(spot.adif)) || (on(17) && spot.adif == 230));
        if (askState) {
            f.stateC = log->stateCfd(spot, src);
            if (f.stateC && f.stateBandW)
                f.stateBandC = log->stateBandCfd(spot, src);
        }
    }
    // 5.
    spot.dxccNotCfd = !f.dxC;
    spot.bandNotCfd = !f.bandC;
    spot.modeNotCfd = !f.modeC;
    spot.slotNotCfd = !f.slotC;
    // 6. decode-list call colour
    if (f.stnC)
        spot.wsjtCallColor = rgbF(0.0, 0.7, 0.0);
    else if (f.stnW)
        spot.wsjtCallColor = rgbF(0.0, 0.0, 1.0);
    // 7. decode-list background and band map
    if (spot.adif != 0) {
        if (f.bandW && f.modeW) {
            if (!f.bandC || !f.modeC) {
                spot.bandMapColor = BM[1];
                spot.wsjtCallBgColor = rgbF(1.0, 1.0, 0.4);
            } else if (f.slotW && !f.slotC) {
                spot.bandMapColor = BM[3];
                spot.wsjtCallBgColor = rgbF(0.75, 1.0, 0.75);
            } else if (!f.slotW) {
                spot.bandMapColor = BM[2];
                spot.wsjtCallBgColor = rgbF(0.8, 0.9, 1.0);
            }
        } else {
            spot.bandMapColor = BM[0];
            spot.wsjtCallBgColor = rgbF(1.0, 0.8, 0.8);
        }
    } else {
        spot.bandMapColor = BM[4];
        spot.wsjtCallColor = kMagenta;
    }
    // 8. watch list
    if (on(0)) {
        for (const QString &entry : watch) {
            bool match;
            if (entry.contains(u'*')) {
                QString rest = entry;
                rest.remove(rest.indexOf(u'*'), 1);
                match = !rest.isEmpty() && call.contains(rest);
            } else {
                match = entry == call;
            }
            if (match) {
                spot.toAnnounce = true;
                f.marked = true;
                break;
            }
        }
    }
    bool found = false;
    auto notify = [&](const QString &title, const QString &text, const char *kind) {
        if (spotIsNew)
            sendNotif(text, title, spot, alarmText(kind));
    };
    const QString slotText = alarmText("%1 on %2 in %3").arg(call, spot.band, spot.mode);
    // 9. call colours
    if (f.stnC) {
        spot.callTextColor = spot.call2TextColor = C[2];
        spot.callBgColor = spot.call2BgColor = C[3];
    } else if (f.stnW) {
        spot.callTextColor = spot.call2TextColor = C[0];
        spot.callBgColor = spot.call2BgColor = C[1];
    }
    if (f.marked) {
        found = true;
        spot.callTextColor = C[f.stnW ? 6 : 4];
        spot.callBgColor = C[f.stnW ? 7 : 5];
        notify(alarmText("Looked up station: %1").arg(call),
               (f.stnW ? alarmText("Wkd b4 on %1 in %2") : alarmText("New on %1 in %2")).arg(spot.band, spot.mode),
               "Callsign from list");
    }
    // 10. IOTA
    if (spot.iota.size() == 6) {
        if (f.iotaW && !f.iotaC && on(10)) {
            found = true;
            spot.iotaTextColor = C[10];
            spot.iotaBgColor = C[11];
            notify(alarmText("IOTA not cfd: %1").arg(spot.iota), slotText, "IOTA not confirmed");
        } else if (!f.iotaW && on(5)) {
            found = true;
            spot.iotaTextColor = C[8];
            spot.iotaBgColor = C[9];
            notify(alarmText("New IOTA: %1").arg(spot.iota), slotText, "IOTA never worked");
        }
    }
    // 11. state or DOK
    if (!spot.state.isEmpty() && (isUs(spot.adif) || spot.adif == 230)) {
        const bool us = isUs(spot.adif);
        const bool A = on(us ? 14 : 16), B = on(us ? 15 : 17);
        const char *neverKind = us ? "State never worked" : "DOK never worked";
        const char *cfdKind = us ? "State not confirmed" : "DOK not confirmed";
        auto paint = [&](int i) {
            found = true;
            spot.stateTextColor = C[i];
            spot.stateBgColor = C[i + 1];
        };
        if (f.stateW || !A) {
            if (f.stateC || !B) {
                if (A && !f.stateBandW) {
                    paint(12);
                    notify((us ? alarmText("US State %1 not wkd on %2") : alarmText("German DOK %1 not wkd on %2")).arg(spot.state, spot.band),
                           slotText, neverKind);
                } else if (B && !f.stateBandC) {
                    paint(14);
                    notify((us ? alarmText("US State %1 not cfd on %2") : alarmText("German DOK %1 not cfd on %2")).arg(spot.state, spot.band),
                           slotText, cfdKind);
                }
            } else {
                paint(10);
                notify((us ? alarmText("US State not cfd: %1") : alarmText("German DOK not cfd: %1")).arg(spot.state), slotText, cfdKind);
            }
        } else {
            paint(8);
            notify((us ? alarmText("US State never wkd: %1") : alarmText("German DOK never wkd: %1")).arg(spot.state), slotText,
                   neverKind);
        }
    }
    // 12. CQ zone
    {
        auto paint = [&](int i) {
            found = true;
            spot.cqTextColor = C[i];
            spot.cqBgColor = C[i + 1];
        };
        const QString zone = QString::number(spot.dxCQ);
        if (f.cqW || !on(12)) {
            if (on(13) && !f.cqC) {
                paint(10);
                notify(alarmText("CQ zone not cfd: %1").arg(zone), slotText, "CQ not confirmed");
            } else if (!on(12) || f.cqBandW) {
                if (on(13) && !f.cqBandC) {
                    paint(14);
                    notify(alarmText("CQ zone %1 not cfd on %2").arg(zone, spot.band), slotText, "CQ not confirmed");
                }
                if (on(11) && !f.cqMarathonW) {
                    paint(16);
                    notify(alarmText("New for Dx Marathon: %1").arg(zone), slotText, "New for DX Marathon");
                }
            } else {
                paint(12);
                notify(alarmText("CQ zone %1 not wkd on %2").arg(zone, spot.band), slotText, "CQ never worked");
            }
        } else {
            paint(8);
            notify(alarmText("CQ zone never wkd: %1").arg(zone), slotText, "CQ never worked");
        }
    }
    // 13.-17. entity, marathon, band, mode, slot
    if (spot.adif < 1) {
        // Unresolved or invalid: no entity findings.
        spot.dxccTextColor = C[18];
        spot.dxccBgColor = C[19];
    } else {
        if (f.dxW || !on(1)) {
            if (!f.dxC && on(6)) {
                found = true;
                spot.dxccTextColor = C[f.stnW ? 12 : 10];
                spot.dxccBgColor = C[f.stnW ? 13 : 11];
                notify(alarmText("DXCC not cfd: %1").arg(spot.dxcc), slotText, "DXCC not confirmed");
            }
        } else {
            found = true;
            spot.dxccTextColor = C[8];
            spot.dxccBgColor = C[9];
            notify(alarmText("DXCC never wkd: %1").arg(spot.dxcc), slotText, "DXCC never worked");
        }
        if (on(11) && !f.dxMarathonW) {
            found = true;
            spot.dxccTextColor = C[16];
            spot.dxccBgColor = C[17];
            notify(alarmText("New for Dx Marathon: %1").arg(spot.dxcc), slotText, "New for DX Marathon");
        }
        bool bandOrMode = false;
        if (f.bandW && !f.bandC && on(7)) {
            bandOrMode = found = true;
            spot.qrgTextColor = C[10];
            spot.qrgBgColor = C[11];
            notify(alarmText("Band not cfd: %1").arg(spot.dxcc), slotText, "Band not confirmed");
        } else if (!f.bandW && on(2)) {
            bandOrMode = found = true;
            spot.qrgTextColor = C[8];
            spot.qrgBgColor = C[9];
            notify(alarmText("New band: %1").arg(spot.dxcc), slotText, "Band never worked");
        }
        if (f.modeW && !f.modeC && on(8)) {
            bandOrMode = found = true;
            spot.modeTextColor = C[10];
            spot.modeBgColor = C[11];
            notify(alarmText("Mode not cfd: %1").arg(spot.dxcc), slotText, "Mode not confirmed");
        } else if (!f.modeW && on(3)) {
            bandOrMode = found = true;
            spot.modeTextColor = C[8];
            spot.modeBgColor = C[9];
            notify(alarmText("New mode: %1").arg(spot.dxcc), slotText, "Mode never worked");
        }
        if (!bandOrMode) {
            if (f.slotW && !f.slotC && on(9)) {
                found = true;
                spot.modeTextColor = spot.qrgTextColor = C[14];
                spot.modeBgColor = spot.qrgBgColor = C[15];
                notify(alarmText("Slot not cfd: %1").arg(spot.dxcc), slotText, "Slot not confirmed");
            } else if (!f.slotW && on(4)) {
                found = true;
                spot.modeTextColor = spot.qrgTextColor = C[12];
                spot.modeBgColor = spot.qrgBgColor = C[13];
                notify(alarmText("New slot: %1").arg(spot.dxcc), slotText, "Slot never worked");
            }
        }
    }
    spot.newOne = found;
    if (spotIsNew && !f.stnW)
        announce(spot, f);
}

void MyFunctions::sendNotif(const QString &text, const QString &title, const OneDxSpotClass &spot, const QString &)
{
    if (spot.stnWkdB4)
        return;
    const qint64 showStations = m_defaults.integerForKey(QStringLiteral("ShowStationsIdx"));
    const QChar last = spot.dxCall.isEmpty() ? QChar() : spot.dxCall.back();
    if ((showStations == 1 && last != u'.' && last != u';') || (showStations == 2 && last != u',' && last != u';')
        || (showStations == 3 && last != u'.' && last != u',' && last != u';'))
        return;
    std::shared_ptr<DesktopNotifier> notifier;
    {
        QMutexLocker g(&m_spot->lock);
        notifier = m_spot->notifier;
    }
    bool show = false;
    // The repeat list belongs to the spot queue.
    onStatisticQueue([&] {
        if (!m_spot->timerRunning)
            initNotRepeatTimer();
        auto &list = m_spot->notifiedSpotsArray;
        const QString call = spot.bareCall();
        if (list) {
            for (const auto &e : *list)
                if (e.band == spot.band && e.mode == spot.mode && e.call == call)
                    return;
            list->append({spot.band, spot.mode, call, spot.spotTimeStamp});
        }
        show = true;
    });
    if (show && notifier)
        notifier->notify(title, text);
}

} // namespace tvk::common
