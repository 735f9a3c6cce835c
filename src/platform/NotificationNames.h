/*
 * Gives the notification names as shared constants, so that poster and observer refer to the same
 * text and a mistyped identifier fails to compile. The notification center compares whole strings,
 * with case, so a name reaches its observers only when both sides spell it alike. Each constant's
 * text equals its identifier, and the two should be changed together. Being inline, each is one
 * object for the whole program, however many sources include the header.
 */
#pragma once
// Every notification name the program posts or observes, spelled exactly as
// the other parts of the program and other installations expect.
#include <QString>

namespace tvk::notif {

// Radio state, broadcast by drivers and full-control windows
inline const QString TrxIsAvailableNotif = QStringLiteral("TrxIsAvailableNotif");
// The _2 form is a name of its own. Posting the plain name does not reach its observers, so
// whoever wants both must register twice.
inline const QString TrxIsAvailableNotif_2 = QStringLiteral("TrxIsAvailableNotif_2");
// The number stands inside the name here, so these two can't be formed by adding _2 to a common
// stem as with the pair above.
inline const QString Trx1PttIsOn = QStringLiteral("Trx1PttIsOn");
inline const QString Trx2PttIsOn = QStringLiteral("Trx2PttIsOn");
inline const QString NewFrequencyFromTrx = QStringLiteral("NewFrequencyFromTrx");
inline const QString NewFrequencyFromTrx_2 = QStringLiteral("NewFrequencyFromTrx_2");
inline const QString NewModeFromTrx = QStringLiteral("NewModeFromTrx");
inline const QString NewModeFromTrx_2 = QStringLiteral("NewModeFromTrx_2");
// Starts with the text of NewModeFromTrx but is unrelated to it in delivery, since prefixes are
// not matched. A poster that wants both groups of observers must post both names.
inline const QString NewModeFromTrxForFldigi = QStringLiteral("NewModeFromTrxForFldigi");
inline const QString NewModeFromTrxForFldigi_2 = QStringLiteral("NewModeFromTrxForFldigi_2");
// In this pair the first name is numbered too; there is no plain SplitForTrx to post or observe.
inline const QString SplitForTrx_1 = QStringLiteral("SplitForTrx_1");
inline const QString SplitForTrx_2 = QStringLiteral("SplitForTrx_2");
// Has the _1 ending but no _2 partner in this list.
inline const QString NewVFO_B_FromTrx_1 = QStringLiteral("NewVFO_B_FromTrx_1");
inline const QString NewSatRxFrequencyFromTrx = QStringLiteral("NewSatRxFrequencyFromTrx");
inline const QString NewSatRxFrequencyFromTrx_2 = QStringLiteral("NewSatRxFrequencyFromTrx_2");
inline const QString CwFromTrx = QStringLiteral("CwFromTrx");
inline const QString RttyFrom7610 = QStringLiteral("RttyFrom7610");
inline const QString SentTextFromTrx = QStringLiteral("SentTextFromTrx");

// Frequencies for the microHAM device's display
inline const QString DK_OP_QRG = QStringLiteral("DK_OP_QRG");
inline const QString DK_RX_QRG = QStringLiteral("DK_RX_QRG");
inline const QString DK_TX_QRG = QStringLiteral("DK_TX_QRG");
inline const QString DK_VFO_A_QRG = QStringLiteral("DK_VFO_A_QRG");
inline const QString DK_VFO_B_QRG = QStringLiteral("DK_VFO_B_QRG");
// "Sub" is in mixed case, unlike the capitals of the other names in this group, and the comparison
// tells them apart.
inline const QString DK_Sub_QRG = QStringLiteral("DK_Sub_QRG");

// Requests to the radios
inline const QString SetTrx = QStringLiteral("SetTrx");
inline const QString SwitchPtt = QStringLiteral("SwitchPtt");
inline const QString ActiveTrxIsNow = QStringLiteral("ActiveTrxIsNow");
// With post(), the matching handlers have run by the time the call returns, on the caller's
// thread. With postOnMain() from another thread the call may return before they have run, so a
// sender that depends on the effect must not assume it.
inline const QString AbortAllTransmissions = QStringLiteral("AbortAllTransmissions");
inline const QString SwitchForVoiceKeyer = QStringLiteral("SwitchForVoiceKeyer");
inline const QString NewRttyTextToSend = QStringLiteral("NewRttyTextToSend");

// Full-control windows
inline const QString ShowWinIC705 = QStringLiteral("ShowWinIC705");
// Each window has its own name, so a further one needs a new constant as well as an observer
// registered for it.
inline const QString ShowWinIC7300 = QStringLiteral("ShowWinIC7300");
inline const QString ShowWinIC7610 = QStringLiteral("ShowWinIC7610");
inline const QString ShowWinIC9700 = QStringLiteral("ShowWinIC9700");
inline const QString ShowWinK3 = QStringLiteral("ShowWinK3");
inline const QString ShowWinK4 = QStringLiteral("ShowWinK4");
inline const QString ShowWinP3 = QStringLiteral("ShowWinP3");

// microHAM device and CW keyer
inline const QString MicroHamIsLivingNow = QStringLiteral("MicroHamIsLivingNow");
inline const QString MicroHamPrefsHasChanged = QStringLiteral("MicroHamPrefsHasChanged");
inline const QString MicroHamPortHasChanged = QStringLiteral("MicroHamPortHasChanged");
// This group writes the device as MicroHam, microHAM and microHam. Each spelling is part of its
// text; making them uniform would cut off anyone still using the old text.
inline const QString microHAMrestarted = QStringLiteral("microHAMrestarted");
inline const QString microHamHasDisconnected = QStringLiteral("microHamHasDisconnected");
inline const QString CW_Interface_isAlive = QStringLiteral("CW_Interface_isAlive");

// Settings changed
inline const QString TrxHasChanged = QStringLiteral("TrxHasChanged");
// Separate from TrxHasChanged: a change that concerns both has to be posted under both names.
inline const QString TrxHasChanged_2 = QStringLiteral("TrxHasChanged_2");
inline const QString TrxAuxDataHasChanged = QStringLiteral("TrxAuxDataHasChanged");
inline const QString TrxAuxDataHasChanged_2 = QStringLiteral("TrxAuxDataHasChanged_2");
inline const QString CwHasChanged = QStringLiteral("CwHasChanged");
// The digit follows "Cw" here. Adding _2 to CwHasChanged would give a text that is not in this
// list, and posting it would raise no error.
inline const QString Cw2HasChanged = QStringLiteral("Cw2HasChanged");
inline const QString FldigiHasChanged = QStringLiteral("FldigiHasChanged");
inline const QString UdpHasChanged = QStringLiteral("UdpHasChanged");
// The station's network access or name changed: every station server and listener restarts.
inline const QString StationNetworkChanged = QStringLiteral("StationNetworkChanged");
// The settings names end in HasChanged, HaveChanged or just Changed. Use the constant and don't
// build the text from a pattern.
inline const QString MinorPrefsHaveChanged = QStringLiteral("MinorPrefsHaveChanged");
inline const QString TablePrefsHaveChanged = QStringLiteral("TablePrefsHaveChanged");
inline const QString QRGsInPrefsHaveChanged = QStringLiteral("QRGsInPrefsHaveChanged");
inline const QString SatellitesHaveChanged = QStringLiteral("SatellitesHaveChanged");
inline const QString DxColorsChanged = QStringLiteral("DxColorsChanged");
inline const QString DxccBoxColorsChanged = QStringLiteral("DxccBoxColorsChanged");
inline const QString DxVoiceChanged = QStringLiteral("DxVoiceChanged");
inline const QString DxPrefsForTerminalChanged = QStringLiteral("DxPrefsForTerminalChanged");
inline const QString DxClusterForMyFucsChanged = QStringLiteral("DxClusterForMyFucsChanged");
inline const QString ClublogPrefsChanged = QStringLiteral("ClublogPrefsChanged");
// Begins with a small letter, unlike DxccBoxColorsChanged above, and must keep it to match.
inline const QString dxccPrefsChanged = QStringLiteral("dxccPrefsChanged");

// Logbook
inline const QString LogDataChanged = QStringLiteral("LogDataChanged");
inline const QString NewLogfileIsInUse = QStringLiteral("NewLogfileIsInUse");
inline const QString TcpInfoQsosLogged = QStringLiteral("TcpInfoQsosLogged");
// Singular, where the names before and after it have "Qsos"; the difference is part of the text.
inline const QString TcpInfoQsoChanged = QStringLiteral("TcpInfoQsoChanged");
inline const QString TcpInfoQsosDeleted = QStringLiteral("TcpInfoQsosDeleted");
inline const QString NewQsoWasLogged = QStringLiteral("NewQsoWasLogged");
inline const QString QsoWasDeleted = QStringLiteral("QsoWasDeleted");
inline const QString LogWinMainChanged = QStringLiteral("LogWinMainChanged");

// Logging window
inline const QString SetLogWithSpot = QStringLiteral("SetLogWithSpot");
inline const QString SetLogWithQso = QStringLiteral("SetLogWithQso");
inline const QString SetLogWithQso_2 = QStringLiteral("SetLogWithQso_2");
inline const QString ActiveQSOhasChanged = QStringLiteral("ActiveQSOhasChanged");
inline const QString ActiveDxccHasChanged = QStringLiteral("ActiveDxccHasChanged");
inline const QString NewDxLocationSet = QStringLiteral("NewDxLocationSet");
inline const QString ShowQso = QStringLiteral("ShowQso");
inline const QString ShowTimeSlot = QStringLiteral("ShowTimeSlot");

// QSL services and downloaded data
inline const QString downloadableDataChanged = QStringLiteral("downloadableDataChanged");
// "Qsldate" has a small d, here and in the next name.
inline const QString NewLotwLastQsldate = QStringLiteral("NewLotwLastQsldate");
inline const QString NewEqslLastQsldate = QStringLiteral("NewEqslLastQsldate");

// DX cluster and spots
inline const QString NewDxSpot = QStringLiteral("NewDxSpot");
inline const QString NewDxAnn = QStringLiteral("NewDxAnn");
inline const QString NewDxWWV = QStringLiteral("NewDxWWV");
inline const QString RemoveSpotFromMap = QStringLiteral("RemoveSpotFromMap");
inline const QString ClusterCfmModeHasChanged = QStringLiteral("ClusterCfmModeHasChanged");
inline const QString SendTextToCurrentCluster = QStringLiteral("SendTextToCurrentCluster");
inline const QString WinAnnCallClosedWithIdx = QStringLiteral("WinAnnCallClosedWithIdx");
inline const QString SetWsjtWithSpot = QStringLiteral("SetWsjtWithSpot");

// Contest
inline const QString NewContestSelected = QStringLiteral("NewContestSelected");
// A logbook or contest log was not opened (object: [path, why]); posted on the main thread.
inline const QString LogFileRefused = QStringLiteral("LogFileRefused");
inline const QString SetContestLogWithSpot = QStringLiteral("SetContestLogWithSpot");
inline const QString SaveContestQsoFromNet = QStringLiteral("SaveContestQsoFromNet");
// The C_ prefix makes this a different notification from NewQsoWasLogged in the logbook group, and
// an observer of one does not hear the other. The same holds for C_NewDxSpot and
// C_NewDxLocationSet and their unprefixed namesakes.
inline const QString C_NewQsoWasLogged = QStringLiteral("C_NewQsoWasLogged");
inline const QString C_NewDxSpot = QStringLiteral("C_NewDxSpot");
// Has no unprefixed namesake, and observers of C_NewDxSpot are not told of it.
inline const QString C_NewDxSpot_Logged = QStringLiteral("C_NewDxSpot_Logged");
inline const QString C_NewDxLocationSet = QStringLiteral("C_NewDxLocationSet");
inline const QString StatCountFinished = QStringLiteral("StatCountFinished");
// The three Multi names are independent; nothing in the delivery waits for all of them, so an
// observer that needs the set must keep track itself.
inline const QString Multi1CountFinished = QStringLiteral("Multi1CountFinished");
inline const QString Multi2CountFinished = QStringLiteral("Multi2CountFinished");
inline const QString Multi3CountFinished = QStringLiteral("Multi3CountFinished");
// A module's re-rating after a change failed (rolled back): object a
// QVariantList of the module's address (quintptr) and the C_QsoList whose
// groups must be counted again.
inline const QString C_ReratingFailed = QStringLiteral("C_ReratingFailed");

// Statistics charts (the numbers do not follow the chart order)
inline const QString ChartUpdatetNotif_1 = QStringLiteral("ChartUpdatetNotif_1");
// "Updatet" is the spelling the text is matched by. The eight names run from _1 to _8 with no
// plain form, and each needs its own registration.
inline const QString ChartUpdatetNotif_2 = QStringLiteral("ChartUpdatetNotif_2");
inline const QString ChartUpdatetNotif_3 = QStringLiteral("ChartUpdatetNotif_3");
inline const QString ChartUpdatetNotif_4 = QStringLiteral("ChartUpdatetNotif_4");
inline const QString ChartUpdatetNotif_5 = QStringLiteral("ChartUpdatetNotif_5");
inline const QString ChartUpdatetNotif_6 = QStringLiteral("ChartUpdatetNotif_6");
inline const QString ChartUpdatetNotif_7 = QStringLiteral("ChartUpdatetNotif_7");
inline const QString ChartUpdatetNotif_8 = QStringLiteral("ChartUpdatetNotif_8");

// Weather
inline const QString NetatmoAuthReceived = QStringLiteral("NetatmoAuthReceived");
inline const QString NewNetatmoWeather = QStringLiteral("NewNetatmoWeather");

// Windows and network status lines
inline const QString WindowClosed = QStringLiteral("WindowClosed");
// Delivery stays on the poster's thread, so a window that observes a name posted from a worker
// needs postOnMain() on the sending side.
inline const QString PostMsgInWinNet = QStringLiteral("PostMsgInWinNet");
inline const QString WriteDebug = QStringLiteral("WriteDebug");

// The synced logbook's store changed (posted on the main thread after each commit)
inline const QString SyncedStoreDidChange = QStringLiteral("SyncedStoreDidChange");

} // namespace tvk::notif
