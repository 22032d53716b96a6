#include "ado/Recordset.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <sched.h>
#include <sqlite3.h>
#include <QFileInfo>
#include <QStringList>
#include "ado/JetSql.h"
#include "ado/SqliteStatement.h"
#include "vb/Conv.h"
#include "vb/RuntimeError.h"

namespace ado {

namespace {

enum CellKind : uint8_t { cNull, cInt, cReal, cText, cCurrency, cDate, cBool };

// One value of one row: 16 bytes, text kept as UTF-8 in the store's arena and
// only turned into a QString when a caller reads it.
struct Cell {
    union {
        int64_t i;
        double d;
    };
    uint32_t len;
    CellKind kind;
};
static_assert(sizeof(Cell) == 16);

Cell nullCell() {
    Cell c;
    c.i = 0;
    c.len = 0;
    c.kind = cNull;
    return c;
}

struct Column {
    QByteArray name;     // UTF-8, as read or appended
    bool ascii = true;
    mutable bool repeated = false;   // an earlier column has the same name
    int type = adVariant;
    int definedSize = 0;
    QByteArray origin;   // the table's own column name, for in-place updates
};

// Whether decl holds word (upper case), letters compared without case.
bool declHas(const char* decl, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* p = decl; *p; ++p) {
        size_t k = 0;
        while (k < n && p[k] && (p[k] & ~0x20) == word[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

// The declared type of a column decides the Variant a field gives.
int typeFromDecl(const char* decl) {
    if (!decl || !*decl) return adVariant;
    if (declHas(decl, "CURRENCY") || declHas(decl, "MONEY")) return adCurrency;
    if (declHas(decl, "DATE")) return adDate;
    if (declHas(decl, "BOOL") || qstricmp(decl, "BIT") == 0) return adBoolean;
    if (declHas(decl, "INT")) return adInteger;
    if (declHas(decl, "REAL") || declHas(decl, "DOUB") || declHas(decl, "FLOA")) return adDouble;
    if (declHas(decl, "CHAR") || declHas(decl, "TEXT") || declHas(decl, "MEMO") || declHas(decl, "CLOB"))
        return adVarChar;
    return adVariant;
}

bool parseTwo(const char* p, int& v) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
    v = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss" straight from the stored bytes.
bool parseIsoDate(const char* p, uint32_t n, vb::Date& out) {
    if (n != 10 && n != 19) return false;
    int c1 = 0, c2 = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!parseTwo(p, c1) || !parseTwo(p + 2, c2) || p[4] != '-' || !parseTwo(p + 5, mo) || p[7] != '-' ||
        !parseTwo(p + 8, d))
        return false;
    if (n == 19 && (p[10] != ' ' || !parseTwo(p + 11, h) || p[13] != ':' || !parseTwo(p + 14, mi) || p[16] != ':' ||
                    !parseTwo(p + 17, s)))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
    out = vb::Date::fromYmd(c1 * 100 + c2, mo, d, h, mi, s);
    return true;
}

vb::Variant longOrDouble(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return vb::Variant(static_cast<int>(v));
    return vb::Variant(static_cast<double>(v));
}

vb::Currency currencyOf(int64_t units) {
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 10000;
    if (units > limit || units < -limit) vb::Raise(vb::err::Overflow);
    return vb::Currency::fromRaw(units * 10000);
}

} // namespace

// Two ASCII names equal but for case; false when either is not plain ASCII.
bool sameAsciiName(const char* a, size_t an, const char* b, size_t bn) {
    if (an != bn) return false;
    for (size_t i = 0; i < an; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) return false;
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
    }
    return true;
}

bool isAscii(const QByteArray& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

struct RowStore {
    std::vector<Column> cols;
    // Rows in blocks that stay where they are: a long read grows without
    // copying what it has read, and so touches its memory once. The first
    // block grows as needed, so a short read takes little.
    static constexpr size_t kBlockRows = 1024;
    std::vector<std::vector<Cell>> blocks;   // row-major within each
    std::vector<int64_t> rowids;    // when updatable
    // UTF-8 of every text cell, in pieces for the same reason (each made at
    // its full size, the first small, the later ones larger up to 64 KB);
    // a text cell's place is its piece << 32 | its offset in the piece.
    static constexpr size_t kFirstPiece = 256, kLargestPiece = 64 * 1024;
    std::vector<std::string> text;
    size_t pieceUsed = 0;   // bytes written to the last piece
    int rows = 0;
    bool memory = false;            // built by Fields.Append, not read from a file
    QByteArray table;               // the one table of an updatable set
    // Members read their fields mostly in column order: a lookup starts
    // where the last one ended. No index is built per statement; most are
    // read once.
    mutable size_t next = 0;
    mutable bool marked = false;

    int ncols() const { return static_cast<int>(cols.size()); }
    Cell& at(int row, int col) {
        return blocks[size_t(row) / kBlockRows][(size_t(row) % kBlockRows) * cols.size() + size_t(col)];
    }
    const Cell& at(int row, int col) const {
        return blocks[size_t(row) / kBlockRows][(size_t(row) % kBlockRows) * cols.size() + size_t(col)];
    }
    // A new row at the end, its cells to be written.
    Cell* addRow() {
        const size_t n = cols.size();
        const size_t at = (size_t(rows) % kBlockRows) * n;
        if (at == 0 || blocks.back().size() < at + n) growBlocks(at, n);
        ++rows;
        return blocks.back().data() + at;
    }
    [[gnu::noinline]] void growBlocks(size_t at, size_t n) {
        // The first block from eight rows up, doubling; every later one whole.
        if (at == 0) blocks.emplace_back((rows == 0 ? 8 : kBlockRows) * n);
        else blocks.back().resize(std::min(kBlockRows * n, blocks.back().size() * 2));
    }
    const char* textAt(int64_t at) const { return text[size_t(at >> 32)].data() + (at & 0xFFFFFFFF); }

    void addColumn(QByteArray name, int type, int size, const QByteArray& origin = QByteArray()) {
        Column c;
        c.ascii = isAscii(name);
        c.name = std::move(name);
        c.type = type;
        c.definedSize = size;
        c.origin = origin;
        cols.push_back(std::move(c));
        marked = false;
    }

    // The first column of that name, case ignored; -1 when none.
    int find(const char* name, size_t n) const {
        const size_t count = cols.size();
        if (!marked) markRepeats();
        for (size_t k = 0; k < count; ++k) {
            const size_t i = (next + k) % count;
            const Column& c = cols[i];
            if (c.ascii && !c.repeated && sameAsciiName(c.name.constData(), size_t(c.name.size()), name, n))
                return found(i);
        }
        // Names beyond ASCII compare by Unicode case folding.
        const QString folded = QString::fromUtf8(name, static_cast<qsizetype>(n)).toCaseFolded();
        for (size_t i = 0; i < count; ++i)
            if (QString::fromUtf8(cols[i].name).toCaseFolded() == folded) return found(i);
        return -1;
    }
    int find(const QString& name) const {
        const QByteArray u = name.toUtf8();
        return find(u.constData(), static_cast<size_t>(u.size()));
    }
    int find(const char* name) const { return find(name, std::strlen(name)); }

    // A name spelled twice (a join's "select *"): the first one counts.
    void markRepeats() const {
        for (size_t i = 1; i < cols.size(); ++i)
            for (size_t j = 0; j < i && !cols[i].repeated; ++j)
                cols[i].repeated = cols[j].ascii && cols[i].ascii &&
                                   sameAsciiName(cols[j].name.constData(), size_t(cols[j].name.size()),
                                                 cols[i].name.constData(), size_t(cols[i].name.size()));
        marked = true;
    }

    int found(size_t i) const {
        next = i + 1 == cols.size() ? 0 : i + 1;
        return static_cast<int>(i);
    }

    // The columns of a prepared statement, from its column first on.
    void addColumnsOf(sqlite3_stmt* s, int first) {
        const int total = sqlite3_column_count(s);
        for (int i = first; i < total; ++i) {
            const char* origin = sqlite3_column_origin_name(s, i);
            addColumn(QByteArray(sqlite3_column_name(s, i)), typeFromDecl(sqlite3_column_decltype(s, i)), 0,
                      origin ? QByteArray(origin) : QByteArray());
        }
    }

    // The statement's current row, from its column first on.
    void addRow(sqlite3_stmt* s, int first) {
        const int total = sqlite3_column_count(s);
        Cell* row = addRow();
        for (int i = first; i < total; ++i) {
            Cell& c = row[i - first];
            c.len = 0;
            // One call into the statement per cell (each takes the
            // connection's lock); the value is read on this thread only,
            // before the next step.
            sqlite3_value* v = sqlite3_column_value(s, i);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                c.kind = cInt;
                c.i = sqlite3_value_int64(v);
                break;
            case SQLITE_FLOAT:
                c.kind = cReal;
                c.d = sqlite3_value_double(v);
                break;
            case SQLITE_NULL:
                c = nullCell();
                break;
            default: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const int n = sqlite3_value_bytes(v);
                c = textCell(p ? p : "", static_cast<size_t>(n));
                break;
            }
            }
        }
    }

    Cell textCell(const char* p, size_t n) {
        if (text.empty() || text.back().size() - pieceUsed < n) newPiece(n);
        Cell c;
        c.i = static_cast<int64_t>(text.size() - 1) << 32 | static_cast<int64_t>(pieceUsed);
        c.len = static_cast<uint32_t>(n);
        c.kind = cText;
        if (n) std::memcpy(text.back().data() + pieceUsed, p, n);
        pieceUsed += n;
        return c;
    }

    [[gnu::noinline]] void newPiece(size_t n) {
        const size_t size = text.empty() ? kFirstPiece : std::min(kLargestPiece, text.back().size() * 2);
        text.emplace_back(std::max(size, n), '\0');
        pieceUsed = 0;
    }

    QString textOf(const Cell& c) const {
        // Short plain ASCII (numbers kept as text, codes) is widened here:
        // the same characters the UTF-8 decoder gives, at a fraction of its cost.
        const char* p = textAt(c.i);
        if (c.len == 0 || c.len > 32) return QString::fromUtf8(p, static_cast<qsizetype>(c.len));
        char ored = 0;
        for (uint32_t k = 0; k < c.len; ++k) ored |= p[k];
        if (ored & 0x80) return QString::fromUtf8(p, static_cast<qsizetype>(c.len));
        QString out(qsizetype(c.len), Qt::Uninitialized);
        char16_t* d = reinterpret_cast<char16_t*>(out.data());
        for (uint32_t k = 0; k < c.len; ++k) d[k] = char16_t(uint8_t(p[k]));
        return out;
    }

    vb::Variant value(const Cell& c, int type) const {
        switch (c.kind) {
        case cNull: return vb::Variant::Null();
        case cCurrency: return vb::Variant(vb::Currency::fromRaw(c.i));
        case cDate: return vb::Variant(vb::Date(c.d));
        case cBool: return vb::Variant(c.i != 0);
        case cInt:
            switch (type) {
            case adCurrency: return vb::Variant(currencyOf(c.i));
            case adDouble: return vb::Variant(static_cast<double>(c.i));
            case adDate: return vb::Variant(vb::Date(static_cast<double>(c.i)));
            case adBoolean: return vb::Variant(c.i != 0);
            case adVarChar:
            case adVarWChar: return vb::Variant(QString::number(c.i));
            default: return longOrDouble(c.i);
            }
        case cReal:
            switch (type) {
            case adCurrency: return vb::Variant(vb::Currency::fromDouble(c.d));
            case adDate: return vb::Variant(vb::Date(c.d));
            case adBoolean: return vb::Variant(c.d != 0.0);
            case adVarChar:
            case adVarWChar: return vb::Variant(vb::NumberToInvariant(c.d));
            case adInteger:
                // A whole number kept as REAL in an INTEGER column is still a Long.
                if (c.d == static_cast<double>(static_cast<int32_t>(c.d)) && c.d >= -2147483648.0 && c.d <= 2147483647.0)
                    return vb::Variant(static_cast<int>(c.d));
                return vb::Variant(c.d);
            default: return vb::Variant(c.d);
            }
        case cText:
            if (type == adDate) {
                vb::Date d;
                if (dateOf(c, d)) return vb::Variant(d);
                if (vb::Date::fromIsoString(textOf(c), d)) return vb::Variant(d);
            }
            return vb::Variant(textOf(c));
        }
        return vb::Variant::Null();
    }

    // What value() gives, as CDbl gives it (0 for Null).
    double numberValue(const Cell& c, int type) const {
        const bool plain = type == adDouble || type == adInteger || type == adVariant;
        if (c.kind == cNull) return 0.0;
        if (c.kind == cReal && plain) return c.d;
        if (c.kind == cInt && plain) return static_cast<double>(c.i);
        return vb::CDbl(value(c, type));
    }

    // value() where it gives a Long or a Date, without making the Variant.
    static bool wholeValue(const Cell& c, int type, int32_t& out) {
        switch (c.kind) {
        case cInt:
            if (type == adCurrency || type == adDouble || type == adDate || type == adBoolean || type == adVarChar ||
                type == adVarWChar || c.i < std::numeric_limits<int32_t>::min() ||
                c.i > std::numeric_limits<int32_t>::max())
                return false;
            out = int32_t(c.i);
            return true;
        case cReal:
            if (type != adInteger || !(c.d == static_cast<double>(static_cast<int32_t>(c.d)) && c.d >= -2147483648.0 &&
                                       c.d <= 2147483647.0))
                return false;
            out = static_cast<int32_t>(c.d);
            return true;
        default: return false;
        }
    }
    bool dayValue(const Cell& c, int type, vb::Date& out) const {
        switch (c.kind) {
        case cDate: out = vb::Date(c.d); return true;
        case cInt: if (type != adDate) return false; out = vb::Date(static_cast<double>(c.i)); return true;
        case cReal: if (type != adDate) return false; out = vb::Date(c.d); return true;
        case cText: {
            vb::Date d;
            if (type != adDate || !(dateOf(c, d) || vb::Date::fromIsoString(textOf(c), d))) return false;
            out = d;
            return true;
        }
        default: return false;
        }
    }

    // What value() gives, as CStr gives it ("" for Null), without a Variant
    // for the kinds a list reads most.
    QString textValue(const Cell& c, int col) const {
        const int type = cols[col].type;
        switch (c.kind) {
        case cNull: return QString();
        case cText:
            if (type != adDate) return sharedText(c, col);
            if (vb::Date d; dateOf(c, d)) return vb::DateToText(d);
            break;
        case cInt:
            if (type == adBoolean) return c.i != 0 ? QStringLiteral("True") : QStringLiteral("False");
            if (type != adCurrency && type != adDouble && type != adDate &&
                c.i >= std::numeric_limits<int32_t>::min() && c.i <= std::numeric_limits<int32_t>::max())
                return wholeText(c.i);
            break;
        case cBool: return c.i != 0 ? QStringLiteral("True") : QStringLiteral("False");
        default: break;
        }
        return vb::CStr(value(c, type));
    }

    // Texts a list repeats row after row (names, categories, notes) are made
    // once and shared; a column that keeps giving new texts stops trying.
    // Kept in a small open-addressed table per column whose keys are the
    // texts' places in the store, so a lookup makes no string of its own.
    struct SharedTexts {
        struct Place {
            int64_t at = 0;
            uint64_t hash = 0;
            uint32_t len = 0;
            bool full = false;
            QString text;
        };
        std::vector<Place> places;   // a power of two, at most half used; empty: none yet
        size_t used = 0;
        bool off = false;
    };
    mutable std::vector<SharedTexts> shared;
    static uint64_t textHash(const char* p, size_t n) {
        constexpr uint64_t k = 0x9E3779B97F4A7C15ULL;
        uint64_t h = n * k;
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * k;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        for (size_t j = 0; j < n; ++j) w |= uint64_t(uint8_t(p[j])) << (8 * j);
        h = (h ^ w) * k;
        return h ^ (h >> 32);
    }
    QString sharedText(const Cell& c, int col) const {
        if (shared.size() != cols.size()) shared.resize(cols.size());
        SharedTexts& s = shared[size_t(col)];
        if (s.off) return textOf(c);
        const char* p = textAt(c.i);
        const uint64_t h = textHash(p, c.len);
        if (s.places.empty()) s.places.resize(64);
        size_t mask = s.places.size() - 1;
        size_t i = size_t(h) & mask;
        for (;; i = (i + 1) & mask) {
            const SharedTexts::Place& place = s.places[i];
            if (!place.full) break;
            if (place.hash == h && place.len == c.len && std::memcmp(textAt(place.at), p, c.len) == 0)
                return place.text;
        }
        QString t = textOf(c);
        constexpr size_t kMostShared = 512;
        if (s.used >= kMostShared) {
            s.off = true;
            s.places = {};
            return t;
        }
        if (2 * (s.used + 1) > s.places.size()) {
            std::vector<SharedTexts::Place> old(s.places.size() * 2);
            old.swap(s.places);
            mask = s.places.size() - 1;
            for (SharedTexts::Place& o : old) {
                if (!o.full) continue;
                size_t j = size_t(o.hash) & mask;
                while (s.places[j].full) j = (j + 1) & mask;
                s.places[j] = std::move(o);
            }
            i = size_t(h) & mask;
            while (s.places[i].full) i = (i + 1) & mask;
        }
        s.places[i] = {c.i, h, c.len, true, t};
        ++s.used;
        return t;
    }

    // A stored date's text parsed; lists in date order repeat the same day
    // row after row, so the last one parsed is kept.
    mutable std::string lastDateText;
    mutable vb::Date lastDate;
    bool dateOf(const Cell& c, vb::Date& d) const {
        const char* p = textAt(c.i);
        if (c.len == lastDateText.size() && std::memcmp(p, lastDateText.data(), c.len) == 0) {
            d = lastDate;
            return true;
        }
        if (!parseIsoDate(p, c.len, d)) return false;
        lastDateText.assign(p, c.len);
        lastDate = d;
        return true;
    }

    // A whole number's digits, as QString::number writes them. Counts,
    // quantities and flags repeat the same small numbers row after row:
    // those are made once and shared.
    static QString wholeText(int64_t v) {
        constexpr int64_t kShared = 1024;
        if (v >= 0 && v < kShared) {
            thread_local std::array<QString, kShared> small;
            QString& t = small[size_t(v)];
            if (t.isNull()) t = spelled(v);
            return t;
        }
        return spelled(v);
    }
    static QString spelled(int64_t v) {
        char16_t digits[24];
        int n = 0;
        uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        do digits[n++] = char16_t(u'0' + m % 10);
        while ((m /= 10) != 0);
        if (v < 0) digits[n++] = u'-';
        QString out(n, Qt::Uninitialized);
        std::reverse_copy(digits, digits + n, reinterpret_cast<char16_t*>(out.data()));
        return out;
    }

    // What value() gives, as CCur gives it (0 for Null).
    vb::Currency amountValue(const Cell& c, int type) const {
        switch (c.kind) {
        case cNull: return vb::Currency();
        case cCurrency: return vb::Currency::fromRaw(c.i);
        case cInt:
            if (type == adCurrency) return currencyOf(c.i);
            if ((type == adInteger || type == adVariant) && c.i >= std::numeric_limits<int32_t>::min() &&
                c.i <= std::numeric_limits<int32_t>::max())
                return vb::Currency::fromLong(int32_t(c.i));
            break;
        case cReal:
            if (type == adCurrency) return vb::Currency::fromDouble(c.d);
            break;
        default: break;
        }
        return vb::CCur(value(c, type));
    }

    // A value converted to the column's type, as an assignment to the field stores it.
    Cell convert(const vb::Variant& v, int type) {
        if (v.isNull() || v.isEmpty()) return nullCell();
        Cell c = nullCell();
        switch (type) {
        case adVarChar:
        case adVarWChar: {
            const QByteArray u = (v.type() == vb::VarType::String ? v.stringValue() : vb::CStr(v)).toUtf8();
            return textCell(u.constData(), static_cast<size_t>(u.size()));
        }
        case adCurrency: c.kind = cCurrency; c.i = vb::CCur(v).raw(); return c;
        case adDate: c.kind = cDate; c.d = vb::CDate(v).serial(); return c;
        case adInteger: c.kind = cInt; c.i = vb::CLng(v); return c;
        case adDouble: c.kind = cReal; c.d = vb::CDbl(v); return c;
        case adBoolean: c.kind = cBool; c.i = vb::CBool(v) ? 1 : 0; return c;
        default:
            switch (v.type()) {
            case vb::VarType::Integer:
            case vb::VarType::Long: c.kind = cInt; c.i = v.longValue(); return c;
            case vb::VarType::Double: c.kind = cReal; c.d = v.doubleValue(); return c;
            case vb::VarType::Currency: c.kind = cCurrency; c.i = v.currencyValue().raw(); return c;
            case vb::VarType::Date: c.kind = cDate; c.d = v.dateValue().serial(); return c;
            case vb::VarType::Boolean: c.kind = cBool; c.i = v.boolValue() ? 1 : 0; return c;
            default: {
                const QByteArray u = v.stringValue().toUtf8();
                return textCell(u.constData(), static_cast<size_t>(u.size()));
            }
            }
        }
    }
};

namespace {

// The store's row of the current record, with the checks of requireOpen,
// checkColumn and count in one place. Every typed read of a long list
// passes here, so it is kept where the reads can inline it.
inline int rowOf(bool open, const RowStore* store, const std::vector<int>& order, long pos, int col) {
    if (!open) vb::Raise(vb::err::ObjectClosed);
    if (col < 0 || col >= store->ncols()) vb::Raise(vb::err::ItemNotFound);
    if (order.empty()) {
        if (pos >= store->rows) vb::Raise(vb::err::NoCurrentRecord);
        return static_cast<int>(pos);
    }
    if (pos >= static_cast<long>(order.size())) vb::Raise(vb::err::NoCurrentRecord);
    return order[static_cast<size_t>(pos)];
}

} // namespace

// Fields assigned on the current row and not yet written, with their old values.
struct Recordset::EditState {
    int row = -1;
    std::vector<std::pair<int, Cell>> old;
};

// ---- Field ----

QString Field::Name() const {
    rs_->requireOpen();
    return QString::fromUtf8(rs_->store_->cols[col_].name);
}

int Field::Type() const {
    rs_->requireOpen();
    return rs_->store_->cols[col_].type;
}

vb::Variant Field::Value() const { return rs_->valueAt(col_); }

QString Field::Text() const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    return s.textValue(s.at(row, col_), col_);
}

bool Field::Whole(int32_t& out) const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    return RowStore::wholeValue(s.at(row, col_), s.cols[col_].type, out);
}

bool Field::Day(vb::Date& out) const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    return s.dayValue(s.at(row, col_), s.cols[col_].type, out);
}

bool Field::Utf8(QByteArrayView& out) const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    const Cell& c = s.at(row, col_);
    const int type = s.cols[col_].type;
    switch (c.kind) {
    case cNull: out = QByteArrayView(); return true;
    case cText:
        if (type == adDate) return false;
        out = QByteArrayView(s.textAt(c.i), qsizetype(c.len));
        return true;
    case cBool: out = c.i != 0 ? QByteArrayView("True") : QByteArrayView("False"); return true;
    case cInt:
        if (type != adBoolean) return false;
        out = c.i != 0 ? QByteArrayView("True") : QByteArrayView("False");
        return true;
    default: return false;
    }
}

double Field::Number() const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    return s.numberValue(s.at(row, col_), s.cols[col_].type);
}

vb::Currency Field::Amount() const {
    const int row = rowOf(rs_->open_, rs_->store_.get(), rs_->order_, rs_->pos_, col_);
    const RowStore& s = *rs_->store_;
    return s.amountValue(s.at(row, col_), s.cols[col_].type);
}

void Field::setValue(const vb::Variant& v) { rs_->setValueAt(col_, v); }

// ---- Fields ----

int Fields::Count() const {
    if (!rs_->open_ && rs_->pendingDefs_) return rs_->pendingDefs_->ncols();
    rs_->requireOpen();
    return rs_->store_->ncols();
}

Field Fields::operator[](int ordinal) const {
    rs_->requireOpen();
    rs_->checkColumn(ordinal);
    return Field(rs_, ordinal);
}

Field Fields::operator[](const QString& name) const { return Field(rs_, rs_->column(name)); }

Field Fields::operator[](const char* name) const { return Field(rs_, rs_->column(name)); }

void Fields::Append(const QString& name, int type, int definedSize) {
    if (rs_->open_) vb::Raise(vb::err::ObjectOpen);
    if (!rs_->pendingDefs_) {
        rs_->pendingDefs_ = std::make_shared<RowStore>();
        rs_->pendingDefs_->memory = true;
    }
    rs_->pendingDefs_->addColumn(name.toUtf8(), type, definedSize);
}

// ---- Recordset ----

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::requireOpen() const {
    if (!open_) vb::Raise(vb::err::ObjectClosed);
}

long Recordset::count() const { return order_.empty() ? store_->rows : static_cast<long>(order_.size()); }

int Recordset::rowAt(long pos) const { return order_.empty() ? static_cast<int>(pos) : order_[pos]; }

void Recordset::checkColumn(int col) const {
    if (col < 0 || col >= store_->ncols()) vb::Raise(vb::err::ItemNotFound);
}

int Recordset::column(const QString& name) const {
    requireOpen();
    const int col = store_->find(name);
    if (col < 0) vb::Raise(vb::err::ItemNotFound);
    return col;
}

int Recordset::column(const char* name) const {
    requireOpen();
    const int col = store_->find(name);
    if (col < 0) vb::Raise(vb::err::ItemNotFound);
    return col;
}

int Recordset::State() const { return open_ ? adStateOpen : adStateClosed; }

void Recordset::Open() { Open(Source, ActiveConnection, CursorType, LockType, -1); }

void Recordset::beginOpen(const QString& source, const ConnectionPtr& cn) {
    if (open_) vb::Raise(vb::err::ObjectOpen);
    Source = source;
    ActiveConnection = cn;
    order_.clear();
    sort_.clear();
    pos_ = 0;
    pendingNew_ = false;
    edits_.reset();
    updateCn_.reset();
}

void Recordset::Open(const QString& source, const ConnectionPtr& cn, int cursorType, int lockType, long options) {
    beginOpen(source, cn);
    CursorType = cursorType;
    LockType = lockType;
    if (source.trimmed().isEmpty() && !cn) {
        // An in-memory set of the fields appended so far.
        store_ = pendingDefs_ ? std::make_shared<RowStore>(*pendingDefs_) : std::make_shared<RowStore>();
        store_->memory = true;
        open_ = true;
        return;
    }
    if (!cn) vb::Raise(vb::err::ConnectionUnusable);
    // A set opened for update is read with its rowids by a rewritten
    // statement; only plain reads share prepared statements.
    if (LockType == adLockOptimistic) {
        openQuery(JetToSqlite(source), cn);
        return;
    }
    std::vector<SqlLiteral> lifted;
    const QString sql = JetToSqlite(source, lifted);
    openQuery(sql, cn, &lifted);
}

namespace {

bool startsWithWord(const QString& sql, const char* word) {
    const QString t = sql.trimmed();
    const qsizetype n = static_cast<qsizetype>(std::strlen(word));
    return t.size() > n && t.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 && t[n].isSpace();
}

QByteArray quoteIdent(const QByteArray& name) {
    QByteArray q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

} // namespace

void Recordset::openQuery(const QString& sql, const ConnectionPtr& cn, const std::vector<SqlLiteral>* lifted) {
    sqlite3* db = cn->Handle();
    std::unique_ptr<sqlite::Statement> st;
    bool withRowid = false;

    // A lock type 3 set over one table also reads each row's rowid, so an
    // assigned field can be written back to exactly that row.
    if (LockType == adLockOptimistic && startsWithWord(sql, "select")) {
        const QString upper = sql.toUpper();
        if (!upper.contains(QLatin1String("GROUP BY")) && !upper.contains(QLatin1String("DISTINCT"))) {
            const QString rewritten = QStringLiteral("SELECT _rowid_, ") + sql.trimmed().mid(6);
            try {
                auto candidate = std::make_unique<sqlite::Statement>(db, rewritten);
                sqlite3_stmt* s = candidate->get();
                const int n = sqlite3_column_count(s);
                const char* table = sqlite3_column_table_name(s, 0);
                bool oneTable = table && n > 1;
                for (int i = 1; oneTable && i < n; ++i) {
                    const char* t = sqlite3_column_table_name(s, i);
                    oneTable = t && std::strcmp(t, table) == 0 && sqlite3_column_origin_name(s, i);
                }
                if (oneTable) {
                    st = std::move(candidate);
                    withRowid = true;
                }
            } catch (const vb::RuntimeError&) {
                // Joins, views and expressions: read-only, read as written below.
            }
        }
    }
    if (!st && lifted) {
        st = std::make_unique<sqlite::Statement>(db, sql.toUtf8(), sqlite::Statement::Cached{});
        int k = 0;
        for (const SqlLiteral& v : *lifted) {
            if (v.text) st->bindText(++k, v.utf8);
            else st->bindInt64(++k, v.number);
        }
    }
    if (!st) st = std::make_unique<sqlite::Statement>(db, sql);
    sqlite3_stmt* s = st->get();

    const int total = sqlite3_column_count(s);
    if (total == 0) {
        // DELETE, INSERT, UPDATE: run it; the record set stays closed.
        st->runToEnd();
        return;
    }

    auto store = std::make_shared<RowStore>();
    const int first = withRowid ? 1 : 0;
    store->addColumnsOf(s, first);
    if (withRowid) store->table = QByteArray(sqlite3_column_table_name(s, 1));

    while (st->step()) {
        if (withRowid) store->rowids.push_back(sqlite3_column_int64(s, 0));
        store->addRow(s, first);
    }
    st->finalize();

    store_ = std::move(store);
    if (withRowid) updateCn_ = cn;
    open_ = true;
}

namespace {

struct Splitting {
    long long minimumBytes = Recordset::kSplitFileBytes;
    int parts = 0;
};
Splitting& splitting() {
    static Splitting s;
    return s;
}

// The processors this process may run on (one under "taskset -c 0", however
// many the machine has): parts beyond them only take turns on one.
int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

// How many parts a read of the file at path is split into.
int partsFor(const QString& path) {
    const Splitting& s = splitting();
    if (QFileInfo(path).size() < s.minimumBytes) return 1;
    if (s.parts > 0) return s.parts;
    return std::clamp(usableCpus(), 1, 4);
}

// One part of a split read: the keys from..to of the statement, read on a
// handle and a thread of its own.
struct Part {
    sqlite3* db = nullptr;
    const QByteArray* sql = nullptr;
    int64_t from = 0, to = 0;
    std::vector<sqlite3_value*> fixed;   // its own copies, bound from ?3 on
    sqlite3_stmt* st = nullptr;
    RowStore store;
    int rc = SQLITE_OK;
    Part() = default;
    Part(const Part&) = delete;
    Part& operator=(const Part&) = delete;
    ~Part() {
        sqlite3_finalize(st);
        for (sqlite3_value* v : fixed) sqlite3_value_free(v);
    }
    // Prepared and stepped on its own handle, on whatever thread runs it.
    void read() {
        rc = std::count(fixed.begin(), fixed.end(), nullptr) ? SQLITE_NOMEM
                                                              : sqlite3_prepare_v2(db, sql->constData(),
                                                                                   int(sql->size()), &st, nullptr);
        if (rc != SQLITE_OK) return;
        sqlite3_bind_int64(st, 1, from);
        sqlite3_bind_int64(st, 2, to);
        for (size_t k = 0; k < fixed.size(); ++k) sqlite3_bind_value(st, int(k) + 3, fixed[k]);
        try {
            store.addColumnsOf(st, 0);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) store.addRow(st, 0);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        } catch (...) {
            rc = SQLITE_NOMEM;
        }
    }
};

// NOCASE as the engine has it: ASCII letters folded, then the shorter first;
// Null before numbers before texts.
int compareNoCase(const RowStore& s, const Cell& a, const Cell& b) {
    auto rank = [](const Cell& c) { return c.kind == cNull ? 0 : (c.kind == cText ? 2 : 1); };
    if (rank(a) != rank(b)) return rank(a) - rank(b);
    if (rank(a) == 1) {
        const double x = a.kind == cInt ? double(a.i) : a.d, y = b.kind == cInt ? double(b.i) : b.d;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (rank(a) == 0) return 0;
    const int r = sqlite3_strnicmp(s.textAt(a.i), s.textAt(b.i), int(std::min(a.len, b.len)));
    return r != 0 ? r : int(a.len) - int(b.len);
}

} // namespace

void Recordset::SetSplitting(long long minimumFileBytes, int parts) {
    splitting() = {minimumFileBytes, parts};
}

void Recordset::OpenSplit(const QString& sqliteSql, const QString& span, const ConnectionPtr& cn,
                          const char* orderNoCase, bool keysDescending) {
    beginOpen(sqliteSql, cn);
    if (!cn) vb::Raise(vb::err::ConnectionUnusable);
    sqlite3* db = cn->Handle();

    // The span is read in a read transaction of this connection, kept until
    // every part is read: no other program's save can land in between.
    const bool began = sqlite3_get_autocommit(db) != 0;
    if (began && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite::RaiseEngine(db, sqlite3_errcode(db), false);
    struct EndRead {
        sqlite3* db;
        bool began;
        ~EndRead() { if (began) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db, began};

    sqlite::Statement spanSt(db, span.toUtf8(), sqlite::Statement::Cached{});
    int64_t low = std::numeric_limits<int64_t>::min(), high = std::numeric_limits<int64_t>::max();
    std::vector<sqlite3_value*> fixed;
    struct FreeValues {
        std::vector<sqlite3_value*>& v;
        ~FreeValues() { for (sqlite3_value* x : v) sqlite3_value_free(x); }
    } freeValues{fixed};
    int parts = 1;
    if (spanSt.step()) {
        sqlite3_stmt* s = spanSt.get();
        const int n = sqlite3_column_count(s);
        for (int i = 2; i < n; ++i) {
            fixed.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
            if (!fixed.back()) throw std::bad_alloc();
        }
        if (n >= 2 && sqlite3_column_type(s, 0) == SQLITE_INTEGER && sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
            low = sqlite3_column_int64(s, 0);
            high = sqlite3_column_int64(s, 1);
            parts = partsFor(cn->FilePath());
            // No more parts than keys.
            if (high < low) parts = 1;
            else if (uint64_t(high) - uint64_t(low) < uint64_t(parts)) parts = int(uint64_t(high) - uint64_t(low)) + 1;
        }
    }
    spanSt.finalize();
    // A span that read no table took no lock: the file's is taken now.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_NONE)
        sqlite::Statement(db, QByteArray("SELECT 1 FROM sqlite_schema LIMIT 1"), sqlite::Statement::Cached{}).runToEnd();
    const QByteArray sql = sqliteSql.toUtf8();
    // What this connection has written and not committed, no other handle
    // sees; in a write-ahead log, each helper would read the file as it
    // stands when it starts, whatever lock this one holds.
    if (sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE || (parts > 1 && cn->InWalMode())) parts = 1;

    // Handles of the same file for the other parts; each goes back to the
    // pool, with its busy handler, once every statement on it is finished.
    struct Helpers {
        std::vector<ConnectionPtr> list;
        ~Helpers() {
            for (const ConnectionPtr& h : list) {
                sqlite3_busy_handler(h->Handle(), &sqlite::WaitWhileBusy, nullptr);
                h->Close();
            }
        }
    } helpers;
    if (parts > 1) {
        try {
            const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
            for (int k = 1; k < parts; ++k) {
                auto h = std::make_shared<Connection>();
                h->OpenFile(cn->FilePath(), readOnly);
                // A helper never waits, nor asks, on its own thread.
                sqlite3_busy_handler(h->Handle(), nullptr, nullptr);
                helpers.list.push_back(h);
                if (!h->HoldsSameFileAs(*cn)) {
                    parts = 1;
                    break;
                }
            }
        } catch (const vb::RuntimeError&) {
            parts = 1;
        }
    }

    bool whole = true;
    std::vector<Part> split(static_cast<size_t>(parts > 1 ? parts : 0));
    if (parts > 1) {
        // Parts of equal key width; the first and last reach to the ends.
        const uint64_t width = (uint64_t(high) - uint64_t(low)) / uint64_t(parts) + 1;
        for (int k = 0; k < parts; ++k) {
            Part& p = split[size_t(k)];
            p.db = k == 0 ? db : helpers.list[size_t(k) - 1]->Handle();
            p.sql = &sql;
            p.from = k == 0 ? std::numeric_limits<int64_t>::min() : int64_t(uint64_t(low) + width * uint64_t(k));
            p.to = k == parts - 1 ? std::numeric_limits<int64_t>::max()
                                  : int64_t(uint64_t(low) + width * uint64_t(k + 1) - 1);
            for (sqlite3_value* v : fixed) p.fixed.push_back(sqlite3_value_dup(v));
        }
        std::vector<std::thread> threads;
        try {
            for (size_t k = 1; k < split.size(); ++k) threads.emplace_back([&p = split[k]] { p.read(); });
        } catch (const std::system_error&) {
            // No thread to spare: the parts left are read here.
        }
        for (size_t k = threads.size() + 1; k < split.size(); ++k) split[k].read();
        split[0].read();
        for (std::thread& t : threads) t.join();
        whole = !std::all_of(split.begin(), split.end(), [](const Part& p) { return p.rc == SQLITE_OK; });
    }

    auto store = std::make_shared<RowStore>();
    if (whole) {
        // One piece on this connection, its failures raised as any read's.
        sqlite::Statement st(db, sql, sqlite::Statement::Cached{});
        st.bindInt64(1, std::numeric_limits<int64_t>::min());
        st.bindInt64(2, std::numeric_limits<int64_t>::max());
        for (size_t k = 0; k < fixed.size(); ++k) sqlite3_bind_value(st.get(), int(k) + 3, fixed[k]);
        store->addColumnsOf(st.get(), 0);
        while (st.step()) store->addRow(st.get(), 0);
        st.finalize();
    } else {
        // The parts' rows one after another; their texts stay in the pieces
        // they were read into, each place moved by the pieces before it.
        store->cols = split[0].store.cols;
        const int width = store->ncols();
        for (size_t k = 0; k < split.size(); ++k) {
            RowStore& p = split[keysDescending ? split.size() - 1 - k : k].store;
            const int64_t base = int64_t(store->text.size()) << 32;
            for (int r = 0; r < p.rows; ++r) {
                Cell* row = store->addRow();
                for (int i = 0; i < width; ++i) {
                    row[i] = p.at(r, i);
                    if (row[i].kind == cText) row[i].i += base;
                }
            }
            for (std::string& piece : p.text) store->text.push_back(std::move(piece));
        }
        // A text added later starts a piece of its own.
        store->pieceUsed = store->text.empty() ? 0 : store->text.back().size();
    }

    if (orderNoCase && store->rows > 1) {
        const int col = store->find(orderNoCase);
        if (col < 0) vb::Raise(vb::err::ItemNotFound);
        std::vector<int> order(static_cast<size_t>(store->rows));
        for (int r = 0; r < store->rows; ++r) order[size_t(r)] = r;
        const RowStore& s = *store;
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return compareNoCase(s, s.at(a, col), s.at(b, col)) < 0; });
        auto sorted = std::make_shared<RowStore>();
        sorted->cols = store->cols;
        const int width = store->ncols();
        for (int r : order) std::copy_n(&store->at(r, 0), width, sorted->addRow());
        sorted->text = std::move(store->text);
        sorted->pieceUsed = store->pieceUsed;
        store = std::move(sorted);
    }
    store_ = std::move(store);
    open_ = true;
}

void Recordset::Close() {
    if (!open_) return;
    discardEdits();
    open_ = false;
    pendingNew_ = false;
    store_.reset();
    order_.clear();
    updateCn_.reset();
    pos_ = 0;
}

bool Recordset::Eof() const {
    requireOpen();
    return pos_ >= count();
}

bool Recordset::Bof() const {
    requireOpen();
    return count() == 0;
}

void Recordset::MoveFirst() {
    requireOpen();
    flushEdits();
    pos_ = 0;
}

void Recordset::MoveNext() {
    requireOpen();
    if (pos_ >= count()) vb::Raise(vb::err::NoCurrentRecord);
    flushEdits();
    ++pos_;
}

long Recordset::RecordCount() const {
    requireOpen();
    return count();
}

ado::Fields Recordset::Fields() { return ado::Fields(this); }

int Recordset::currentRow(int col) const { return rowOf(open_, store_.get(), order_, pos_, col); }

vb::Variant Recordset::valueAt(int col) const {
    const int row = currentRow(col);
    return store_->value(store_->at(row, col), store_->cols[col].type);
}

void Recordset::setValueAt(int col, const vb::Variant& v) {
    requireOpen();
    checkColumn(col);
    if (pos_ >= count()) vb::Raise(vb::err::NoCurrentRecord);
    const bool connected = updateCn_ && ActiveConnection == updateCn_ && LockType != adLockReadOnly;
    if (!store_->memory && !connected) vb::Raise(vb::err::NotUpdatable);
    const int row = rowAt(pos_);
    Cell c = store_->convert(v, store_->cols[col].type);
    if (!store_->memory) {
        if (!edits_) edits_ = std::make_shared<EditState>();
        if (edits_->row != row) {
            edits_->old.clear();
            edits_->row = row;
        }
        const bool seen = std::any_of(edits_->old.begin(), edits_->old.end(), [&](const auto& e) { return e.first == col; });
        if (!seen) edits_->old.emplace_back(col, store_->at(row, col));
    }
    store_->at(row, col) = c;
}

void Recordset::discardEdits() {
    if (!edits_ || edits_->old.empty() || !store_) return;
    for (const auto& [col, cell] : edits_->old) store_->at(edits_->row, col) = cell;
    edits_->old.clear();
}

void Recordset::flushEdits() {
    if (pendingNew_ || (edits_ && !edits_->old.empty())) Update();
}

void Recordset::Update() {
    requireOpen();
    if (store_->memory) {
        pendingNew_ = false;
        return;
    }
    const bool connected = updateCn_ && ActiveConnection == updateCn_ && LockType != adLockReadOnly;
    if (!connected) vb::Raise(vb::err::NotUpdatable);
    if (!edits_ || edits_->old.empty()) return;
    const int row = edits_->row;
    QByteArray sql = "UPDATE " + quoteIdent(store_->table) + " SET ";
    std::vector<vb::Variant> params;
    for (size_t k = 0; k < edits_->old.size(); ++k) {
        const int col = edits_->old[k].first;
        if (k) sql += ", ";
        sql += quoteIdent(store_->cols[col].origin) + "=?";
        params.push_back(store_->value(store_->at(row, col), store_->cols[col].type));
    }
    sql += " WHERE _rowid_=?";
    try {
        sqlite::Statement st(updateCn_->Handle(), sql);
        st.bindAll(params);
        sqlite3_bind_int64(st.get(), static_cast<int>(params.size()) + 1, store_->rowids[row]);
        st.runToEnd();
    } catch (...) {
        // What the file refused is not shown as if it were stored.
        discardEdits();
        throw;
    }
    edits_->old.clear();
}

void Recordset::AddNew() {
    requireOpen();
    if (!store_->memory) vb::Raise(vb::err::NotUpdatable);
    RowStore& s = *store_;
    Cell* cells = s.addRow();
    for (int i = 0; i < s.ncols(); ++i) cells[i] = nullCell();
    const int row = s.rows - 1;
    if (!order_.empty()) order_.push_back(row);
    pos_ = count() - 1;
    pendingNew_ = true;
}

namespace {

struct SortKey {
    int col;
    bool desc;
};

// One cell reduced to what ordering needs: Null first, then numbers and dates, then text.
struct SortValue {
    int rank = 0;   // 0 Null, 1 number, 2 text
    double num = 0;
    QString text;
};

int compareValues(const SortValue& a, const SortValue& b) {
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1) return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    if (a.rank == 2) return a.text.compare(b.text);
    return 0;
}

} // namespace

void Recordset::setSort(const QString& sort) {
    requireOpen();
    flushEdits();
    std::vector<SortKey> keys;
    for (const QString& part : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.last();
            if (dir.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) { desc = true; words.removeLast(); }
            else if (dir.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) words.removeLast();
        }
        QString name = words.join(QLatin1Char(' '));
        if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))) name = name.mid(1, name.size() - 2);
        keys.push_back({column(name), desc});
    }
    sort_ = sort;
    pos_ = 0;
    order_.clear();
    if (keys.empty()) return;

    const RowStore& s = *store_;
    const int n = s.rows;
    std::vector<std::vector<SortValue>> values(keys.size(), std::vector<SortValue>(static_cast<size_t>(n)));
    for (size_t k = 0; k < keys.size(); ++k) {
        const int col = keys[k].col;
        for (int r = 0; r < n; ++r) {
            const vb::Variant v = s.value(s.at(r, col), s.cols[col].type);
            SortValue& sv = values[k][r];
            switch (v.type()) {
            case vb::VarType::Null:
            case vb::VarType::Empty: sv.rank = 0; break;
            case vb::VarType::String: sv.rank = 2; sv.text = v.stringValue().toCaseFolded(); break;
            case vb::VarType::Currency: sv.rank = 1; sv.num = v.currencyValue().toDouble(); break;
            case vb::VarType::Date: sv.rank = 1; sv.num = v.dateValue().serial(); break;
            case vb::VarType::Double: sv.rank = 1; sv.num = v.doubleValue(); break;
            default: sv.rank = 1; sv.num = v.longValue(); break;
            }
        }
    }
    order_.resize(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) order_[r] = r;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            int c = compareValues(values[k][a], values[k][b]);
            if (keys[k].desc) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
}

QString Recordset::Sort() const { return sort_; }

std::shared_ptr<Recordset> Recordset::Clone() const {
    requireOpen();
    auto c = std::make_shared<Recordset>();
    c->ActiveConnection = ActiveConnection;
    c->CursorLocation = CursorLocation;
    c->CursorType = CursorType;
    c->LockType = LockType;
    c->Source = Source;
    c->store_ = store_;
    c->order_ = order_;
    c->sort_ = sort_;
    c->updateCn_ = updateCn_;
    c->open_ = true;
    c->pos_ = 0;
    return c;
}

} // namespace ado
