/*
 * Turns the bytes of an ADI text into records and fields that point back into that text. scanAdif
 * decodes to UTF-8, scanAdifRecords cuts a big text into pieces for several threads, scanRange
 * groups tokens into records, and nextToken, built on parseTag, decides where each value ends.
 * Values are held as views or offsets into AdifScan::text, so that buffer must stay unchanged
 * while they are in use. Later reads go through the stored field lists or tokenize a span anew,
 * and the scan keeps lengthsInCharacters so that both apply the same length rule.
 */
#include "adif/AdifScanner.h"

#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <thread>

#include <cstring>

namespace tvk::adif {

namespace {

// One known name with its FieldId; nameTable copies these entries into the hash table.
struct NameEntry {
    const char *name;
    int id;
};

// Names must be lower case here: nameTable hashes them as they stand, while fieldIdForName hashes
// the lowered form of what it is given, so an entry with a capital would not be found. The order
// is free, but each id must be below F_COUNT because RecordFields uses it as an array index.
const NameEntry kNames[] = {
    {"call", F_CALL}, {"pfx", F_PFX}, {"qso_date", F_QSO_DATE}, {"qso_date_off", F_QSO_DATE_OFF},
    {"time_on", F_TIME_ON}, {"time_off", F_TIME_OFF}, {"band", F_BAND}, {"freq", F_FREQ},
    {"freq_rx", F_FREQ_RX}, {"mode", F_MODE}, {"submode", F_SUBMODE}, {"rst_sent", F_RST_SENT},
    {"rst_rcvd", F_RST_RCVD}, {"gridsquare", F_GRIDSQUARE}, {"gridsquare_ext", F_GRIDSQUARE_EXT},
    {"state", F_STATE}, {"darc_dok", F_DARC_DOK}, {"qsl_via", F_QSL_VIA}, {"iota", F_IOTA},
    {"name", F_NAME}, {"qth", F_QTH}, {"cnty", F_CNTY}, {"app_tavrik_power", F_APP_POWER},
    {"tx_pwr", F_TX_PWR}, {"comment", F_COMMENT}, {"notes", F_NOTES}, {"sat_name", F_SAT_NAME},
    {"sat_mode", F_SAT_MODE}, {"band_rx", F_BAND_RX}, {"srx_string", F_SRX_STRING},
    {"stx_string", F_STX_STRING}, {"qslsdate", F_QSLSDATE}, {"qslrdate", F_QSLRDATE}, {"dxcc", F_DXCC},
    {"cqz", F_CQZ}, {"ituz", F_ITUZ}, {"cont", F_CONT}, {"app_tavrik_qsl", F_APP_QSL},
    {"qsl_rcvd", F_QSL_RCVD}, {"qsl_sent", F_QSL_SENT}, {"lotw_qsl_rcvd", F_LOTW_QSL_RCVD},
    {"lotw_qsl_sent", F_LOTW_QSL_SENT}, {"lotwrdate", F_LOTWRDATE}, {"lotwsdate", F_LOTWSDATE},
    {"eqsl_qsl_rcvd", F_EQSL_QSL_RCVD}, {"eqsl_qsl_sent", F_EQSL_QSL_SENT}, {"eqslrdate", F_EQSLRDATE},
    {"eqslsdate", F_EQSLSDATE}, {"clublog_qso_upload_status", F_CLUBLOG_STATUS},
    {"app_tavrik_colorcode", F_APP_COLORCODE}, {"credit_granted", F_CREDIT_GRANTED},
    {"operator", F_OPERATOR}, {"my_gridsquare", F_MY_GRIDSQUARE}, {"my_gridsquare_ext", F_MY_GRIDSQUARE_EXT},
    {"sota_ref", F_SOTA_REF}, {"my_sota_ref", F_MY_SOTA_REF}, {"my_state", F_MY_STATE},
    {"contest_id", F_CONTEST_ID}, {"station_callsign", F_STATION_CALLSIGN}, {"my_sig", F_MY_SIG},
    {"my_sig_info", F_MY_SIG_INFO}, {"sig", F_SIG}, {"sig_info", F_SIG_INFO}, {"ten_ten", F_TEN_TEN},
    {"fists", F_FISTS}, {"prop_mode", F_PROP_MODE}, {"skcc", F_SKCC}, {"vucc_grids", F_VUCC_GRIDS},
    {"wwff_ref", F_WWFF_REF}, {"my_wwff_ref", F_MY_WWFF_REF}, {"pota_ref", F_POTA_REF},
    {"my_pota_ref", F_MY_POTA_REF}, {"email", F_EMAIL}, {"qslmsg", F_QSLMSG},
    {"app_tavrik_userfield_1", F_APP_USER_1}, {"app_tavrik_userfield_2", F_APP_USER_2},
    {"app_tavrik_userfield_3", F_APP_USER_3}, {"app_tavrik_userfield_4", F_APP_USER_4},
};

// Open-addressing table of the known names, hashed on their lower-case form.
struct NameSlot {
    // A null name marks a free slot, and a lookup takes it as the end of the probe chain.
    const char *name = nullptr;
    size_t len = 0;
    int id = -1;
};
// Must be a power of two, as the hash is reduced with "& (kSlots - 1)", and larger than the number
// of names, as both probe loops stop only at a free slot or a match.
constexpr size_t kSlots = 512;

inline quint32 nameHash(const char *lower, size_t len)
{
    // The start value, the multiplier and the order of xor and multiply must stay the same as in
    // fieldIdForName, which repeats this loop with lowering built in. The multiplication wraps in
    // 32 bits, which is well defined for an unsigned type.
    quint32 h = 2166136261u;
    for (size_t i = 0; i < len; ++i)
        h = (h ^ quint8(lower[i])) * 16777619u;
    return h;
}

const NameSlot *nameTable()
{
    // The language guarantees that a function-local static is initialised once even when several
    // scan threads arrive here together. After that the table is only read, so lookups need no
    // lock. It stays allocated until the program ends.
    static const auto table = [] {
        auto *t = new NameSlot[kSlots];
        for (const auto &e : kNames) {
            const size_t len = std::strlen(e.name);
            size_t i = nameHash(e.name, len) & (kSlots - 1);
            // Linear probing: a taken slot sends the entry to the next one, wrapping from 511 to
            // 0. The lookup walks in the same way.
            while (t[i].name)
                i = (i + 1) & (kSlots - 1);
            t[i] = {e.name, len, e.id};
        }
        return t;
    }();
    return table;
}

// Longest field name accepted, both in a tag and in a lookup.
constexpr size_t kMaxNameLength = 64;

// Lookup table of the characters a field name may hold: ASCII letters, digits, "_" and "-". It is
// built at compile time, so the test in the innermost loop of parseTag is one array read.
struct NameChars {
    bool ok[256] = {};
    constexpr NameChars()
    {
        for (int c = 'a'; c <= 'z'; ++c) ok[c] = true;
        for (int c = 'A'; c <= 'Z'; ++c) ok[c] = true;
        for (int c = '0'; c <= '9'; ++c) ok[c] = true;
        ok[int('_')] = ok[int('-')] = true;
    }
};
constexpr NameChars kNameChars;

// The parameter is unsigned because a plain char of 0x80 or above may be negative and would index
// before the array.
inline bool isNameChar(unsigned char c) { return kNameChars.ok[c]; }

bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// One "<...>" at p, already known to start with '<'.
struct Tag {
    // Stays false on each early return of parseTag; the other members count only when it is true.
    bool valid = false;
    std::string_view name;
    // Tells "<eor>" (no length) from "<call:0>", a field with an empty value.
    bool hasLength = false;
    unsigned long long length = 0;
    bool lengthOverflow = false;
    qsizetype valueStart = 0;  // just after '>'
};

// Reads "<name>", "<name:length>" or "<name:length:type>" and nothing looser: blanks inside the
// tag, a missing length after ":" or a missing ">" leave the tag invalid. It does not look at the
// value, so whether the length fits is for nextToken to decide.
Tag parseTag(const char *d, qsizetype n, qsizetype p)
{
    Tag t;
    qsizetype q = p + 1;
    const qsizetype nameStart = q;
    // The "<=" lets the loop take one character beyond the limit, so a name of 65 characters is
    // told apart from one of exactly 64 and refused below.
    while (q < n && isNameChar(static_cast<unsigned char>(d[q])) && size_t(q - nameStart) <= kMaxNameLength)
        ++q;
    if (q == nameStart || q >= n || size_t(q - nameStart) > kMaxNameLength)
        return t;
    t.name = std::string_view(d + nameStart, size_t(q - nameStart));
    if (d[q] == '>') {
        t.valid = true;
        t.valueStart = q + 1;
        return t;
    }
    if (d[q] != ':')
        return t;
    ++q;
    const qsizetype digitsStart = q;
    while (q < n && d[q] >= '0' && d[q] <= '9') {
        // Digits are still consumed after the limit is passed, but no longer added. The length
        // therefore stays below about ten times 2^48 and cannot wrap round to a small, plausible
        // number.
        if (t.length > 0xFFFFFFFFFFFFull)
            t.lengthOverflow = true;
        else
            t.length = t.length * 10 + unsigned(d[q] - '0');
        ++q;
    }
    if (q == digitsStart || q >= n)
        return t;
    if (d[q] == ':') {  // type indicator, ignored
        ++q;
        const qsizetype typeStart = q;
        // Up to four letters are taken, and none at all will do, so "<call:4:S>" and "<call:4:>"
        // both pass. A fifth letter is left standing where ">" is expected and makes the tag
        // invalid.
        while (q < n && ((d[q] >= 'a' && d[q] <= 'z') || (d[q] >= 'A' && d[q] <= 'Z')) && q - typeStart < 4)
            ++q;
        if (q >= n)
            return t;
    }
    if (d[q] != '>')
        return t;
    t.valid = true;
    t.hasLength = true;
    t.valueStart = q + 1;
    return t;
}

// Whether a field (or the end of the text) follows at q, after blanks.
bool atBoundary(const char *d, qsizetype n, qsizetype q)
{
    // Blanks are skipped because writers put spaces or line ends between a value and the next tag.
    // A "<" is enough here; it is not checked to open a valid tag.
    while (q < n && isSpace(static_cast<unsigned char>(d[q])))
        ++q;
    return q >= n || d[q] == '<';
}

// Position after `units` UTF-16 code units of UTF-8 text from p; -1 when the text ends first.
qsizetype advanceUtf16Units(const char *d, qsizetype n, qsizetype p, unsigned long long units)
{
    // Walks by lead byte without checking continuation bytes, so it relies on text that is valid
    // UTF-8 and on p standing at the start of a character.
    while (units > 0) {
        if (p >= n)
            return -1;
        const unsigned char c = static_cast<unsigned char>(d[p]);
        int len = 1;
        unsigned long long cost = 1;
        // Characters of four bytes lie above U+FFFF and take a surrogate pair in UTF-16, hence two
        // units. For "é" (two bytes) the cost is one unit.
        if (c >= 0xF0) {
            len = 4;
            cost = 2;
        } else if (c >= 0xE0) {
            len = 3;
        } else if (c >= 0xC0) {
            len = 2;
        }
        // One unit left before a character that needs two: the count would end inside a surrogate
        // pair, so no position fits.
        if (cost > units)
            return -1;
        units -= cost;
        p += len;
    }
    // A sequence cut off by the end of the text can carry p beyond n.
    return p <= n ? p : -1;
}

// Tests eight bytes at a time: the mask picks the top bit of each byte, which is set only outside
// ASCII, so byte order does not matter. memcpy is used because d + i need not be aligned for a
// 64-bit read.
bool hasNonAscii(const char *d, qsizetype a, qsizetype b)
{
    qsizetype i = a;
    for (; i + 8 <= b; i += 8) {
        quint64 w;
        std::memcpy(&w, d + i, 8);
        if (w & 0x8080808080808080ull)
            return true;
    }
    for (; i < b; ++i)
        if (static_cast<unsigned char>(d[i]) >= 0x80)
            return true;
    return false;
}

// Position of the next "<eo" + last + ">" (any case) in [p, n), or -1.
qsizetype findEndTag(const char *d, qsizetype p, qsizetype n, char last)
{
    // A plain text search that knows nothing of values: an "<eor>" inside a comment's value is
    // found as well. Callers that use the hit as a border have to allow for that, as
    // scanAdifRecords does with RangeScan::crossed.
    while (p < n) {
        const void *hit = std::memchr(d + p, '<', size_t(n - p));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - d;
        // The length test comes first, so that the four characters after "<" are read only when
        // they lie inside the range.
        if (at + 5 <= n && asciiLower(d[at + 1]) == 'e' && asciiLower(d[at + 2]) == 'o'
            && asciiLower(d[at + 3]) == last && d[at + 4] == '>')
            return at;
        p = at + 1;
    }
    return -1;
}

// Position of the next "<eor>" (any case) at or after p, or -1.
qsizetype findEor(const char *d, qsizetype n, qsizetype p) { return findEndTag(d, p, n, 'r'); }

// Position of the next "<eoh>" (any case) in [p, n), or -1.
qsizetype findEoh(const char *d, qsizetype p, qsizetype n) { return findEndTag(d, p, n, 'h'); }

// Whether the text holds something that reads as a field tag or record end.
bool holdsTag(const char *d, qsizetype n, qsizetype a, qsizetype b)
{
    // The "<" must lie in [a, b), but the tag is parsed up to n, so one that begins in the value
    // and ends after it counts too.
    for (qsizetype p = a; p < b; ++p) {
        if (d[p] != '<')
            continue;
        const Tag t = parseTag(d, n, p);
        if (t.valid)
            return true;
    }
    return false;
}

bool isTagNamed(std::string_view name, const char *lower)
{
    return equalsIgnoreCase(name, std::string_view(lower));
}

// Names that come from parseTag are pure ASCII, so Latin-1 reads them exactly.
QString fieldLabel(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())).toUpper(); }

// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(const char *d, qsizetype n)
{
    qsizetype i = 0;
    while (i < n) {
        // Skips eight ASCII bytes at once; a block with any high byte falls through to the checks
        // byte by byte.
        if (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, d + i, 8);
            if (!(w & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = static_cast<unsigned char>(d[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        // C0 and C1 are left out since they could only start overlong forms of ASCII characters,
        // and leads above F4 since they lie beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(d[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Catches what the lead byte alone does not show. E0 80 80 gives 0, which is below 0x800
        // and so overlong; ED A0 80 gives 0xD800, a surrogate; F4 90 80 80 gives 0x110000, above
        // the last code point.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

} // namespace

int fieldIdForName(std::string_view name)
{
    // Called for every field of a file: the name is lowered while hashing,
    // without a copy.
    const size_t len = name.size();
    // An empty name or one beyond the limit cannot be a known field, so it is not hashed.
    if (len > kMaxNameLength || len == 0)
        return -1;
    quint32 h = 2166136261u;
    for (size_t i = 0; i < len; ++i)
        h = (h ^ quint8(asciiLower(name[i]))) * 16777619u;
    const NameSlot *t = nameTable();
    // Follows the probe chain that nameTable laid down; the loop has no other end than a match or
    // a free slot.
    for (size_t i = h & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
        if (!t[i].name)
            return -1;
        // Different names can share a slot or a chain, so the text is compared, with the cheap
        // length test first.
        if (t[i].len == len && equalsIgnoreCase(std::string_view(t[i].name, len), name))
            return t[i].id;
    }
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // Lowers only A to Z; bytes outside ASCII have to match exactly.
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

QByteArray decodeAdifBytes(const QByteArray &raw, QString *encodingUsed)
{
    // The copy shares its buffer until remove() below detaches it, so the caller's bytes stay as
    // they were.
    QByteArray data = raw;
    QString enc = QStringLiteral("UTF-8");
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        enc = QStringLiteral("UTF-8 (BOM)");
    }
    // Pure ASCII is valid UTF-8 already and leaves without the full check.
    if (!hasNonAscii(data.constData(), 0, data.size())) {
        if (encodingUsed)
            *encodingUsed = enc;
        return data;
    }
    if (isValidUtf8(data.constData(), data.size())) {
        if (encodingUsed)
            *encodingUsed = enc;
        return data;
    }
    // Not UTF-8: Windows-1252 where it has characters, Latin-1 elsewhere.
    QStringDecoder cp1252("windows-1252");
    QString text = cp1252.isValid() ? cp1252.decode(raw) : QString::fromLatin1(raw);
    if (cp1252.isValid() && cp1252.hasError())
        text = QString::fromLatin1(raw);
    if (encodingUsed)
        *encodingUsed = cp1252.isValid() ? QStringLiteral("Windows-1252") : QStringLiteral("Latin-1");
    return text.toUtf8();
}

AdifScan scanAdif(const QByteArray &raw)
{
    QString enc;
    QByteArray text = decodeAdifBytes(raw, &enc);
    // The encoding names from decodeAdifBytes matter here: any that does not start with "UTF-8"
    // means the text was converted. "Jörg" has four bytes in Windows-1252 and a declared length of
    // 4, but takes five bytes in the converted text, so the length has to count characters.
    AdifScan s = scanAdifRecords(text, true, !enc.startsWith(QLatin1String("UTF-8")));
    s.encoding = enc;
    return s;
}

namespace {

// Plain members without initialisers: a token is made per field, and
// zero-filling it each time costs more than the scanning.
struct Token {
    // Field has a length and a value, Bare is a tag without a length such as "<eor>", Error is a
    // field whose length cannot be right, and End means no tag starts before the limit.
    enum Kind { Field, Bare, Error, End };
    enum Problem { None, PastEnd, RunsOn };
    Kind kind;
    qsizetype at;    // position of '<' (or the end)
    qsizetype next;  // where scanning goes on
    // Set for each kind but End; value is set for Field only.
    std::string_view name;
    std::string_view value;
    bool byChars;
    Problem problem;
    unsigned long long length;
    unsigned long long remaining;
    bool overflow;

    // Meaningful only for an Error token. The text ends in a colon and a space.
    QString error() const
    {
        if (problem == PastEnd)
            return QStringLiteral("Field %1 declares a length of %2, but the file ends %3 bytes later: ")
                .arg(fieldLabel(name), overflow ? QStringLiteral("more than 2^48") : QString::number(length))
                .arg(remaining);
        return QStringLiteral("Field %1 declares a length of %2 that runs into the fields after it: ")
            .arg(fieldLabel(name))
            .arg(length);
    }
};

// The next tag at or after p, starting before limit; lengths are checked against the whole text.
Token nextToken(const char *d, qsizetype n, qsizetype p, qsizetype limit, bool lengthsInCharacters)
{
    Token tok;
    tok.byChars = false;
    tok.problem = Token::None;
    tok.length = tok.remaining = 0;
    tok.overflow = false;
    for (;;) {
        // The test of p against limit also keeps the unsigned size from wrapping when a value has
        // carried p beyond the limit.
        const void *hit = p < limit ? std::memchr(d + p, '<', size_t(limit - p)) : nullptr;
        if (!hit) {
            tok.kind = Token::End;
            tok.at = tok.next = limit;
            return tok;
        }
        const qsizetype lt = static_cast<const char *>(hit) - d;
        const Tag t = parseTag(d, n, lt);
        if (!t.valid) {
            // A "<" that opens no valid tag is plain text; the search goes on one byte further.
            p = lt + 1;
            continue;
        }
        tok.at = lt;
        tok.name = t.name;
        if (!t.hasLength) {
            tok.kind = Token::Bare;
            tok.next = t.valueStart;
            return tok;
        }
        const qsizetype v = t.valueStart;
        const unsigned long long remaining = (unsigned long long)(n - v);
        // Holds for lengths in characters too, because each UTF-16 unit takes at least one byte of
        // UTF-8. It must precede the conversion to qsizetype below.
        if (t.lengthOverflow || t.length > remaining) {
            tok.kind = Token::Error;
            // Scanning resumes just after the tag, not after the claimed value, so a caller can
            // still find the tags that the wrong length would have covered.
            tok.next = v;
            tok.problem = Token::PastEnd;
            tok.length = t.length;
            tok.remaining = remaining;
            tok.overflow = t.lengthOverflow;
            return tok;
        }
        qsizetype end = v + qsizetype(t.length);
        if (lengthsInCharacters) {
            end = advanceUtf16Units(d, n, v, t.length);
            if (end < 0) {
                tok.kind = Token::Error;
                tok.next = v;
                tok.problem = Token::PastEnd;
                tok.length = t.length;
                tok.remaining = remaining;
                tok.overflow = false;
                return tok;
            }
        } else if (!atBoundary(d, n, end) && hasNonAscii(d, v, end)) {
            // Lengths in characters (ADIF's own rule; this program writes them so).
            const qsizetype byChars = advanceUtf16Units(d, n, v, t.length);
            // Characters are tried only when the byte count misses a boundary. In "<name:4>Jörg
            // <band:3>20m" four bytes end before the "g", which is no boundary, while four
            // characters end at the blank, so the value becomes five bytes long.
            if (byChars >= 0 && atBoundary(d, n, byChars)) {
                end = byChars;
                tok.byChars = true;
            }
        }
        // Both signs are needed. "<call:5>ABC<band:3>20m" would give "ABC<b", which ends inside a
        // tag and holds the start of one, so it is refused. A length that merely stops too early
        // in plain text is accepted, and the rest is passed over by the next search.
        if (!atBoundary(d, n, end) && holdsTag(d, n, v, end)) {
            tok.kind = Token::Error;
            tok.next = v;
            tok.problem = Token::RunsOn;
            tok.length = t.length;
            return tok;
        }
        tok.kind = Token::Field;
        tok.value = std::string_view(d + v, size_t(end - v));
        tok.next = end;
        return tok;
    }
}

bool hasText(const char *d, qsizetype a, qsizetype b)
{
    for (qsizetype i = a; i < b; ++i)
        if (!isSpace(static_cast<unsigned char>(d[i])))
            return true;
    return false;
}

} // namespace

namespace {

// Result of one scanRange call. The records index into this object's own fields from 0, which is
// why scanAdifRecords keeps the field lists apart as pieces instead of joining them.
struct RangeScan {
    std::vector<ScannedRecord> records;
    std::vector<FieldRef> fields;
    std::vector<ScannedField> header;
    bool hasHeader = false;
    int characterCounted = 0;
    bool crossed = false;  // a value or a refused record ran past the range
};

// Scans [begin, limit) of the text; limit is the text's end or a position
// just after a record end.
RangeScan scanRange(const char *d, qsizetype n, qsizetype begin, qsizetype limit, bool detectHeader,
                    bool lengthsInCharacters)
{
    RangeScan s;
    // Estimates to spare reallocations; the vectors still grow if a text has shorter records or
    // fields.
    s.records.reserve(size_t((limit - begin) / 500) + 2);
    s.fields.reserve(size_t((limit - begin) / 18) + 8);
    // A header can stand only before the first record end. Starting with true when no header is
    // wanted makes any "<eoh>" a stray tag.
    bool seenRecordEnd = !detectHeader;
    ScannedRecord cur;
    cur.begin = begin;
    size_t curFields = 0;
    bool curHasText = false;  // anything but blanks or tags in the current piece
    std::vector<ScannedField> pending;  // fields before a possible "<eoh>"
    qsizetype p = begin;

    // Closes the current record at endPos and starts the next one at next. A refused record gives
    // up the fields collected so far and keeps only its span and message. A piece with no field,
    // no error and no text, as between the tags of "<eor> <eor>", yields no record.
    auto finishRecord = [&](qsizetype endPos, qsizetype next) {
        cur.end = endPos;
        if (!cur.error.isEmpty())
            s.fields.resize(cur.firstField);
        cur.fieldCount = quint32(s.fields.size() - cur.firstField);
        if (curFields > 0 || !cur.error.isEmpty() || curHasText)
            s.records.push_back(std::move(cur));
        else
            s.fields.resize(cur.firstField);
        cur = ScannedRecord();
        cur.begin = next;
        cur.firstField = quint32(s.fields.size());
        curFields = 0;
        curHasText = false;
        pending.clear();
    };

    while (p < limit) {
        const Token t = nextToken(d, n, p, limit, lengthsInCharacters);
        // Covers what lies between the last token and this one, such as loose words or the rest of
        // a value whose length was too short.
        if (!curHasText && hasText(d, p, t.at))
            curHasText = true;
        if (t.kind == Token::End)
            break;
        // The limit restricts only where a tag starts, so a value can reach into the next range.
        // Another thread has then begun in the middle of that value, and the caller has to drop
        // all the partial results.
        if (t.next > limit) {
            s.crossed = true;
            return s;
        }
        if (t.kind == Token::Bare) {
            if (isTagNamed(t.name, "eor")) {
                finishRecord(t.at, t.next);
                seenRecordEnd = true;
            } else if (isTagNamed(t.name, "eoh") && !seenRecordEnd && !s.hasHeader) {
                s.hasHeader = true;
                s.header = pending;
                // What was collected so far belongs to the header, so the field list and the
                // current record start afresh; "pending" has kept the names and values.
                s.fields.clear();
                cur = ScannedRecord();
                cur.begin = t.next;
                curFields = 0;
                curHasText = false;
                pending.clear();
            } else {
                curHasText = true;  // a stray tag such as a second "<eoh>"
            }
            p = t.next;
            continue;
        }
        if (t.kind == Token::Error) {
            // Refuse this record and go on at the next record end.
            cur.error = t.error();
            const qsizetype eor = findEor(d, n, t.next);
            // The record end must lie wholly inside the range. If it does not and more text
            // follows, the refused record reaches into the next range; at the real end of the text
            // the record is closed there.
            if (eor < 0 || eor + 5 > limit) {
                if (limit < n) {
                    s.crossed = true;
                    return s;
                }
                finishRecord(n, n);
                return s;
            }
            finishRecord(eor, eor + 5);
            seenRecordEnd = true;
            p = eor + 5;
            continue;
        }
        ++curFields;
        if (t.byChars)
            ++s.characterCounted;
        // The offset is taken from the view's pointer, which points into d. The name is reduced to
        // its id, and -1 is stored for unknown names, so fieldCount includes them.
        s.fields.push_back({qsizetype(t.value.data() - d), quint32(t.value.size()), fieldIdForName(t.name)});
        if (!seenRecordEnd && !s.hasHeader)
            pending.push_back({t.name, t.value, -1});
        p = t.next;
    }
    // A last record without "<eor>" is still a record; trailing text alone is none.
    if (cur.error.isEmpty() && curFields == 0)
        curHasText = false;
    finishRecord(limit, limit);
    return s;
}

} // namespace

AdifScan scanAdifRecords(const QByteArray &utf8, bool detectHeader, bool lengthsInCharacters)
{
    AdifScan s;
    // Shares the caller's buffer. The pointer d and all views in the result refer to s.text, so
    // s.text must not be modified after this.
    s.text = utf8;
    s.lengthsInCharacters = lengthsInCharacters;
    const char *d = s.text.constData();
    const qsizetype n = s.text.size();

    // Appends a range's records and stamps them with the index its field list is about to get in
    // s.pieces; calling it in text order keeps the records in text order.
    auto take = [&](RangeScan &r) {
        s.characterCountedFields += r.characterCounted;
        const int piece = int(s.pieces.size());
        for (ScannedRecord &rec : r.records)
            rec.piece = piece;
        s.pieces.push_back(std::move(r.fields));
        if (s.records.empty())
            s.records = std::move(r.records);
        else
            s.records.insert(s.records.end(), std::make_move_iterator(r.records.begin()),
                             std::make_move_iterator(r.records.end()));
    };

    // Big texts: pieces that start after a record end are scanned on several
    // threads; if a value crosses a piece border, the whole text is scanned again in one.
    constexpr qsizetype kPerThread = 2 * 1024 * 1024;
    // Below 4 MiB this gives 0 or 1 and the text is scanned in one go. With 9 MiB and eight cores
    // it gives four ranges.
    const qsizetype threads = std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), n / kPerThread);
    if (threads > 1) {
        std::vector<qsizetype> bounds{0};
        for (qsizetype k = 1; k < threads; ++k) {
            // Starts at an even share of the text, but never before the last border, so that one
            // very long record cannot produce the same border twice. The hit may lie inside a
            // value, which the scan of the range before it reports as crossed.
            const qsizetype eor = findEor(d, n, std::max(bounds.back(), k * (n / threads)));
            if (eor < 0)
                break;
            bounds.push_back(eor + 5);
        }
        bounds.push_back(n);
        // Sized before the threads start: each one writes to its own element, and the vector must
        // not move meanwhile.
        std::vector<RangeScan> parts(bounds.size() - 1);
        std::vector<std::thread> workers;
        for (size_t k = 1; k < parts.size(); ++k)
            workers.emplace_back(
                [&, k] { parts[k] = scanRange(d, n, bounds[k], bounds[k + 1], false, lengthsInCharacters); });
        // The calling thread takes the first range itself, the only one that may look for a
        // header.
        parts[0] = scanRange(d, n, bounds[0], bounds[1], detectHeader, lengthsInCharacters);
        for (auto &w : workers)
            w.join();
        bool crossed = false;
        for (const RangeScan &r : parts)
            crossed = crossed || r.crossed;
        // A header must end in the first piece for the pieces to be right.
        if (!crossed && (!detectHeader || parts[0].hasHeader || findEoh(d, bounds[1], n) < 0)) {
            s.hasHeader = parts[0].hasHeader;
            s.header = std::move(parts[0].header);
            for (RangeScan &r : parts)
                take(r);
            return s;
        }
    }
    // Reached for small texts and when the partial results were dropped; s holds no records or
    // pieces yet, so nothing is counted twice.
    RangeScan all = scanRange(d, n, 0, n, detectHeader, lengthsInCharacters);
    s.hasHeader = all.hasHeader;
    s.header = std::move(all.header);
    take(all);
    return s;
}

namespace {

// The fields of a span in order. Picking, a field whose length runs into
// the tags after it gives that many characters, and the scan goes on inside it.
std::vector<ScannedField> scanFields(const QByteArray &text, qsizetype begin, qsizetype end, bool inCharacters,
                                     bool picking)
{
    std::vector<ScannedField> out;
    const char *d = text.constData();
    const qsizetype n = text.size();
    qsizetype p = begin;
    while (p < end) {
        const Token t = nextToken(d, n, p, end, inCharacters);
        if (t.kind == Token::End || (t.kind == Token::Error && !picking))
            break;
        // A field that starts inside the span is given whole, even if its value ends after it.
        if (t.kind == Token::Field)
            out.push_back({t.name, t.value, fieldIdForName(t.name)});
        if (t.kind == Token::Error && t.problem == Token::RunsOn) {
            // The token stands just after its tag here, and the length is counted in characters
            // whatever inCharacters says. A count that would leave the span gives nothing.
            const qsizetype stop = advanceUtf16Units(d, n, t.next, t.length);
            if (stop >= 0 && stop <= end)
                out.push_back({t.name, std::string_view(d + t.next, size_t(stop - t.next)), fieldIdForName(t.name)});
        }
        if (t.next <= p)
            break;
        p = t.next;
    }
    return out;
}

} // namespace

std::vector<ScannedField> AdifScan::fieldsOf(qsizetype begin, qsizetype end) const
{
    // Tokenizes the span again on each call. The views returned point into text, so they must not
    // outlive this scan's buffer.
    return scanFields(text, begin, end, lengthsInCharacters, false);
}

std::vector<ScannedField> AdifScan::fieldsPickedFrom(qsizetype begin, qsizetype end) const
{
    return scanFields(text, begin, end, lengthsInCharacters, true);
}

QString AdifScan::recordText(const ScannedRecord &r) const
{
    // Works for refused records as well, as their span is kept when their fields are dropped.
    return QString::fromUtf8(text.constData() + r.begin, r.end - r.begin);
}

RecordFields::RecordFields(const AdifScan &scan, const ScannedRecord &record)
    : m_scan(scan)
    , m_begin(record.begin)
    , m_end(record.end)
{
    // A record built by hand has piece -1 and no stored fields, so its span is scanned instead. A
    // refused record from a scan does have a piece, but with fieldCount 0, and therefore shows no
    // fields here.
    if (record.piece < 0 || size_t(record.piece) >= scan.pieces.size()) {
        fill();
        return;
    }
    // The flags have no initialiser and must be cleared before the first test. The views start out
    // empty by themselves, so raw() of an absent field is an empty view.
    std::memset(m_has, 0, sizeof(m_has));
    const char *d = scan.text.constData();
    const FieldRef *f = scan.pieces[size_t(record.piece)].data() + record.firstField;
    // Only known ids have a place in the arrays, and a set flag keeps a later duplicate from
    // replacing the first value.
    for (quint32 i = 0; i < record.fieldCount; ++i, ++f)
        if (f->id >= 0 && !m_has[f->id]) {
            m_has[f->id] = true;
            m_val[f->id] = std::string_view(d + f->valueOffset, f->valueLength);
        }
}

RecordFields::RecordFields(const AdifScan &scan, qsizetype begin, qsizetype end)
    : m_scan(scan)
    , m_begin(begin)
    , m_end(end)
{
    // The scan is held by reference, so it must live longer than this object.
    fill();
}

void RecordFields::fill()
{
    std::memset(m_has, 0, sizeof(m_has));
    const char *d = m_scan.text.constData();
    const qsizetype n = m_scan.text.size();
    qsizetype p = m_begin;
    while (p < m_end) {
        const Token t = nextToken(d, n, p, m_end, m_scan.lengthsInCharacters);
        // Stops at a bad length; fields found before it stay available.
        if (t.kind == Token::End || t.kind == Token::Error)
            break;
        if (t.kind == Token::Field) {
            const int id = fieldIdForName(t.name);
            if (id >= 0 && !m_has[id]) {
                m_has[id] = true;
                m_val[id] = t.value;
            }
        }
        p = t.next;
    }
}

QString RecordFields::text(int id) const
{
    const std::string_view v = raw(id);
    static const QString empty = QStringLiteral("");
    // An absent field and one with an empty value both give the empty text; has() tells them
    // apart.
    return v.empty() ? empty : QString::fromUtf8(v.data(), qsizetype(v.size()));
}

std::string_view RecordFields::rawByName(std::string_view lowerName) const
{
    // Scans the span anew on each call, so prefer raw() for names with an id. The list is
    // temporary, but the returned view points into the scan's text and stays valid with it.
    for (const ScannedField &f : m_scan.fieldsOf(m_begin, m_end))
        if (equalsIgnoreCase(f.name, lowerName))
            return f.value;
    return {};
}

} // namespace tvk::adif
