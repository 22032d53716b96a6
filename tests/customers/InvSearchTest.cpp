// The item picker: its lists, and what one pick does to stock, the invoice's
// lines and its total.
#include "customers/InvoiceFixture.h"
#include <QTest>
#include "books/InventoryCats.h"
#include "books/frmInventory.h"
#include "forms/Twips.h"

using namespace invoicetest;
using testsupport::click;

namespace {

// Fixture for the item picker tests; each test builds its own categories and items, then opens the
// picker for an invoice of client 1001.
class InvSearchTest : public InvoiceFixture {
protected:
    // The base SetUp runs first so that company and client rows go into the fixture's data file;
    // each picker test relies on client 1001 existing.
    void SetUp() override {
        InvoiceFixture::SetUp();
        company(6);
        client(1001, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    }
    // A new invoice with its header stored and the picker open on it.
    InvSearch& openPicker() {
        // startProgram has to run before openNew, because the editor is opened inside the started
        // program.
        startProgram();
        InvoiceDetail& d = openNew(1001);
        // New Item is the only route to the picker here, so the returned picker always belongs to
        // a fresh invoice with no lines.
        click(d.btnNewItem);
        return forms::Form::get<InvSearch>();
    }
    // Counts every row in tb_trans across all invoices; each test starts with none, so the count
    // equals the lines the test has added.
    int lines() const { return count(QStringLiteral("select count(*) from tb_trans")); }
};

// Categories go in out of order (7, 1, 1000) to show that the combo sorts them by number and pads
// them to three digits.
TEST_F(InvSearchTest, ListsTheEditorsCategoryAndTheCategories) {
    category(7, QStringLiteral("Widgets"));
    category(1, QStringLiteral("Parts"));
    category(1000, QStringLiteral("Big"));
    // Arguments are item number, category, description, charge, par and stock; Bolt is the only
    // item in category 1.
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    item(1002, 7, QStringLiteral("Gear"), 12.5, 5, 3);
    item(1003, 7, QStringLiteral("Press"), 1234.5678, 5, 3);
    InvSearch& p = openPicker();
    EXPECT_EQ(p.Caption(), QStringLiteral("Add Inventory Item to Invoice"));
    EXPECT_EQ(p.Label1.Caption(), QStringLiteral("Category:"));
    EXPECT_EQ(p.btnOK.Caption(), QStringLiteral("&Ok"));
    EXPECT_EQ(p.btnCancel.Caption(), QStringLiteral("&Cancel"));
    EXPECT_EQ(p.btnInventory.ToolTipText(), QStringLiteral("Add to/Edit Inventory"));
    EXPECT_EQ(p.InventoryList.FormatString(), QStringLiteral("Item#|Description|>Charge|In Stock"));
    // Widths are in twips, as the grid's ColWidth reports them.
    const int widths[] = {800, 4000, 800, 500};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p.InventoryList.ColWidth(c), widths[c]);

    ASSERT_EQ(p.cmbCategory.ListCount(), 3);
    EXPECT_EQ(p.cmbCategory.List(0), QStringLiteral("001 Parts"));
    EXPECT_EQ(p.cmbCategory.List(1), QStringLiteral("007 Widgets"));
    EXPECT_EQ(p.cmbCategory.List(2), QStringLiteral("1000 Big"));
    // The first category is selected at load, so the list holds Bolt plus the header row, which
    // makes Rows 2.
    EXPECT_EQ(p.cmbCategory.Text(), QStringLiteral("001 Parts"));
    ASSERT_EQ(p.InventoryList.Rows(), 2);
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 0), QStringLiteral("1001"));
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 1), QStringLiteral("Bolt"));
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 2), QStringLiteral("$0.25"));
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 3), QStringLiteral("100"));

    // Index 1 is "007 Widgets", so CurrentCatNum becomes 7 and the list holds Gear, Press and the
    // header.
    p.cmbCategory.Pick(1);
    EXPECT_EQ(Globals::CurrentCatNum, 7);
    ASSERT_EQ(p.InventoryList.Rows(), 3);
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 1), QStringLiteral("Gear"));
    EXPECT_EQ(p.InventoryList.TextMatrix(1, 2), QStringLiteral("$12.50"));
    // Press's charge of 1234.5678 keeps all four decimals, so it is the widest text in the column;
    // the column, converted from twips to pixels, must fit it with a 6-pixel margin.
    const int chargePx = QFontMetrics(p.InventoryList.font()).horizontalAdvance(QStringLiteral("$1,234.5678"));
    EXPECT_GE(forms::TwipsToPixelsX(p.InventoryList.ColWidth(2)), chargePx + 6) << "the charge shows whole";

    // Read back by its first three digits.
    p.cmbCategory.Pick(2);
    // "1000 Big" read as "100" names a category that has no items, so only the header row stays,
    // and no message box is shown.
    EXPECT_EQ(Globals::CurrentCatNum, 100);
    EXPECT_EQ(p.InventoryList.Rows(), 1);
    EXPECT_EQ(boxCount(), 0);
}

// Setting the combo's text at load chooses nothing: with no category 1 the
// list shows category 1's items (none) while the combo names the first one.
TEST_F(InvSearchTest, ComboTextAtLoadDoesNotChooseTheCategory) {
    // Only category 7 exists, so the combo's first and only entry is "007 Widgets".
    category(7, QStringLiteral("Widgets"));
    item(1002, 7, QStringLiteral("Gear"), 12.5, 5, 3);
    InvSearch& p = openPicker();
    EXPECT_EQ(p.cmbCategory.Text(), QStringLiteral("007 Widgets"));
    EXPECT_EQ(p.InventoryList.Rows(), 1);
    // CurrentCatNum keeps 1, and no category 1 exists, so the list holds only its header row.
    EXPECT_EQ(Globals::CurrentCatNum, 1);
}

// Enter picks the selected item wherever the focus is in the picker (Ok is
// its default button); Escape is Cancel.
TEST_F(InvSearchTest, EnterPicksAndEscapeCancels) {
    category(1, QStringLiteral("Parts"));
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    // pump lets the deferred unload run before isLoaded is checked.
    QTest::keyClick(&openPicker().InventoryList, Qt::Key_Escape);
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
    EXPECT_EQ(lines(), 0);
    // lines() is cumulative: Escape added nothing, so 1 here means Return added exactly one line.
    QTest::keyClick(&openPicker().cmbCategory, Qt::Key_Return);   // not a key the combo box uses
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
    EXPECT_EQ(lines(), 1);
}

TEST_F(InvSearchTest, OnePickTakesOneUnitAndAddsASavedLine) {
    category(1, QStringLiteral("Parts"));
    struct Case {
        const char* name;
        int par, stock;
        int stockAfter;
        const char* backOrder;
        const char* message;   // "" for none
    };
    // Stock after a pick is stock minus 1, except that par 0 leaves an item untracked; a stock
    // that ends at or below -1 sets the back order and a different message.
    const Case cases[] = {
        {"stock left", 5, 4, 3, "", ""},
        {"not tracked", 0, 0, 0, "", ""},
        {"last one", 5, 1, 0, "", "Last Part 3 in Inventory added to Invoice."},
        {"none left", 5, 0, -1, "-1", "No Part 4 in Inventory.  Is marked as Back Ordered in Invoice!"},
        {"already short", 5, -3, -4, "-1", "No Part 5 in Inventory.  Is marked as Back Ordered in Invoice!"},
    };
    // Items 2001 to 2005 are named "Part n" and charged 2.5 × n, so case 3 is item 2003, "Part 3",
    // at $7.50.
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        item(2000 + n, 1, QStringLiteral("Part %1").arg(n), 2.5 * n, c.par, c.stock);
    }
    startProgram();
    InvoiceDetail& d = openNew(1001);
    // n is reset so that the second loop's n again matches the item numbers made above.
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Clearing the boxes makes boxCount and shown(0) refer to this pick only.
        boxes.clear();
        // An empty message string means no box is expected; otherwise one OK answer is queued.
        if (*c.message) boxes.expect(vb::vbOK);
        pick(2000 + n);
        EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
        EXPECT_EQ(stockOf(2000 + n), c.stockAfter);
        ASSERT_EQ(boxCount(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_EQ(shown(0), QString::fromLatin1(c.message));
            // A buttons value of 0 is a plain OK box.
            EXPECT_EQ(boxes.shown()[0].buttons, 0);
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Vantrels"));
        }
        // Each pick adds one grid row, so after n picks the grid has n lines plus its header.
        ASSERT_EQ(d.ItemList.Rows(), n + 1);
        const QString price = money(2.5 * n);
        EXPECT_EQ(cell(n, Item), QString::number(2000 + n));
        EXPECT_EQ(cell(n, Qty), QStringLiteral("1"));
        EXPECT_EQ(cell(n, Charge), price);
        EXPECT_EQ(cell(n, Total), price);
        EXPECT_EQ(cell(n, Notes), QStringLiteral("Part %1").arg(n));
        EXPECT_EQ(cell(n, BackOrder), QString::fromLatin1(c.backOrder));
        // TransNum values count up from 1001, so the nth line is 1000 + n.
        EXPECT_EQ(cell(n, Line), QString::number(1000 + n));
        EXPECT_EQ(marker(n), QStringLiteral(">"));
        const auto row = folder.query(QStringLiteral("select InvoiceNum, ItemNum, Qty, Amount, Notes, Backorder "
                                                     "from tb_trans where TransNum = %1").arg(1000 + n));
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(row[0][0], QStringLiteral("1001"));
        EXPECT_EQ(row[0][1].toInt(), 2000 + n);
        EXPECT_EQ(row[0][2].toDouble(), 1);
        EXPECT_EQ(row[0][3].toDouble(), 2.5 * n);
        // The grid's "-1" is stored as -1, and its empty text is stored as 0.
        EXPECT_EQ(row[0][5].toInt(), *c.backOrder ? -1 : 0);
        EXPECT_TRUE(Globals::InvoicesUpdated);
    }
    // 2.5 + 5 + 7.5 + 10 + 12.5
    EXPECT_EQ(d.lblTotal.Caption(), QStringLiteral("$37.50"));
    // Focus came back to the grid, on the last line's quantity.
    EXPECT_EQ(d.ItemList.Row(), 5);
    // Row 5 is the fifth and last line.
    EXPECT_EQ(d.ItemList.Col(), Qty);
}

TEST_F(InvSearchTest, OkWithoutAnItemDoesNothing) {
    category(1, QStringLiteral("Parts"));
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    InvSearch& p = openPicker();
    // Row 0 is the header, so no item is selected.
    p.InventoryList.setRow(0);
    click(p.btnOK);
    EXPECT_TRUE(forms::Form::isLoaded<InvSearch>());
    EXPECT_EQ(stockOf(1001), 100);
    EXPECT_EQ(lines(), 0);
    // Rows 1 means the editor grid shows only its header.
    EXPECT_EQ(detail().ItemList.Rows(), 1);
    click(p.btnCancel);
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
    EXPECT_EQ(lines(), 0);
}

// Double click and Enter in the list add the item as OK does.
TEST_F(InvSearchTest, DoubleClickAndEnterAdd) {
    category(1, QStringLiteral("Parts"));
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    InvSearch& p = openPicker();
    // A double-click on row 1 picks Bolt; the picker closes, so the second pick needs New Item
    // again.
    testsupport::GridDriver(p.InventoryList).dblClick(1, 1);
    testsupport::pump();
    EXPECT_EQ(lines(), 1);
    click(detail().btnNewItem);
    InvSearch& again = forms::Form::get<InvSearch>();
    again.InventoryList.setRow(1);
    testsupport::GridDriver(again.InventoryList).enter();
    testsupport::pump();
    EXPECT_EQ(lines(), 2);
    // Two picks took two units: 100 − 2 = 98.
    EXPECT_EQ(stockOf(1001), 98);
}

// Without a category the picker gives way to the inventory window; the new
// invoice is not stored for it, whether a category is entered or not.
TEST_F(InvSearchTest, WithoutCategoriesThePickerClosesAndOpensTheInventoryWindow) {
    // SetUp adds no categories, so New Item finds none.
    startProgram();
    InvoiceDetail& d = openNew(1001);
    for (const bool entered : {true, false}) {
        SCOPED_TRACE(entered);
        boxes.clear();
        boxes.expect(vb::vbOK);
        // Runs when the categories form is shown modally; it either enters category 1 or leaves by
        // Exit.
        testsupport::ModalAnswer answer([this, entered](forms::Form& cats) {
            // Left by its Exit when nothing was entered: the inventory window goes too.
            if (!entered) return dynamic_cast<InventoryCats&>(cats).btnExit_Click();
            folder.exec(QStringLiteral("INSERT INTO tb_InvCategories VALUES (1, 'General')"));
            forms::Form::Unload(cats);
        });
        // Before the second round this removes the category and the inventory window left by the
        // first round, so that both rounds start alike.
        if (!entered) folder.exec(QStringLiteral("DELETE FROM tb_InvCategories")), forms::Form::unload<frmInventory>();
        click(d.btnNewItem);
        testsupport::pump();
        EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
        EXPECT_TRUE(forms::Form::isLoaded<InvoiceDetail>());
        EXPECT_EQ(forms::Form::isLoaded<frmInventory>(), entered);
        // The header of a new invoice is still not stored, even though New Item was clicked twice.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tb_Invoice")), 0) << "no invoice without lines stored";
        EXPECT_EQ(boxCount(), 1);
        EXPECT_TRUE(shown(0).startsWith(QStringLiteral("No categories for which to enter inventory."))) << shown(0).toStdString();
    }
}

// A line save that fails gives the unit back and leaves no row behind.
TEST_F(InvSearchTest, FailedLineSaveGivesTheUnitBack) {
    category(1, QStringLiteral("Parts"));
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    InvSearch& p = openPicker();
    // The trigger aborts every insert into tb_trans, which makes the line save fail.
    folder.exec(QStringLiteral("create trigger no_line before insert on tb_trans begin select raise(abort, 'disk full'); end"));
    p.InventoryList.setRow(1);
    boxes.expect(vb::vbOK);
    click(p.btnOK);
    testsupport::pump();
    ASSERT_EQ(boxCount(), 1);
    EXPECT_TRUE(shown(0).startsWith(QStringLiteral("Invoice.SaveLineAccess -"))) << shown(0).toStdString();
    // The unit taken for the failed line is back, so stock stays at 100.
    EXPECT_EQ(stockOf(1001), 100);
    EXPECT_EQ(detail().ItemList.Rows(), 1);
    EXPECT_TRUE(forms::Form::isLoaded<InvSearch>());
    EXPECT_FALSE(Globals::InvoicesUpdated);
}

// An item that can no longer be taken (deleted since the list was filled, its
// number given to another item, or its stock unreadable) gets one report and
// no line; nothing moves.
TEST_F(InvSearchTest, AnItemThatCannotBeTakenAddsNoLine) {
    struct Case { const char* name; const char* sql; const char* report; };
    const Case cases[] = {
        {"deleted", "delete from tb_Inventory where ItemNum = %1", "Item 1001 is no longer in the inventory; "},
        {"Null stock", "update tb_Inventory set instock = NULL where ItemNum = %1", "Invoice.SaveLineAccess -94 "},
        {"number given again", "delete from tb_Inventory where ItemNum = %1; insert into tb_Inventory values "
                               "(%1, 1, 'Gadget', 2, 5, 1, '0')", "Item 1003 is no longer in the inventory; "},
    };
    category(1, QStringLiteral("Parts"));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Item numbers differ by case (1001, 1002, 1003), which the "number given again" report
        // names; the table is emptied at the end of each case.
        const int itemNum = 1001 + n++;
        item(itemNum, 1, QStringLiteral("Widget"), 7.50, 5, 1);
        InvSearch& p = openPicker();
        // The change is made after the list was filled, so the picker still shows the old row.
        folder.exec(QString::fromLatin1(c.sql).arg(itemNum));
        boxes.clear();
        p.InventoryList.setRow(1);
        boxes.expect(vb::vbOK);
        click(p.btnOK);
        testsupport::pump();
        ASSERT_EQ(boxCount(), 1) << "the report only, no \"Last Widget\"";
        EXPECT_TRUE(shown(0).startsWith(QString::fromLatin1(c.report))) << shown(0).toStdString();
        EXPECT_EQ(lines(), 0);
        EXPECT_EQ(detail().ItemList.Rows(), 1);
        // A NULL stock is not counted by <>, so this fails only if some stock was actually moved
        // away from 1.
        EXPECT_EQ(count(QStringLiteral("select count(*) from tb_Inventory where instock <> 1")), 0);
        // Both forms are unloaded so that the next case opens a fresh editor and picker.
        forms::Form::unload<InvSearch>();
        forms::Form::unload<InvoiceDetail>();
        folder.exec(QStringLiteral("delete from tb_Inventory"));
    }
}

// The picker never brings back an editor that has closed.
TEST_F(InvSearchTest, OkAfterTheEditorClosedAddsNothing) {
    category(1, QStringLiteral("Parts"));
    item(1001, 1, QStringLiteral("Bolt"), 0.25, 5, 100);
    startProgram();
    openNew(1001);
    click(detail().btnNewItem);
    // An unowned picker outlives the editor (the owned one closes with it).
    ASSERT_TRUE(forms::Form::isLoaded<InvSearch>());
    // The owned picker closes with the editor; pump lets that happen.
    forms::Form::unload<InvoiceDetail>();
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<InvSearch>()) << "closed with its owner";

    // get loads a fresh picker that has no owner; its Ok is then called directly.
    InvSearch& loose = forms::Form::get<InvSearch>();
    ASSERT_EQ(loose.Owner(), nullptr);
    loose.InventoryList.setRow(1);
    loose.btnOK_Click();
    testsupport::pump();
    EXPECT_FALSE(forms::Form::isLoaded<InvSearch>());
    EXPECT_FALSE(forms::Form::isLoaded<InvoiceDetail>());
    // No editor remained to take the line, so no stock moved.
    EXPECT_EQ(stockOf(1001), 100);
    EXPECT_EQ(lines(), 0);
}

// A pick while an edited line is pending saves that line first.
TEST_F(InvSearchTest, PickSavesThePendingLineFirst) {
    category(1, QStringLiteral("Parts"));
    // A charge of 12.3456 shows rounding: 4 × 12.3456 = 49.3824, stored as 49.38.
    item(1001, 1, QStringLiteral("Bolt"), 12.3456, 5, 100);
    startProgram();
    InvoiceDetail& d = openNew(1001);
    pick(1001);
    testsupport::GridDriver grid(d.ItemList);
    // A quantity edit is committed at once: 100 − 4 = 96.
    ASSERT_TRUE(grid.edit(1, Qty, QStringLiteral("4")));
    EXPECT_EQ(stockOf(1001), 96);
    // The second pick takes one more unit (95) and adds a line at 12.35; the total is 49.38 +
    // 12.35 = 61.73.
    pick(1001);
    EXPECT_EQ(number(QStringLiteral("select Qty from tb_trans where TransNum = 1001")), 4);
    EXPECT_EQ(number(QStringLiteral("select Amount from tb_trans where TransNum = 1001")), 49.38) << "in whole cents";
    EXPECT_EQ(stockOf(1001), 95);
    EXPECT_EQ(d.lblTotal.Caption(), QStringLiteral("$61.73"));
    // After the save, row 1 loses its marker and the new row 2 carries ">".
    EXPECT_EQ(marker(1), QString());
    EXPECT_EQ(marker(2), QStringLiteral(">"));
}

} // namespace
