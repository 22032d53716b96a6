/*
 * Shared window for the short type lists: a one-column grid of type texts driven by
 * ListGridTemplate, where each row's text is its key. The constructor takes the window's texts and
 * a TypeTable that names the setup methods to list, save, replace, remove and count uses of a
 * type. The writer and duplicate check it gives the template both work through that table. A
 * rename is reported to TypeRenamed, which subclasses may override. A delete first asks, giving
 * the count of records that still use the type.
 */
#include "books/TypeListEditor.h"
#include <memory>
#include "data/Globals.h"
#include "data/cSetup.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"

namespace books {

// Column 0 is the row marker and column 1 the type text; keyCols and saveWhen keep the template's
// defaults.
TypeListEditor::TypeListEditor(Texts texts, TypeTable table)
    : list_(PaymentList, OldRow, NewRow,
            ListGridTemplate::Options{
                .rows = {.formName = texts.formName,
                         .setNewRowStatusName = texts.setNewRowStatusName,
                         .afterRowEditName = texts.afterRowEditName,
                         .topRowStep = false},
                .formatString = texts.header,
                .colWidths = {300, 1500},
            }),
      texts_(std::move(texts)),
      table_(table) {
    setCaption(texts_.caption);
    setFixedBorder();
    // As wide as the category editor, so the title bar shows the whole caption.
    setClientSize(4755, 3480);
    PaymentList.Move(120, 120, 3135, 3240);
    btnNew.setCaption(QStringLiteral("&New"));
    btnNew.Move(3420, 120, 1215, 375);
    btnDelete.setCaption(QStringLiteral("&Delete"));
    btnDelete.Move(3420, 600, 1215, 375);
    btnExit.setCaption(QStringLiteral("&Exit"));
    btnExit.Move(3420, 2985, 1215, 375);
    btnExit.setCancel(true);
    forms::Form::setKeyboardOrder({&PaymentList, &btnNew, &btnDelete, &btnExit});

    // text is the row's new type; stored is the text it was saved under, which is empty for a new
    // row.
    list_.WriteRow = [this](int row, const QString& stored) {
        const QString text = PaymentList.TextMatrix(row, 1);
        auto otherRowStores = [this, row](const QString& t) { return list_.otherRowStores(row, t); };
        // The records follow only a replaced type; while another row still
        // shows the former text, the edit adds a type.
        const bool renames = !stored.isEmpty() && stored != text && !otherRowStores(stored);
        // If two rows are stored as "Cash" and one is edited to "Card", otherRowStores finds the
        // other row, so "Card" is saved as a new type and renames stays false.
        const bool ok = SaveTypeText(table_, stored, text, otherRowStores);
        // TypeRenamed runs only after a successful save.
        if (ok && renames) TypeRenamed(stored, text);
        return ok;
    };
    // The duplicate check looks the key up in the table's own list.
    list_.Listed = [this](const QString& key) { return books::Listed(table_.List, key); };

    btnNew.Click = [this] { btnNew_Click(); };
    btnDelete.Click = [this] { btnDelete_Click(); };
    btnExit.Click = [this] { btnExit_Click(); };
    PaymentList.setEditable(true);
    PaymentList.setFixedCols(1);
    PaymentList.GotFocus = [this] { PaymentList_GotFocus(); };
    PaymentList.LeaveCell = [this] { PaymentList_LeaveCell(); };
    PaymentList.RowColChange = [this] { PaymentList_RowColChange(); };
    PaymentList.LostFocus = [this] { PaymentList_LostFocus(); };
    PaymentList.AfterEdit = [this](int r, int c) { PaymentList_AfterEdit(r, c); };
    PaymentList.Click = [this] { PaymentList_Click(); };
}

TypeListEditor::~TypeListEditor() = default;

QString TypeListEditor::label(const char* proc) const {
    // Builds error labels such as "PaymentCategories.Form_Load -" from the form name given by the
    // subclass.
    return texts_.formName + QLatin1Char('.') + QString::fromLatin1(proc) + QStringLiteral(" -");
}

void TypeListEditor::Form_Load() {
    vb::Trap(label("Form_Load"), [&] {
        // Each record's Type field becomes one row's text in column 1.
        list_.Load(table_.shared, [](ado::Recordset& rs) { return vb::CStr(rs.Fields("Type").Value()); });
    });
}

void TypeListEditor::Form_QueryUnload(bool& Cancel, int) {
    if (!list_.SaveBeforeClose()) Cancel = true;
}


void TypeListEditor::btnNew_Click() {
    vb::Trap(label("btnNew_Click"), [&] { list_.New(); });
}

void TypeListEditor::btnDelete_Click() {
    vb::Trap(label("btnDelete_Click"), [&] {
        list_.Delete(
            [&](int row) {
                // The clicked row's text is kept in DeleteType for the remove step, which receives
                // only the row number.
                DeleteType = PaymentList.TextMatrix(row, 1);
                return vb::MsgBox(DeleteQuestion(DeleteType), vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2,
                                  texts_.deleteTitle) == vb::vbYes;
            },
            [&](int) { return DeleteTypeText(table_, DeleteType); });
    });
}

// Says how many records use the type: they keep it as their own text.
QString TypeListEditor::DeleteQuestion(const QString& type) {
    int32_t uses = 0;
    {
        std::shared_ptr<cSetup> setup = Globals::Required(Globals::SharedSetup);
        const ConnectionScope opened = setup->OpenScope();
        uses = ((*setup).*table_.Uses)(type);
    }
    if (uses == 0) return texts_.deletePrompt + type + QStringLiteral("?");
    if (uses == 1) return QStringLiteral("1 %1 uses %2. It keeps it. Delete the type from the list?").arg(texts_.user, type);
    // With 3 uses and users set to "payments received", this reads "3 payments received use Cash.
    // They keep it. Delete the type from the list?"
    return QStringLiteral("%1 %2 use %3. They keep it. Delete the type from the list?").arg(uses).arg(texts_.users, type);
}

void TypeListEditor::btnExit_Click() { list_.Exit(*this); }

void TypeListEditor::PaymentList_GotFocus() { list_.GotFocus(); }

void TypeListEditor::PaymentList_LeaveCell() { list_.LeaveCell(); }

void TypeListEditor::PaymentList_RowColChange() {
    vb::Trap(label("PaymentList_RowColChange"), [&] { list_.RowColChange(); });
}

void TypeListEditor::PaymentList_LostFocus() {
    vb::Trap(label("PaymentList_LostFocus"), [&] { list_.LostFocus(); });
}

void TypeListEditor::PaymentList_AfterEdit(int, int) {
    vb::Trap(label("PaymentList_AfterEdit"), [&] { list_.AfterEdit(); });
}

void TypeListEditor::PaymentList_Click() {
    vb::Trap(label("PaymentList_Click"), [&] {
        // Clicking a data row notes its type; a click on the header row is ignored.
        if (PaymentList.Row() >= 1) DeleteType = PaymentList.TextMatrix(PaymentList.Row(), 1);
    });
}

void TypeListEditor::SetOldRowStatus() { list_.SetOldRowStatus(); }
void TypeListEditor::SaveRow() { list_.SaveRow(); }

} // namespace books
