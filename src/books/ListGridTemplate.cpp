/*
 * Drives an editable list grid whose rows are keyed records. Load fills the grid from a recordset
 * and keeps, in stored_, each row's key as last loaded or written, so a save can tell a renamed
 * row from a new one and Delete can drop every row stored under the same record. The row editor's
 * SaveRecord hook runs saveRecord, which calls the owning window's WriteRow to store a row and
 * Listed to test the table for a key. The free functions below read and change type tables through
 * the shared setup object, then reload each table's shared recordset.
 */
#include "books/ListGridTemplate.h"
#include <memory>
#include <utility>
#include "data/Globals.h"
#include "data/cSetup.h"
#include "forms/Form.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace books {

namespace {
// Every list keeps its blank entry row.
controls::GridRowEditor::Options withEntryRow(controls::GridRowEditor::Options o) {
    o.entryRow = true;
    return o;
}
} // namespace

// oldRow and newRow are the window's own fields, held by reference and shared with the row editor,
// so both see the same row when a save writes.
ListGridTemplate::ListGridTemplate(controls::FlexGrid& grid, int& oldRow, int& newRow, Options options)
    : grid_(grid), oldRow_(oldRow), opt_(std::move(options)),
      rows_(grid, Globals::RowChanged, oldRow, newRow, withEntryRow(opt_.rows)) {
    // Every save the row editor makes goes through saveRecord; the lambda captures this, so the
    // hook is only valid while this object lives.
    rows_.SaveRecord = [this](int row, QString& key) { return saveRecord(row, key); };
}

// ---------------------------------------------------------------- loading

void ListGridTemplate::Load(const ado::RecordsetPtr& rs, const std::function<QString(ado::Recordset&)>& rowText) {
    controls::FlexGrid& g = grid_;
    g.Clear();
    // A fresh grid has its header only; the records follow it.
    g.setRows(1);
    g.setFormatString(opt_.formatString);
    // Widths go to columns 0 onward, in order; columns past the end of colWidths keep their width.
    for (int c = 0; c < int(opt_.colWidths.size()); ++c) g.setColWidth(c, opt_.colWidths[c]);
    g.setTopRow(1);

    long count = 0;
    // A null or closed recordset leaves count at 0, so the grid is cut back to its header row.
    if (rs && rs->State() == ado::adStateOpen) {
        count = rs->RecordCount();
        // MoveFirst runs only when there are records; the loop still ends on Eof.
        if (count > 0) rs->MoveFirst();
        while (!rs->Eof()) {
            // The leading tab leaves the fixed column 0 empty, so the row text fills column 1
            // onward; for example "Ground\t5 lb" lands in columns 1 and 2.
            g.AddItem(QStringLiteral("\t") + rowText(*rs));
            rs->MoveNext();
        }
    }
    // The row count comes from RecordCount, not from the rows added: 3 records give 4 rows, the
    // header plus 3.
    g.setRows(int(count) + 1);
    rows_.KeepEntryRow();
    // stored_ is indexed by grid row, with slot 0 for the header left empty; each loaded row
    // counts as already stored under its key.
    stored_.assign(g.Rows(), QString());
    for (int r = 1; r < g.Rows(); ++r) stored_[r] = keyOf(r);
}

// ---------------------------------------------------------------- keys

QString ListGridTemplate::keyOf(int row) const {
    // Joins the key columns with tabs, so "Ground" and "5 lb" give "Ground\t5 lb".
    QStringList parts;
    for (int c : opt_.keyCols) {
        const QString t = grid_.TextMatrix(row, c);
        // One empty key cell makes the whole key empty, which the rest of the class reads as a row
        // that is not a record.
        if (t.isEmpty()) return QString();
        parts << t;
    }
    return parts.join(QLatin1Char('\t'));
}

void ListGridTemplate::syncStored() const {
    // Keeps stored_ as long as the grid after rows are added or removed; new slots start empty,
    // meaning unstored. stored_ is changed from a const method, so it must be mutable.
    if (int(stored_.size()) != grid_.Rows()) stored_.resize(grid_.Rows());
}

QString ListGridTemplate::storedKey(int row) const {
    syncStored();
    // The header row and rows outside the grid read as unstored.
    return row > 0 && row < int(stored_.size()) ? stored_[row] : QString();
}

// True when a row other than row is still stored under key. Empty slots never match, and the
// compare is exact, letter case included.
bool ListGridTemplate::otherRowStores(int row, const QString& key) const {
    syncStored();
    for (int r = 1; r < int(stored_.size()); ++r)
        if (r != row && !stored_[r].isEmpty() && stored_[r] == key) return true;
    return false;
}

// The save step of the row convention: a row without its key is not a
// record and writes nothing, but still counts as done.
bool ListGridTemplate::saveRecord(int row, QString& key) {
    // now is the key the row shows; was is the key it was stored under.
    QString now = keyOf(row);
    const QString was = storedKey(row);
    // Shown twice but stored once, a delete of either row would take the
    // record the other still shows.
    if (!now.isEmpty() && now.compare(was, Qt::CaseInsensitive) != 0 && Listed && Listed(now)) {
        vb::MsgBox(QString(now).replace(QLatin1Char('\t'), QLatin1Char(' ')) + QStringLiteral(" is already in the list."),
                   vb::vbExclamation);
        // The key cells go back to the stored key, or are blanked for an unstored row, and the
        // save carries on with the old key.
        giveBack(row, was);
        now = was;
    }
    // key is the caller's out value, the text of the row editor's key column; it is set whether or
    // not anything is written.
    key = grid_.TextMatrix(row, opt_.rows.keyCol);
    if (now.isEmpty()) return true;
    // With no WriteRow, or a refused write, the save fails and stored_ keeps the old key. WriteRow
    // gets the stored key so it can replace or remove the former record.
    if (!WriteRow || !WriteRow(row, storedKey(row))) return false;
    // Resizes again before indexing, in case the grid's row count changed since storedKey was
    // read.
    syncStored();
    stored_[row] = now;
    return true;
}

// An unstored row is blanked in every column from 1 on, not only its key columns. A stored row
// gets each key column back from the tab-split key; any missing part comes back as empty text.
void ListGridTemplate::giveBack(int row, const QString& was) {
    if (was.isEmpty()) {
        for (int c = 1; c < grid_.Cols(); ++c) grid_.setTextMatrix(row, c, QString());
        return;
    }
    const QStringList parts = was.split(QLatin1Char('\t'));
    for (size_t i = 0; i < opt_.keyCols.size(); ++i) grid_.setTextMatrix(row, opt_.keyCols[i], parts.value(qsizetype(i)));
}

// ---------------------------------------------------------------- events

void ListGridTemplate::GotFocus() { grid_.setCol(1); }

void ListGridTemplate::AfterEdit() {
    const int row = grid_.Row();
    // AtEdit writes the row at once, as soon as its first key column has text; the other mode only
    // marks the row, and the row is written when it is left.
    if (opt_.saveWhen == SaveWhen::AtEdit) {
        if (!grid_.TextMatrix(row, opt_.keyCols.front()).isEmpty()) {
            oldRow_ = row;
            // A save that failed stays pending, so leaving the row tries again.
            if (!rows_.SaveRow()) rows_.MarkChanged();
        }
    } else if (!keyOf(row).isEmpty()) {
        // The edited row is the one whose marker shows the pending edit.
        oldRow_ = row;
        rows_.MarkChanged();
    }
    // Refreshes the row marker after either path.
    rows_.SetOldRowStatus();
}

// ---------------------------------------------------------------- buttons

void ListGridTemplate::New() {
    controls::FlexGrid& g = grid_;
    // A row is added only when the last row's first key column has text, so repeated clicks reuse
    // the same blank row.
    if (!g.TextMatrix(g.Rows() - 1, opt_.keyCols.front()).isEmpty()) g.setRows(g.Rows() + 1);
    // With 7 or more rows the grid scrolls to its end; 10 rows put row 5 at the top.
    if (g.Rows() >= 7) g.setTopRow(g.Rows() - 5);
    g.setRow(g.Rows() - 1);
    g.SetFocus();
}

void ListGridTemplate::Delete(const std::function<bool(int row)>& ask, const std::function<bool(int row)>& remove) {
    controls::FlexGrid& g = grid_;
    const int row = g.Row();
    // The header, out-of-range rows and rows whose first key column is empty are ignored.
    if (row < 1 || row >= g.Rows()) return;
    if (g.TextMatrix(row, opt_.keyCols.front()).isEmpty()) return;
    // ask runs first, so the window can note the row's text there for remove to use.
    if (!ask(row)) return;
    const QString key = storedKey(row);
    // A failed remove leaves both the grid and stored_ untouched.
    if (!remove(row)) return;
    syncStored();
    // Walks bottom-up, so removing a row does not shift rows still to be checked. The selected row
    // always goes; other rows go only when they share its non-empty stored key, such as two rows
    // both stored as "Cash".
    for (int r = g.Rows() - 1; r >= 1; --r) {
        if (r != row && (key.isEmpty() || stored_[r] != key)) continue;
        g.RemoveItem(r);
        stored_.erase(stored_.begin() + r);
    }
}

void ListGridTemplate::Exit(forms::Form& window) { forms::Form::Unload(window); }

// ---------------------------------------------------------------- type tables

namespace {

// Reloads the table's list through its List member; a null result becomes an empty recordset, so
// after renew table.shared is not null.
void renew(const TypeTable& table, cSetup& setup) {
    ado::RecordsetPtr fresh = (setup.*table.List)();
    table.shared = fresh ? fresh : std::make_shared<ado::Recordset>();
}

} // namespace

// Looks for a record whose leading fields match the key's tab-separated parts in order, ignoring
// case; a null field never matches. The key "Ground\t5 lb" needs field 0 to read "ground" and
// field 1 to read "5 LB".
bool ListHolds(const ado::RecordsetPtr& rs, const QString& key) {
    if (!rs || rs->State() != ado::adStateOpen) return false;
    const QStringList parts = key.split(QLatin1Char('\t'));
    bool found = false;
    if (rs->RecordCount() > 0) rs->MoveFirst();
    while (!rs->Eof() && !found) {
        found = true;
        for (qsizetype i = 0; i < parts.size() && found; ++i) {
            const vb::Variant v = rs->Fields(int(i)).Value();
            found = !v.isNull() && vb::CStr(v).compare(parts[i], Qt::CaseInsensitive) == 0;
        }
        rs->MoveNext();
    }
    // The cursor goes back to the first record afterwards, so the next reader of the set starts at
    // its top.
    if (rs->RecordCount() > 0) rs->MoveFirst();
    return found;
}

bool Listed(ado::RecordsetPtr (cSetup::*list)(), const QString& key) {
    std::shared_ptr<cSetup> setup = Globals::Required(Globals::SharedSetup);
    // The connection stays open for the lookup and closes when the scope ends on return.
    const ConnectionScope opened = setup->OpenScope();
    return ListHolds(((*setup).*list)(), key);
}

bool SaveTypeText(const TypeTable& table, const QString& storedType, const QString& text,
                  const std::function<bool(const QString&)>& otherRowShows) {
    std::shared_ptr<cSetup> setup = Globals::Required(Globals::SharedSetup);
    const ConnectionScope opened = setup->OpenScope();
    bool ok = true;
    // The former text stays while another row still shows it.
    const bool replacing = !storedType.isEmpty() && !(otherRowShows && otherRowShows(storedType));
    // Ending an edit without a change writes nothing.
    if (storedType != text)
        ok = replacing ? ((*setup).*table.Replace)(storedType, text) : ((*setup).*table.Save)(text);
    // Replaced in one step: the list is never empty while a report waits.
    renew(table, *setup);
    return ok;
}

bool DeleteTypeText(const TypeTable& table, const QString& text) {
    std::shared_ptr<cSetup> setup = Globals::Required(Globals::SharedSetup);
    const ConnectionScope opened = setup->OpenScope();
    // The list is reloaded even when Remove fails, so it matches the table either way.
    const bool ok = ((*setup).*table.Remove)(text);
    renew(table, *setup);
    return ok;
}

} // namespace books
