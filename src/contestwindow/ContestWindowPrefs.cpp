/*
 * Reads the contest window's settings and colours and turns the chosen RTTY route into link calls.
 * Indices and short colour lists are given fallbacks while reading, so callers get a filled
 * record. Routing takes two steps: rttyRoutePlan decides from plain values without touching a
 * device, and applyRttyRoute carries the decision out on the links it is given, using the SDC
 * address from the settings record.
 */
#include "contestwindow/ContestWindowPrefs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>

#include "common/MyFunctions.h"
#include "contest/store/ContestSettings.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

QColor contestPrefsWithAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Reads eight keys in a row, first to first + 7: 201 covers "C_CwMemory_201" to "C_CwMemory_208".
// The result has eight entries, so a memory's place in the list is its key number minus first.
QStringList upperCasedMemories(const platform::UserDefaults &defaults, const QString &prefix, int first)
{
    QStringList out;
    for (int i = 0; i < 8; ++i)
        out.append(contestText(defaults, prefix + QString::number(first + i)).toUpper());
    return out;
}

// Colours read from a stored list; entries that could not be read are left out.
QList<QColor> readableContestColours(platform::UserDefaults &defaults, const QString &key)
{
    QList<QColor> out;
    for (const QColor &c : common::MyFunctions::colorArrayForKey(key, defaults))
        if (c.isValid())
            out.append(c);
    return out;
}

} // namespace

QColor contestThemeColour(Colour colour)
{
    switch (colour) {
    case Colour::Green: return QColor::fromRgbF(0.0f, 0.6f, 0.0f);
    case Colour::Red: return QColor::fromRgbF(1.0f, 0.0f, 0.0f);
    case Colour::Orange: return QColor::fromRgbF(1.0f, 0.5f, 0.0f);
    case Colour::Blue: return QColor(0, 122, 255);
    }
    // A Colour without a case above gives an invalid QColor, so test isValid() where such a value
    // can arrive.
    return QColor();
}

QColor contestPurple() { return QColor(175, 82, 222); }

QColor contestSecondaryLabelColour()
{
    // The palette needs a QGuiApplication. With a plain QCoreApplication, or no application object
    // at all, the cast gives null and black stands in.
    QColor text = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                      ? QGuiApplication::palette().color(QPalette::WindowText)
                      : QColor(Qt::black);
    return contestPrefsWithAlpha(text, 0.5);
}

double twilightHeightFor(qint64 twiLightIndex)
{
    switch (twiLightIndex) {
    case 2: return -18.0;
    case 1: return -12.0;
    // Covers civil twilight (0) and every index out of range.
    default: return -6.0;
    }
}

QString twilightName(qint64 twiLightIndex)
{
    // An index out of range has no name here although it has a height: 7 gives -6.0 above and an
    // empty text below. The context string is part of the key for finding translations, so
    // changing it loses them.
    switch (twiLightIndex) {
    case 0: return QCoreApplication::translate("C_WInMain_Controller", "(Civil)");
    case 1: return QCoreApplication::translate("C_WInMain_Controller", "(Nautical)");
    case 2: return QCoreApplication::translate("C_WInMain_Controller", "(Astronomical)");
    default: return QString();
    }
}

ContestWindowPrefs readContestWindowPrefs(const platform::UserDefaults &defaults)
{
    ContestWindowPrefs p;
    p.unitsIndex = defaults.integerForKey(QStringLiteral("UnitsIndex"));
    p.twiLightIndex = defaults.integerForKey(QStringLiteral("TwiLightsIndex"));
    // Derived from the index just read, so it has to come after it; the two then always describe
    // the same twilight, except that an unknown index takes the civil height.
    p.twiLightHeight = twilightHeightFor(p.twiLightIndex);
    p.cwMemories = upperCasedMemories(defaults, QStringLiteral("C_CwMemory_"), 201);
    p.rttyMemories = upperCasedMemories(defaults, QStringLiteral("C_RttyMemory_"), 301);
    p.exchangeStartKey = contestText(defaults, QStringLiteral("C_StartExchangeKey"));
    p.rttyExchangeStartKey = contestText(defaults, QStringLiteral("C_Rtty_StartExchangeKey"));
    const ContestNumberRules rules = readContestNumberRules(defaults);
    p.checkNullZuTee = rules.zeroToT;
    p.checkLeadNullZuTee = rules.leadZeroToT;
    p.checkEinsZuAh = rules.oneToA;
    p.checkNeunZuEn = rules.nineToN;
    p.checkrstNeunZuEn = rules.rstNineToN;
    p.autoCqInterval = contestAutoCqPause(defaults);
    p.rttyFontSize = int(contestInteger(defaults, QStringLiteral("C_RttyFontSize")));
    p.rttyInterfaceIdx = contestInteger(defaults, QStringLiteral("C_RttyInterface"));
    p.rttyRxInterfaceIdx = contestInteger(defaults, QStringLiteral("C_RttyRxInterface"));
    const ContestSdcLink sdc = contestSdcLink(defaults);
    p.sdcHost = sdc.host;
    p.sdcPort = sdc.port;
    p.switchPttForAudio = contestBool(defaults, QStringLiteral("SwitchPttForAudio"));
    return p;
}

ContestSpotColours builtInContestSpotColours()
{
    ContestSpotColours c;
    const QColor blue = contestThemeColour(Colour::Blue);
    const QColor green = contestThemeColour(Colour::Green);
    const QColor red = contestThemeColour(Colour::Red);
    const QColor secondary = contestSecondaryLabelColour();
    const QColor clear(Qt::transparent);
    c.multi = blue;
    c.newOne = green;
    c.dupe = contestPrefsWithAlpha(red, 0.9);
    c.noPoints = secondary;
    // Text and background alternate, so the text of pair n is at 2n: the dupe text is at index 4.
    // It is full red, while the band map's dupe colour above has an alpha of 0.9.
    c.spotColors = {blue, clear, green, clear, red, clear, secondary, clear};
    return c;
}

ContestSpotColours readContestSpotColours(platform::UserDefaults &defaults, const ContestSpotColours &current)
{
    // Starting from the current colours is what keeps the band map unchanged when system colours
    // are chosen or the stored list is too short. The spot pairs are replaced on each call and
    // never come from here.
    ContestSpotColours out = current;
    const bool system = defaults.boolForKey(QStringLiteral("C_UseSystemColors4Spots"));
    if (!system) {
        const QList<QColor> bandMap = readableContestColours(defaults, QStringLiteral("C_BandMapColorArray"));
        if (bandMap.size() >= 4) {
            out.multi = bandMap.at(0);
            out.newOne = bandMap.at(1);
            out.dupe = bandMap.at(2);
            out.noPoints = bandMap.at(3);
        }
    }
    const QList<QColor> spots = system ? QList<QColor>()
                                       : readableContestColours(defaults, QStringLiteral("C_Dx_SpotColorArray"));
    // The list has exactly eight entries either way, so pairs can be reached by index. A stored
    // list of 10 is cut to 8; one of 7 is dropped whole, not topped up.
    out.spotColors = spots.size() >= 8 ? spots.mid(0, 8) : builtInContestSpotColours().spotColors;
    return out;
}

RttyRoutePlan rttyRoutePlan(qint64 route, qint64 rxRoute, const QString &modeTitle)
{
    RttyRoutePlan plan;
    // The plan returned here has all its flags false, which applyRttyRoute takes as the order to
    // release the links.
    if (route <= 0 || route > 5 || !(modeTitle == QLatin1String("RTTY") || modeTitle == QLatin1String("PSK")))
        return plan;
    plan.applies = true;
    // The receiving route counts only for these two routes, and the switch below adds the sending
    // side. Route 3 with rxRoute 0 in "RTTY" sets both fldigiDelegate and microHamFsk; in "PSK" it
    // sets fldigiDelegate alone. An rxRoute other than 0 or 1 adds no source of received text.
    if (route == 3 || route == 4) {
        // The FSK routes key through the keyer or the microHAM device; the
        // text comes from the radio's decoder or, receive only, from fldigi.
        if (rxRoute == 1)
            plan.observe = {QStringLiteral("RttyFrom7610"), QStringLiteral("SentTextFromTrx")};
        else if (rxRoute == 0)
            plan.fldigiDelegate = true;
    }
    switch (route) {
    case 1: plan.fldigiDelegate = true; break;
    case 2:
        plan.postStartRtty = true;
        plan.observe = {QStringLiteral("CwFromTrx"), QStringLiteral("SentTextFromTrx")};
        break;
    case 3: plan.microHamFsk = modeTitle == QLatin1String("RTTY"); break;
    case 5: plan.sdcLink = true; break;
    // Route 4 ends here: it has nothing to add to the receiving side set above.
    default: break;
    }
    return plan;
}

void applyRttyRoute(const RttyRoutePlan &plan, const ContestWindowPrefs &prefs, RttyRouteLinks &links)
{
    // This comes before the look at the plan, so a link from an earlier route or to an earlier
    // address is dropped whichever plan follows.
    links.disconnectSdc();
    if (!plan.applies) {
        links.setFldigiContestDelegate(false);
        links.setMicroHamFsk(false);
        return;
    }
    // The link is asked only when the plan wants it. A refusal is logged and the plan's other
    // links are still taken.
    if (plan.fldigiDelegate && !links.setFldigiContestDelegate(true))
        qWarning("myFldigi not available");
    if (plan.microHamFsk)
        links.setMicroHamFsk(true);
    if (plan.sdcLink)
        links.connectSdc(prefs.sdcHost, prefs.sdcPort);
}

} // namespace tvk::contest
