#pragma once
// A record set's field written into a loading grid row's cell the way the
// column keeps it: a number the column formats where the row holds one, the
// row's own UTF-8 bytes for a text, and the field's text otherwise (the
// same text either way). Long lists fill tens of thousands of rows so.
#include <bit>
#include <QByteArrayView>
#include "ado/Recordset.h"
#include "controls/FlexGrid.h"

namespace gridfill {

// A whole number (a key, a client number).
inline void Whole(controls::FlexGrid::RowFill& row, int c, const ado::Field& f) {
    if (int32_t n; f.Whole(n))
        row.number(c, n);
    else
        row.text(c, f.Text());
}

// A day, kept as its serial's bits for a cellformat::Day column.
inline void Day(controls::FlexGrid::RowFill& row, int c, const ado::Field& f) {
    if (vb::Date d; f.Day(d))
        row.number(c, std::bit_cast<int64_t>(d.serial()));
    else
        row.text(c, f.Text());
}

inline void Text(controls::FlexGrid::RowFill& row, int c, const ado::Field& f) {
    if (QByteArrayView bytes; f.Utf8(bytes))
        row.utf8(c, bytes);
    else
        row.text(c, f.Text());
}

// "Last, First" joined from the record set's own bytes.
inline void Name(controls::FlexGrid::RowFill& row, int c, const ado::Field& last, const ado::Field& first) {
    if (QByteArrayView l, f; last.Utf8(l) && first.Utf8(f))
        row.utf8(c, {l, ", ", f});
    else
        row.utf8(c, (last.Text() + QLatin1String(", ") + first.Text()).toUtf8());
}

} // namespace gridfill
