/*
 * Builds one static table describing the contest settings and answers reads against it. The
 * generic readers take the raw value from UserDefaults, look up the key's row through a hash index
 * and replace an unusable integer or text with the row's fallback. The typed readers sit on top of
 * these and gather related keys into small structs, so a key they spell must match the table
 * exactly or its fallback is lost. The CW helpers turn numbers and reports into the text to send.
 * Score-board passwords have no row: they go through the credential store, with the settings and
 * session memory behind it.
 */
#include "contest/store/ContestSettings.h"

#include <QHash>

#include "common/Base64Text.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

namespace tvk::contest {

namespace {

using CsType = ContestSettingType;
using CsWrite = ContestSettingWrite;

// Sets no fallback, because contestBool never consults the row and returns the store's answer as
// it is.
ContestSettingSpec csFlag(const char *key, CsWrite written, const char *control)
{
    ContestSettingSpec s;
    s.key = QLatin1String(key);
    s.type = CsType::Boolean;
    s.written = written;
    s.control = QLatin1String(control);
    return s;
}

// With the default empty fallback, contestText hands an empty value back as an empty text.
ContestSettingSpec csText(const QString &key, CsWrite written, const char *control, const QString &fallback = {})
{
    ContestSettingSpec s;
    s.key = key;
    s.type = CsType::Text;
    s.written = written;
    s.control = QLatin1String(control);
    s.textFallback = fallback;
    return s;
}

// A text row whose isHost mark makes contestText trim the value and check its length before it
// decides on the fallback.
ContestSettingSpec csHost(const char *key, const char *control, const char *fallback)
{
    ContestSettingSpec s = csText(QLatin1String(key), CsWrite::EndOfEditing, control, QLatin1String(fallback));
    s.isHost = true;
    return s;
}

// Both bounds are inclusive. A value outside them is replaced by the fallback, not clamped: with
// the font size row's 7, 20 and 12, a stored 30 reads as 12, not 20. The fallback itself is not
// checked, so it has to lie within the bounds.
ContestSettingSpec csInteger(const char *key, CsWrite written, const char *control, qint64 minimum, qint64 maximum,
                             qint64 fallback)
{
    ContestSettingSpec s;
    s.key = QLatin1String(key);
    s.type = CsType::Integer;
    s.written = written;
    s.control = QLatin1String(control);
    s.minimum = minimum;
    s.maximum = maximum;
    s.fallback = fallback;
    return s;
}

// The upper bound of 65535 is what lets contestPortOf narrow the value to 16 bits without loss.
ContestSettingSpec csPort(const char *key, const char *control, qint64 lowest, qint64 fallback)
{
    return csInteger(key, CsWrite::EndOfEditing, control, lowest, 65535, fallback);
}

ContestSettingSpec csDouble(const QString &key, CsWrite written, const char *control)
{
    ContestSettingSpec s;
    s.key = key;
    s.type = CsType::Double;
    s.written = written;
    s.control = QLatin1String(control);
    return s;
}

// Appends one text row per number with both ends included, so 201 to 208 gives eight rows. They
// share one control name and one fallback.
void csFamily(QList<ContestSettingSpec> &out, const char *prefix, int first, int last, CsWrite written,
              const char *control, const QString &fallback = {})
{
    for (int n = first; n <= last; ++n)
        out.append(csText(QLatin1String(prefix) + QString::number(n), written, control, fallback));
}

// The credential service name of the score-board items.
const QString kContestScoreBoardService = QStringLiteral("ContestScoreBoard");

// Stands for "no upper bound" in an integer row; the lower bound still applies.
constexpr qint64 kCsAny = std::numeric_limits<qint64>::max();

// Runs once, from contestSettingTable. Each key should appear in one row only, because the index
// keeps the last row of a repeated key. The order of the rows has no effect on a lookup.
QList<ContestSettingSpec> buildContestSettingTable()
{
    QList<ContestSettingSpec> t;
    // exchange, number rules, dupe checking
    t << csText(QStringLiteral("C_StartExchangeKey"), CsWrite::EndOfEditing, "CW exchange-key field")
      << csText(QStringLiteral("C_Rtty_StartExchangeKey"), CsWrite::EndOfEditing, "RTTY exchange-key field");
    for (const char *key : {"C_Cut_Zero", "C_Lead_0toT", "C_0toT", "C_1toA", "C_9toN", "C_Rst9toN"})
        t << csFlag(key, CsWrite::AtOnce, "check box");
    // 0 whole log, 1 since the reset date, 2 the last minutes, larger: no dupes.
    t << csInteger("C_DupeCheckMode", CsWrite::AtOnce, "dupe-mode pop-up", 0, kCsAny, 0)
      << csDouble(QStringLiteral("C_DupeResetDate"), CsWrite::AtOnce, "dupe date picker")
      << csInteger("C_GeneralDupeMinutes", CsWrite::EndOfEditing, "dupe minutes field", 0, kCsAny, 0)
      << csFlag("UseCheatDb", CsWrite::AtOnce, "call-history check box");
    // keyer memories and auto-CQ
    csFamily(t, "C_CwMemory_", 201, 208, CsWrite::EndOfEditing, "CW memory field");
    csFamily(t, "C_RttyMemory_", 301, 308, CsWrite::EndOfEditing, "RTTY memory field");
    // The unit is tenths of a second, so the fallback of 20 means 2.0 seconds. The minimum of 1
    // makes a stored 0 read as 20, which keeps the pause from becoming zero.
    t << csInteger("C_AutoCqIdx", CsWrite::AtOnce, "auto-CQ stepper", 1, kCsAny, 20)
      << csInteger("C_AutoCqPhoneIdx", CsWrite::AtOnce, "voice auto-CQ stepper", 1, kCsAny, 20);
    // RTTY
    t << csInteger("C_RttyInterface", CsWrite::AtOnce, "RTTY interface pop-up", 0, 5, 0)
      << csInteger("C_RttyRxInterface", CsWrite::AtOnce, "RTTY receive pop-up", 0, 1, 0)
      << csInteger("C_RttyFontSize", CsWrite::AtOnce, "RTTY font pop-up", 7, 20, 12)
      << csHost("C_RttySdcHost", "decoder host field", "localhost")
      << csPort("C_RttySdcPort", "decoder port field", 1024, 40100);
    // voice keyer and sound cards
    csFamily(t, "C_AudioMemory_", 1, 8, CsWrite::AtSave, "voice-memory pop-up", kContestNoRecording);
    t << csFlag("C_UseTrxVoicePlayer", CsWrite::AtOnce, "radio voice-player check box")
      << csFlag("SwitchPttForAudio", CsWrite::AtSave, "PTT check box")
      << csText(QStringLiteral("C_AudioSoundcardForRadio"), CsWrite::AtSave, "radio sound-card pop-up")
      << csText(QStringLiteral("C_AudioSoundcardForTest"), CsWrite::AtSave, "test sound-card pop-up");
    for (int c = 0; c < 3; ++c)
        t << csDouble(QStringLiteral("C_AudioOutLevel_%1").arg(c), CsWrite::AtSave, "radio volume slider");
    // QTC texts
    csFamily(t, "C_QTC_CW_In_Button_", 1, 5, CsWrite::AtSave, "QTC button title");
    csFamily(t, "C_QTC_CW_In_Macro_", 1, 7, CsWrite::AtSave, "QTC macro");
    csFamily(t, "C_QTC_CW_Out_Button_", 1, 5, CsWrite::AtSave, "QTC button title");
    csFamily(t, "C_QTC_CW_Out_Macro_", 1, 6, CsWrite::AtSave, "QTC macro");
    csFamily(t, "C_QTC_Phone_In_Button_", 1, 5, CsWrite::AtSave, "QTC button title");
    csFamily(t, "C_Audio_Qtc_In_", 1, 7, CsWrite::AtSave, "QTC recording pop-up", kContestNoRecording);
    csFamily(t, "C_QTC_RTTY_In_Button_", 1, 5, CsWrite::AtSave, "QTC button title");
    csFamily(t, "C_QTC_RTTY_In_Macro_", 1, 7, CsWrite::AtSave, "QTC macro");
    csFamily(t, "C_QTC_RTTY_Out_Button_", 1, 5, CsWrite::AtSave, "QTC button title");
    csFamily(t, "C_QTC_RTTY_Out_Macro_", 1, 6, CsWrite::AtSave, "QTC macro");
    // spot colours
    t << csFlag("C_UseSystemColors4Spots", CsWrite::AtSave, "system-colours check box");
    // Filled in by hand as no helper makes this type. The typed readers apply no fallback to a
    // ColourList row; contestText and contestInteger return the stored value untouched.
    for (const char *key : {"C_BandMapColorArray", "C_Dx_SpotColorArray"}) {
        ContestSettingSpec s;
        s.key = QLatin1String(key);
        s.type = CsType::ColourList;
        s.written = CsWrite::AtSave;
        s.control = QStringLiteral("colour wells");
        t << s;
    }
    // N1MM-style broadcasts and the listener for other instances
    for (const char *name : {"N1mmInfo", "N1mmRadio", "N1mmSpot", "N1mmContact", "N1mmScore"}) {
        // These names must equal the ones contestBroadcastName returns, since
        // contestBroadcastTarget rebuilds the same keys from them.
        const QByteArray n(name);
        // The flag key starts with "C_Udb" but the host and port keys with "C_Udp"; the reader
        // spells them the same way, and stored settings depend on it. The temporary byte arrays
        // live until the end of the whole statement, and the helpers copy the key into a QString
        // before that.
        t << csFlag(("C_Udb" + n + "Enable").constData(), CsWrite::AtOnce, "broadcast check box")
          << csHost(("C_Udp" + n + "Host").constData(), "broadcast host field", "255.255.255.255")
          << csPort(("C_Udp" + n + "Port").constData(), "broadcast port field", 1, 12070);
    }
    t << csFlag("C_UdbN1mmTavrikEnable", CsWrite::AtOnce, "listener check box");
    // WSJT-X in a contest
    for (const char *key : {"C_UdbWsjtSaveQs", "C_UdbWsjtCallCheck", "C_UdbWsjtColorCall", "C_UdbWsjtFillDx"})
        t << csFlag(key, CsWrite::AtOnce, "WSJT-X check box");
    // skimmer of the outside RTTY decoder
    t << csFlag("C_SkimmerUse", CsWrite::AtOnce, "skimmer check box")
      << csHost("C_SkimmerHost", "skimmer host field", "127.0.0.1")
      << csPort("C_SkimmerPort", "skimmer port field", 1, 12166)
      << csInteger("C_SkimmerSkimmer", CsWrite::AtOnce, "skimmer channel pop-up", 0, kCsAny, 0);
    // score boards: everything at Save; the passwords are credential items
    for (const char *suffix : {"", "_2"}) {
        t << csFlag((QByteArray("SB_Enable") + suffix).constData(), CsWrite::AtSave, "score-board check box");
        for (const char *key : {"SB_Callsign", "SB_Operator", "SB_Mode", "SB_Band", "SB_Power", "SB_Trx",
                                "SB_Overlay", "SB_Assisted", "SB_Time", "SB_Station", "SB_Club"})
            t << csText(QLatin1String(key) + QLatin1String(suffix), CsWrite::AtSave, "score-board field");
    }
    for (const char *key : {"SB_Dxcc", "SB_Cq", "SB_Itu", "SB_State", "SB_Section", "SB_Locator", "SB_Operators"})
        t << csText(QLatin1String(key), CsWrite::AtSave, "score-board field");
    t << csFlag("SB_CabrilloUpload_2", CsWrite::AtSave, "Cabrillo-upload check box");
    return t;
}

// Maps a key to its position in the table. It is built on first use and stays valid because the
// table is constant from then on. A row added to the table is picked up here without further work.
const QHash<QString, qsizetype> &contestSettingIndex()
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        const auto &table = contestSettingTable();
        for (qsizetype i = 0; i < table.size(); ++i)
            out.insert(table.at(i).key, i);
        return out;
    }();
    return index;
}

// The cast is lossless only for keys with a port row, whose range ends at 65535. For a key without
// a row the raw value would be cut to 16 bits, so 70000 would come out as 4464.
quint16 contestPortOf(const platform::UserDefaults &d, const QString &key)
{
    return quint16(contestInteger(d, key));
}

} // namespace

// The table is built on the first call and lives until the program ends, so references and
// pointers into it can be kept.
const QList<ContestSettingSpec> &contestSettingTable()
{
    static const QList<ContestSettingSpec> table = buildContestSettingTable();
    return table;
}

// The pointer leads into the static table: the caller does not own it and must test it for null
// before use.
const ContestSettingSpec *contestSetting(const QString &key)
{
    const auto &index = contestSettingIndex();
    const auto it = index.constFind(key);
    return it == index.constEnd() ? nullptr : &contestSettingTable().at(*it);
}

bool contestBool(const platform::UserDefaults &d, const QString &key) { return d.boolForKey(key); }

// The fallback applies only when the key has an Integer row. The decoder port, for example,
// accepts 1024 to 65535: a stored 80 or 70000 both read as 40100, while 5000 is returned as it is.
// Any other key gives the store's number unchecked.
qint64 contestInteger(const platform::UserDefaults &d, const QString &key)
{
    const qint64 v = d.integerForKey(key);
    const ContestSettingSpec *s = contestSetting(key);
    if (!s || s->type != ContestSettingType::Integer)
        return v;
    return v < s->minimum || v > s->maximum ? s->fallback : v;
}

// No range is checked here, so callers get whatever number the store returns.
double contestDouble(const platform::UserDefaults &d, const QString &key) { return d.doubleForKey(key); }

// The order matters for hosts: the text is trimmed first, then measured, and one that is still too
// long is emptied so that the fallback test below catches it. "  localhost " therefore reads as
// "localhost", and 300 characters read as the row's fallback. Other texts are not trimmed, so one
// made of spaces alone is returned as stored.
QString contestText(const platform::UserDefaults &d, const QString &key)
{
    QString v = d.stringForKey(key);
    const ContestSettingSpec *s = contestSetting(key);
    if (!s || s->type != ContestSettingType::Text)
        return v;
    if (s->isHost) {
        v = v.trimmed();
        if (v.size() > kContestHostMaxLength)
            v.clear();
    }
    if (v.isEmpty() && !s->textFallback.isEmpty())
        return s->textFallback;
    // A null string becomes an empty, non-null one, so callers never see a null text from a Text
    // row.
    return v.isNull() ? QLatin1String("") : v;
}

// A stored 25 gives 2.5 seconds. The table's minimum of 1 makes 0.1 the shortest pause.
double contestAutoCqPause(const platform::UserDefaults &d)
{
    return double(contestInteger(d, QStringLiteral("C_AutoCqIdx"))) / 10.0;
}

double contestAutoCqPhonePause(const platform::UserDefaults &d)
{
    return double(contestInteger(d, QStringLiteral("C_AutoCqPhoneIdx"))) / 10.0;
}

ContestNumberRules readContestNumberRules(const platform::UserDefaults &d)
{
    ContestNumberRules r;
    r.cutZero = contestBool(d, QStringLiteral("C_Cut_Zero"));
    r.leadZeroToT = contestBool(d, QStringLiteral("C_Lead_0toT"));
    // Depends on leadZeroToT being read just above: with both settings on, this one is reported as
    // off.
    r.zeroToT = !r.leadZeroToT && contestBool(d, QStringLiteral("C_0toT"));
    r.oneToA = contestBool(d, QStringLiteral("C_1toA"));
    r.nineToN = contestBool(d, QStringLiteral("C_9toN"));
    r.rstNineToN = contestBool(d, QStringLiteral("C_Rst9toN"));
    return r;
}

// Examples: "007" becomes "7", "000" becomes "0", and "0" or "70" stay as they are. Only the
// leading characters are looked at, so the rest need not be digits.
QString contestCutZero(const QString &text)
{
    if (text.size() < 2 || !text.startsWith(QLatin1Char('0')))
        return text;
    qsizetype zeros = 0;
    while (zeros < text.size() && text.at(zeros) == QLatin1Char('0'))
        ++zeros;
    // A number of zeros only keeps one: the exchange is never sent empty.
    return zeros == text.size() ? QStringLiteral("0") : text.mid(zeros);
}

// Cutting must come first, because zeros already turned into "T" would no longer be found. With
// cutZero off, leadZeroToT and nineToN turn "0009" into "TT0N": at most two leading zeros change.
// With cutZero on, the leading-zero rule can only meet a single "0", left from a number of zeros.
// Under zeroToT and oneToA, "100" becomes "ATT".
QString contestCwNumber(const QString &number, const ContestNumberRules &rules)
{
    QString out = rules.cutZero ? contestCutZero(number) : number;
    if (rules.leadZeroToT) {
        if (out.startsWith(QLatin1Char('0'))) {
            out[0] = QLatin1Char('T');
            if (out.size() > 1 && out.at(1) == QLatin1Char('0'))
                out[1] = QLatin1Char('T');
        }
    } else if (rules.zeroToT) {
        out.replace(QLatin1Char('0'), QLatin1Char('T'));
    }
    if (rules.oneToA)
        out.replace(QLatin1Char('1'), QLatin1Char('A'));
    if (rules.nineToN)
        out.replace(QLatin1Char('9'), QLatin1Char('N'));
    return out;
}

// Reports follow rstNineToN alone; the nineToN rule for numbers has no effect here, nor does this
// one on contestCwNumber.
QString contestCwReport(const QString &report, const ContestNumberRules &rules)
{
    QString out = report;
    if (rules.rstNineToN)
        out.replace(QLatin1Char('9'), QLatin1Char('N'));
    return out;
}

// The result is the middle part of the setting keys, so changing a name would detach the stored
// values. A value outside the enumeration gives a null string.
QString contestBroadcastName(ContestBroadcast kind)
{
    switch (kind) {
    case ContestBroadcast::Info: return QStringLiteral("N1mmInfo");
    case ContestBroadcast::Radio: return QStringLiteral("N1mmRadio");
    case ContestBroadcast::Spot: return QStringLiteral("N1mmSpot");
    case ContestBroadcast::Contact: return QStringLiteral("N1mmContact");
    case ContestBroadcast::Score: return QStringLiteral("N1mmScore");
    }
    return QString();
}

// For Spot the keys are "C_UdbN1mmSpotEnable", "C_UdpN1mmSpotHost" and "C_UdpN1mmSpotPort". Host
// and port are filled in even when the broadcast is off, so the caller has to look at enabled.
ContestBroadcastTarget contestBroadcastTarget(const platform::UserDefaults &d, ContestBroadcast kind)
{
    const QString n = contestBroadcastName(kind);
    ContestBroadcastTarget t;
    t.enabled = contestBool(d, QStringLiteral("C_Udb%1Enable").arg(n));
    t.host = contestText(d, QStringLiteral("C_Udp%1Host").arg(n));
    t.port = contestPortOf(d, QStringLiteral("C_Udp%1Port").arg(n));
    return t;
}

ContestSkimmerLink contestSkimmerLink(const platform::UserDefaults &d)
{
    ContestSkimmerLink s;
    s.use = contestBool(d, QStringLiteral("C_SkimmerUse"));
    s.host = contestText(d, QStringLiteral("C_SkimmerHost"));
    s.port = contestPortOf(d, QStringLiteral("C_SkimmerPort"));
    s.channel = contestInteger(d, QStringLiteral("C_SkimmerSkimmer"));
    return s;
}

ContestSdcLink contestSdcLink(const platform::UserDefaults &d)
{
    // The values are matched to the struct by position, so host must stay declared before port.
    return {contestText(d, QStringLiteral("C_RttySdcHost")), contestPortOf(d, QStringLiteral("C_RttySdcPort"))};
}

// These three builders do not check the number. One outside the family gives a key without a row:
// contestAudioMemoryKey(9), for instance, would read without the "NIL" fallback.
QString contestCwMemoryKey(int tag) { return QStringLiteral("C_CwMemory_") + QString::number(tag); }
QString contestRttyMemoryKey(int tag) { return QStringLiteral("C_RttyMemory_") + QString::number(tag); }
QString contestAudioMemoryKey(int n) { return QStringLiteral("C_AudioMemory_") + QString::number(n); }

// Any board number other than 2 selects the key of board 1.
QString contestScoreBoardPasswordKey(int board)
{
    return board == 2 ? QStringLiteral("SB_Password_2") : QStringLiteral("SB_Password");
}

std::optional<QString> readContestScoreBoardPassword(const platform::UserDefaults &d, int board)
{
    const QString key = contestScoreBoardPasswordKey(board);
    QString error;
    if (auto secret = platform::CredentialStore::shared().readPassword(kContestScoreBoardService, key, &error))
        return secret;
    // A failure of the credential store is logged but does not end the search; a missing item
    // without an error text passes silently.
    if (!error.isEmpty())
        qWarning("Credential store: %s", qPrintable(error));
    const QString legacy = d.stringForKey(key);
    if (legacy.isEmpty())
        // Typed this run where no credential service took it.
        return platform::sessionSecret(kContestScoreBoardService, key);
    return common::utf8TextFromBase64Text(legacy);
}

// The result is true only when the credential store took the password. On both refusals the
// session copy is kept and the settings are left alone. The error pointer may be null.
bool saveContestScoreBoardPassword(platform::UserDefaults &d, int board, const QString &password, QString *error)
{
    auto &store = platform::CredentialStore::shared();
    const QString key = contestScoreBoardPasswordKey(board);
    // Refused: never into the settings; kept in memory, this run's uploads still have it.
    if (!store.isAvailable()) {
        if (error)
            *error = QStringLiteral("no credential service");
        platform::keepSessionSecret(kContestScoreBoardService, key, password);
        return false;
    }
    if (!store.savePassword(kContestScoreBoardService, key, password, error)) {
        platform::keepSessionSecret(kContestScoreBoardService, key, password);
        return false;
    }
    // A copy left by an earlier refused save is brought up to date, as it would otherwise still
    // hold the older password. Where there is none, none is created.
    if (platform::sessionSecret(kContestScoreBoardService, key))
        platform::keepSessionSecret(kContestScoreBoardService, key, password);
    // Only once the credential store holds it: the old value is the only copy until then.
    if (d.hasStoredValue(key))
        d.removeObject(key);
    return true;
}

} // namespace tvk::contest
