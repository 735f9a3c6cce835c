/*
 * Holds the few parts of the module interface that aren't virtual: the printed names of the
 * optional operations, and two dispatchers that turn a window number into the matching virtual
 * call.
 */
#include "contest/framework/Contests.h"

namespace tvk::contest {

QString opName(Op op)
{
    // One name can stand for a whole group, as "cab_lists" does for the cab_ lists. There is no
    // default case, so a compiler that checks enum switches can point out a new Op without a name.
    // The "?" is reached only by a value outside the enum, such as Op(25).
    switch (op) {
    case Op::CabrilloVersion: return QStringLiteral("cabrilloVersion");
    case Op::CabLists: return QStringLiteral("cab_lists");
    case Op::CabLocationHint: return QStringLiteral("cab_Location_Hint");
    case Op::MakeCabrillo: return QStringLiteral("makeCabrilloFromQsos");
    case Op::Multi1Columns: return QStringLiteral("getTableColumnsForMulti1");
    case Op::Multi2Columns: return QStringLiteral("getTableColumnsForMulti2");
    case Op::Multi3Columns: return QStringLiteral("getTableColumnsForMulti3");
    case Op::UpdateMulti3: return QStringLiteral("updateMulti3Stats");
    case Op::UpdateStates: return QStringLiteral("updateStates");
    case Op::ShowAlertAfterStart: return QStringLiteral("showAlertAfterStart");
    case Op::ClaimedScore: return QStringLiteral("getClaimedScore");
    case Op::EdiHeader: return QStringLiteral("getEdiHeader");
    case Op::EdiQsos: return QStringLiteral("getEdiQsos");
    case Op::EdiSections: return QStringLiteral("edi_PSect");
    case Op::Summary: return QStringLiteral("getSummary");
    case Op::SbName: return QStringLiteral("sbContestNameForMode");
    case Op::SbName2: return QStringLiteral("sbContestNameForMode_2");
    case Op::SbMultiNames: return QStringLiteral("sbMultiName");
    case Op::SbMultiCounts: return QStringLiteral("sbMulti");
    case Op::NextSerialForBand: return QStringLiteral("nextSerialNumberFor");
    case Op::AllowMultiStation: return QStringLiteral("allowMultiStation");
    case Op::UseCheatDb: return QStringLiteral("useCheatDb");
    case Op::NumberToSend: return QStringLiteral("numberToSend");
    case Op::IsMultiStation: return QStringLiteral("isMultiStation");
    case Op::MultiStnDelegate: return QStringLiteral("multiStnDelegate");
    }
    return QStringLiteral("?");
}

void Contests::updateMultiStats(int n, C_QsoList qsos)
{
    // Only one case runs, so the list is moved once at most. Window 3 is optional: in a module
    // that doesn't override updateMulti3Stats the call does nothing and posts nothing.
    switch (n) {
    case 1: updateMulti1Stats(std::move(qsos)); break;
    case 2: updateMulti2Stats(std::move(qsos)); break;
    case 3: updateMulti3Stats(std::move(qsos)); break;
    default: break;
    }
}

QList<TableColumn> Contests::getTableColumnsForMulti(int n, double tableWidth) const
{
    // An empty list can mean a number outside 1 to 3 or a module without that window's columns;
    // implements() tells which.
    switch (n) {
    case 1: return getTableColumnsForMulti1(tableWidth);
    case 2: return getTableColumnsForMulti2(tableWidth);
    case 3: return getTableColumnsForMulti3(tableWidth);
    default: return {};
    }
}

} // namespace tvk::contest
