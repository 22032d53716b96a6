/*
 * Reads and writes inventory items in tb_Inventory and categories in tb_InvCategories. Each public
 * method runs its body under Trap with its own name, so a failure leaves the fallback it set
 * first: a null list, 0, false or Failed. Writes open an ado::Transaction on the shared connection
 * before any check and commit last. That way the checks (the listed description, invoice lines
 * naming an item, the stored stock) and the write see the same rows. New numbers come from NextKey
 * and ClaimKey with the two NumberedTable descriptions below, and stock moves go through
 * TakeStock.
 */
#include "data/Inventory.h"
#include "data/Globals.h"
#include "vb/Conv.h"
#include "vb/RuntimeError.h"

using ado::SqlLong;
using ado::SqlText;

namespace {
// The item table's numbering description; its fifth text is the table's gone message, which
// kCategories does not carry.
const DataAccess::NumberedTable kItems{"tb_Inventory", "ItemNum", 1000, "NewItemNum",
                                       "This item has been deleted; it was not saved."};
const DataAccess::NumberedTable kCategories{"tb_Invcategories", "catNum", 0, "NewCategoryNum"};
} // namespace

Inventory::Inventory() : DataAccess("Inventory") {}

// If the read fails inside Trap, the returned pointer stays empty.
ado::RecordsetPtr Inventory::rsInventory(int32_t CatNum) {
    ado::RecordsetPtr result;
    Trap("rsInventory", [&] {
        result = List(QStringLiteral("select * from tb_Inventory where CatNum = ") + SqlLong(CatNum) +
                      QStringLiteral(" order by itemnum"));
    });
    return result;
}

ado::RecordsetPtr Inventory::rsInventoryByCategory() {
    ado::RecordsetPtr result;
    Trap("rsInventoryByCategory", [&] {
        result = List(QStringLiteral("select c.catnum as CatNum, c.description as CatName, i.ItemNum as ItemNum, "
                                     "i.description as Description, i.charge as charge, i.par as Par, "
                                     "i.instock as InStock, i.warranty as Warranty from tb_InvCategories c "
                                     "inner join tb_Inventory i on i.CatNum = c.catnum order by c.catnum, i.itemnum"));
    });
    return result;
}

ado::RecordsetPtr Inventory::rsCategories() {
    ado::RecordsetPtr result;
    Trap("rsCategories", [&] {
        result = List(QStringLiteral("select catnum, description from tb_InvCategories order by catnum"));
    });
    return result;
}

bool Inventory::AnyCategory() {
    // A separate instance with its own connection to the data file, so a caller needs no open
    // Inventory; the scope keeps the connection open until the count is taken.
    Inventory probe;
    probe.InitAccess(Globals::DataFilePath());
    const ConnectionScope opened = probe.OpenScope();
    const ado::RecordsetPtr cats = probe.rsCategories();
    // A null list (the read failed) and an empty one both give false.
    return cats && cats->RecordCount() > 0;
}

int32_t Inventory::NewItemNum() {
    int32_t n = 0;
    Trap("NewItemNum", [&] {
        n = NextKey(kItems);
    });
    return n;
}

int32_t Inventory::NewCategoryNum() {
    int32_t n = 0;
    Trap("NewCategoryNum", [&] {
        n = NextKey(kCategories);
    });
    return n;
}

bool Inventory::SaveCategory(int32_t catNum, const QString& Description) {
    return Trap("SaveCategory", [&] {
        ado::Transaction t(*cn);
        // A failed allocation leaves 0: nothing is written, not even under key 0.
        CatNum = catNum;
        // ClaimKey decides the key the row goes in, allocating one for 0; the insert and the
        // CatNum property both use what it returns.
        CatNum = ClaimKey(kCategories, catNum);
        Exec(QStringLiteral("Insert into tb_InvCategories (CatNum, Description) values (") + SqlLong(CatNum) +
             QStringLiteral(",") + SqlText(Description) + QStringLiteral(")"));
        // Committing last keeps the claimed number and the inserted row together.
        t.Commit();
    });
}

bool Inventory::GetItem(int32_t itemNum) {
    bool found = false;
    const auto blank = [&] {
        ItemNum = 0;
        Category = 1;
        description.clear();
        charge = vb::Currency();
        Par = 0;
        InStock = 0;
    };
    // The body runs under GetRecord with blank; found turns true only when a stored row was copied
    // in.
    GetRecord("GetItem", blank, [&] {
        auto r = Read(QStringLiteral("select * from tb_Inventory where ItemNum = ") + SqlLong(itemNum));
        if (r->Eof()) {
            // No stored row: the blank item takes a newly allocated number, which is 0 when
            // allocation fails.
            ItemNum = NewItemNum();
        } else {
            // The key goes through CLng; the other columns go through LongOf and MoneyOf.
            ItemNum = vb::CLng(r->Fields("ItemNum").Value());
            Category = LongOf(r->Fields("CatNum").Value());
            description = r->Fields("Description").Value().str();
            charge = MoneyOf(r->Fields("charge").Value());
            Par = LongOf(r->Fields("par").Value());
            InStock = LongOf(r->Fields("instock").Value());
            found = true;
        }
        r->Close();
    });
    return found;
}

namespace {
// 1 gives "1 invoice line"; 3 gives "3 invoice lines".
QString onLines(int32_t lines) {
    return lines == 1 ? QStringLiteral("1 invoice line") : QStringLiteral("%1 invoice lines").arg(lines);
}
} // namespace

QString Inventory::nameAsListed(const QString& sql, const QString& kind, const QString* listedAs) {
    auto r = Read(sql);
    const bool stored = !r->Eof();
    const QString name = stored ? r->Fields("Description").Value().str() : QString();
    // The recordset is closed before any refusal.
    r->Close();
    // Refuses only when the caller named a description, a row still exists and its description
    // differs; a missing row gives an empty name and no refusal.
    if (listedAs && stored && name != *listedAs)
        Refuse(kind + *listedAs + QStringLiteral(" is no longer stored under its number; nothing was deleted."));
    return name;
}

int32_t Inventory::linesNaming(const QString& items) {
    // items is placed inside IN ( ): a number text gives "in (12)", and a select text makes it a
    // subquery.
    return RowCount(QStringLiteral("from tb_trans where ItemNum in (") + items + QLatin1Char(')'));
}

bool Inventory::DeleteItem(int32_t itemNum, const QString* listedAs) {
    return Trap("DeleteItem", [&] {
        const QString num = SqlLong(itemNum);
        ado::Transaction t(*cn);
        const QString description =
            nameAsListed(QStringLiteral("select Description from tb_Inventory where ItemNum = ") + num,
                         QStringLiteral("Inventory Item "), listedAs);
        // Counted inside the delete's transaction, so no line can be added between the count and
        // the delete.
        if (const int32_t lines = linesNaming(num))
            Refuse(QStringLiteral("Inventory Item ") + description + QStringLiteral(" stands on ") + onLines(lines) +
                   QStringLiteral(" and cannot be deleted."));
        Exec(QStringLiteral("delete * from tb_inventory where ItemNum = ") + num);
        t.Commit();
    });
}

int32_t Inventory::QtyInStock(int32_t itemNum, int32_t OldQty, int32_t NewQty) {
    int32_t result = Failed;
    Trap("QtyInStock", [&] {
        // The difference is taken in 64 bits. OldQty -2000000000 and NewQty 2000000000 give
        // 4000000000, past INT32_MAX, so Overflow is raised before anything moves.
        const int64_t moved = int64_t(NewQty) - int64_t(OldQty);
        if (moved < INT32_MIN || moved > INT32_MAX) vb::Raise(vb::err::Overflow);
        ado::Transaction t(*cn);
        // TakeStock is handed the signed difference inside the transaction and returns the item's
        // row with par and the count.
        auto r = TakeStock(itemNum, int32_t(moved));
        const vb::Variant par = r->Fields("par").Value();   // no row: 3021, reported
        int32_t now = NotTracked;
        // A Null par counts as not tracked, as a Null condition is false.
        if (!par.isNull() && vb::CDbl(par) > 0) {
            // A Null stock raises 94: the move is undone.
            now = vb::CLng(r->Fields("instock").Value());
            // A count equal to Failed would read as a failure to the caller, so it is raised
            // instead and the move is left uncommitted.
            if (now == Failed) vb::Raise(vb::err::Overflow);
        }
        r->Close();
        t.Commit();
        // Set only after the commit, so any raise on the way leaves Failed.
        result = now;
    });
    return result;
}

bool Inventory::DeleteCategory(int32_t catNum, const QString* listedAs) {
    return Trap("DeleteCategory", [&] {
        ado::Transaction t(*cn);
        const QString name =
            nameAsListed(QStringLiteral("select Description from tb_InvCategories where CatNum = ") + SqlLong(catNum),
                         QStringLiteral("Category "), listedAs);
        // The category's items as a subquery, so one count covers invoice lines naming any of
        // them.
        const QString items = QStringLiteral("select ItemNum from tb_Inventory where CatNum = ") + SqlLong(catNum);
        if (const int32_t lines = linesNaming(items))
            Refuse(QStringLiteral("Category ") + name + QStringLiteral(" cannot be deleted: its items stand on ") +
                   onLines(lines) + QLatin1Char('.'));
        Exec(QStringLiteral("delete * from tb_invCategories where CatNum = ") + SqlLong(catNum));
        // Both deletes share the transaction: the category and its items go together or not at
        // all.
        Exec(QStringLiteral("delete * from tb_inventory where CatNum = ") + SqlLong(catNum));
        t.Commit();
    });
}

bool Inventory::SaveItemAccess(int32_t& itemNum) {
    return Trap("SaveItemAccess", [&] {
        ado::Transaction t(*cn);
        // Another window or copy may have moved the stock since this count was
        // read: unless the user counted the shelf, the file's count stays.
        int32_t inStock = InStock;
        // A new item (0) and a counted shelf keep InStock as the window holds it; only a stored,
        // uncounted item rereads the file.
        if (itemNum != 0 && !InStockCounted) {
            auto r = Read(QStringLiteral("select instock from tb_Inventory where ItemNum = ") + SqlLong(itemNum));
            if (!r->Eof()) {
                const vb::Variant v = r->Fields("instock").Value();
                // A Null count in the file is saved as 0.
                inStock = v.isNull() ? 0 : vb::CLng(v);
            }
            r->Close();
        }
        // The claimed key goes back both to the caller's variable and to ItemNum before the insert
        // uses it.
        ItemNum = itemNum = ClaimKey(kItems, itemNum);
        InStock = inStock;
        Exec(QStringLiteral("Insert into tb_Inventory (ItemNum, CatNum, Description,charge,par,instock,warranty) values (") +
             SqlLong(ItemNum) + QLatin1Char(',') + SqlLong(Category) + QLatin1Char(',') + SqlText(description) +
             QLatin1Char(',') + ado::SqlCurrency(charge) + QLatin1Char(',') + SqlLong(Par) + QLatin1Char(',') +
             SqlLong(InStock) + QLatin1Char(',') + SqlText(Warranty) + QLatin1Char(')'));
        t.Commit();
    });
}
