/*
 * Assigns callsigns to WAE countries with fixed lists of prefixes and complete calls, which the
 * constructor fills and the other methods only read. getWaeCountry() works from the call alone and
 * answers an empty text when no list applies. getCountryForMarathon() first picks a rule by the
 * QSO's adif number, marks its own codes with "*" and otherwise hands back the logged dxcc.
 */
#include "reference/Wae_List.h"

namespace tvk::reference {

// The calls_ lists are matched as whole strings, so "GB3LER" and "GB3LER/B" need an entry each.
// IG9 and IH9 are left out of prefix_It because getWaeCountry() gives them a code of their own.
Wae_List::Wae_List()
    : prefix_4U{"4U1V", "4Y1A", "C7A", "4U1A"},
      // Shetland stations whose calls do not show it (from the public country files).
      calls_Gm{"2M0BDR",    "2M0BDT",    "2M0CPN",    "2M0GFC",    "2M0SEG",    "2M0SPX",    "2M0VIK",
               "2M0ZET",    "2M1ANT",    "2M1ASQ",    "2M1ODL",    "G0FBJ",     "GB0BL",     "GB0DAW",
               "GB0SI",     "GB100ZET",  "GB1COR",    "GB2AES",    "GB2CAS",    "GB2DAW",    "GB2ELH",
               "GB2ELH/LH", "GB2HMC",    "GB2IGS",    "GB2LHI",    "GB2NBC",    "GB2QM",     "GB2SB",
               "GB2SLH",    "GB2SR",     "GB2SUM",    "GB2WAM",    "GB2WG",     "GB3LER",    "GB3LER/B",
               "GB4LER",    "GM0AVR",    "GM0CXQ",    "GM0CYJ",    "GM0DJI",    "GM0EKM",    "GM0GFL",
               "GM0GFL/P",  "GM0ILB",    "GM0JDB",    "GM0SGB/M",  "GM0VFA",    "GM1BYL",    "GM1CBQ",
               "GM1FGN",    "GM1KKI",    "GM1MXN",    "GM1ZNR",    "GM3KLA",    "GM3KZH",    "GM3RFR",
               "GM3SJA",    "GM3SKN",    "GM3TXF/P",  "GM3WCH",    "GM3WHT",    "GM3ZET",    "GM4AFF/P",
               "GM4AGX",    "GM4CHX/P",  "GM4ENK",    "GM4FNE",    "GM4GPN",    "GM4GPP",    "GM4GQD",
               "GM4GQM",    "GM4IPK",    "GM4JPI",    "GM4LBE",    "GM4LER",    "GM4PXG",    "GM4S",
               "GM4SLV",    "GM4SSA",    "GM4WXQ",    "GM4ZHL",    "GM6RQW",    "GM6RTO",    "GM6VZB",
               "GM6WVI",    "GM6YQA",    "GM7AFE",    "GM7GWW",    "GM7RKD",    "GM8LNH",    "GM8MMA",
               "GM8YEC",    "GS0GRC",    "GS3BSQ",    "GS3ZET",    "GS7V",      "GS8YL",     "MA0XAU",
               "MA1FJM",    "MA6PTE",    "MM/DJ6OZ",  "MM/DL5KUA", "MM/OK1HDU", "MM/OK7U",   "MM/PA9D",
               "MM/PF9DC",  "MM/W5ZE/P", "MM/W7YAQ",  "MM0/DJ6AU", "MM0/PA8MO", "MM0ECG",    "MM0KAL",
               "MM0LON",    "MM0LON/M",  "MM0LSM",    "MM0MOL/P",  "MM0NQY",    "MM0SHF/P",  "MM0VIK",
               "MM0XAU",    "MM0ZAL",    "MM0ZCG",    "MM0ZRC",    "MM1FEO",    "MM1FJM",    "MM3VQO",
               "MM3ZET",    "MM5PSL",    "MM5PSL/P",  "MM5YLO",    "MM5YLO/P",  "MM6ACW",    "MM6BDU",
               "MM6BZQ",    "MM6IKB",    "MM6IMB",    "MM6MFA",    "MM6PTE",    "MM6SJK",    "MM6YLO",
               "MM6ZBG",    "MM6ZDW",    "MM7CGR",    "MM8A",      "MO5PSL",    "MQ5PSL",    "MR5PSL",
               "MS0OXE",    "MS0ZCG",    "MS0ZET"},
      prefix_Gm{"GZ", "MZ"},
      prefix_It{"IB9", "ID9", "IE9", "IF9", "II9", "IJ9", "IO9", "IQ9", "IR9", "IT9", "IU9", "IW9"},
      // Bear Island stations (from the public country files).
      calls_Jw{"JW/LB2PG", "JW0BEA", "JW1I", "JW2VOA", "JW3FL", "JW4GHA", "JW4JSA", "JW4LN", "JW5RIA", "JW7VW",
               "JW9JKA"}
{
}

bool Wae_List::beginsWithAny(const QString &call, const QStringList &list)
{
    for (const QString &p : list)
        if (call.startsWith(p))
            return true;
    return false;
}

// Prefix rules apply to any text, the lists of complete calls only when isFullCall is set.
// "IT9ABC" gives "IT9" either way; "GM3ZET" gives "GM/S" only as a full call, and "GM3ZET/P" gives
// an empty text because it is not listed.
QString Wae_List::getWaeCountry(const QString &call, bool withIg9, bool isFullCall) const
{
    if (beginsWithAny(call, prefix_Gm))
        return QStringLiteral("GM/S");
    if (beginsWithAny(call, prefix_It))
        return QStringLiteral("IT9");
    if (beginsWithAny(call, prefix_4U))
        return QStringLiteral("4U1V");
    // Without withIg9 these two prefixes match nothing here and end as an empty text.
    if (withIg9 && (call.startsWith(QLatin1String("IG9")) || call.startsWith(QLatin1String("IH9"))))
        return QStringLiteral("IG9");
    if (!isFullCall)
        return QString(QLatin1String(""));
    if (calls_Gm.contains(call))
        return QStringLiteral("GM/S");
    if (calls_Jw.contains(call))
        return QStringLiteral("JW/B");
    return QString(QLatin1String(""));
}

// A case whose tests all fail breaks out to the final return, so the logged dxcc stands.
QString Wae_List::getCountryForMarathon(const MarathonQso &qso) const
{
    switch (qso.adif) {
    case 248:
        // The zone goes before the prefix: an IT9 call logged with zone "33" counts as "IG9*".
        // Zone text that is not a number reads as 0 and leaves the decision to the prefix.
        if (qso.cq.trimmed().toLongLong() == 33)
            return QStringLiteral("IG9*");
        if (beginsWithAny(qso.callsign, prefix_It))
            return QStringLiteral("IT9*");
        break;
    case 390:
        // Only the logged cnt decides here, in exactly this spelling; "EU" would keep the dxcc.
        if (qso.cnt == QLatin1String("Eu"))
            return QStringLiteral("TA1*");
        break;
    case 279:
        if (beginsWithAny(qso.callsign, prefix_Gm) || calls_Gm.contains(qso.callsign))
            return QStringLiteral("GM/S*");
        break;
    case 259:
        if (calls_Jw.contains(qso.callsign))
            return QStringLiteral("JW/B*");
        break;
    default:
        // Reached only for adif numbers without a case above. "C7A" with adif 0 gives "4U1V*",
        // since the four prefixes share one code.
        if (beginsWithAny(qso.callsign, prefix_4U))
            return QStringLiteral("4U1V*");
        break;
    }
    return qso.dxcc;
}

// The same six starred codes that getCountryForMarathon() can produce itself; the two must stay in
// step.
QStringList Wae_List::getWaeOnlyCntrsForMarathon() const
{
    return {"4U1V*", "GM/S*", "IG9*", "IT9*", "JW/B*", "TA1*"};
}

} // namespace tvk::reference
