#include "reports/PrtInventory.h"
#include "data/Globals.h"
#include "data/Inventory.h"
#include "vb/Conv.h"
#include "vb/ErrorTrap.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

namespace {
// A price as currency text; a missing one prints as nothing.
QString MoneyText(const vb::Variant& v) {
    if (v.isNull() || v.isEmpty()) return QString();
    return vb::FormatCurrency(vb::CCur(v));
}
} // namespace

const QString PrtInventory::kFormat = QStringLiteral(">0.5in|2.75in|>1in|^0.75in|^0.75in|1.75in;");
const QString PrtInventory::kHeader = QStringLiteral("Item#|Description|Charge|Par|In Stock|Warranty;");

PrtInventory::PrtInventory() { setCaption(QStringLiteral("Print Inventory")); }

PrtInventory::~PrtInventory() = default;

void PrtInventory::Form_Load() {
    vb::Trap(QStringLiteral("PrtInventory.Form_Load -"), [this] {
        inventory_ = std::make_unique<Inventory>();
        inventory_->InitAccess(Globals::DataFilePath());
        inventory_->OpenCn();
        rsCats_ = inventory_->rsCategories();
        InventoryPreview();
    });
}

void PrtInventory::InventoryPreview() {
    vb::Trap(QStringLiteral("PrtInventory.InventoryPreview -"), [this] {
        // A failed read has been reported by the data class; there is
        // nothing to print and no second message to give.
        if (!rsCats_) {
            forms::Form::Unload(this);
            return;
        }
        if (rsCats_->RecordCount() < 1) {
            vb::MsgBox(QStringLiteral("No inventory in database to print"), vb::vbOKOnly);
            forms::Form::Unload(this);
            return;
        }
        rsCats_->MoveFirst();
        printer::PreviewControl& d = VSregistry;
        reports::ReportOpening(d, true);
        // Bold stays on from the header to the end of the first category title.
        reports::ReportHeading(d, reports::TitleHeader(QStringLiteral("Inventory"), Globals::CoName), false);
        d.Paragraph(QString());

        // Every category's items in one read, category after category; a
        // category without items has no rows and so no title.
        rsItems_ = inventory_->rsInventoryByCategory();
        if (!rsItems_) vb::Raise(vb::err::ObjectNotSet);
        // Looked up once for all the items; straight from the rows, as none
        // but the price is an amount.
        const ado::Field catNum = rsItems_->Fields("CatNum"), catName = rsItems_->Fields("CatName"),
                         item = rsItems_->Fields("ItemNum"), description = rsItems_->Fields("Description"),
                         charge = rsItems_->Fields("charge"), par = rsItems_->Fields("Par"),
                         inStock = rsItems_->Fields("InStock"), warranty = rsItems_->Fields("Warranty");
        rsItems_->MoveFirst();
        while (!rsItems_->Eof()) {
            const vb::Variant category = catNum.Value();
            d.setFontBold(true);
            d.Paragraph(QString());
            d.Paragraph(QString());
            // The title stays with its table's header and first row.
            d.setKeepWithNext(true);
            d.Paragraph(catName.Text());
            d.Paragraph(QString());
            d.setKeepWithNext(false);
            d.setFontBold(false);
            d.StartTable();
            d.setTableBorder(printer::tbBoxHeader);
            do {
                // Cell by cell, so a "|" or ";" in a description stays in its cell.
                d.AddTableCells(kFormat, kHeader,
                                {item.Text(), description.Text(), MoneyText(charge.Value()), par.Text(), inStock.Text(),
                                 warranty.Text()});
                rsItems_->MoveNext();
            } while (!rsItems_->Eof() && catNum.Value() == category);
            d.EndTable();
        }
        d.EndDoc();
    });
}

void PrtInventory::Form_Unload() {
    vb::IgnoreErrors([this] {
        if (inventory_) inventory_->CloseCn();
    });
    inventory_.reset();
    vb::IgnoreErrors([this] {
        if (rsItems_) rsItems_->Close();
    });
    rsItems_.reset();
    vb::IgnoreErrors([this] {
        if (rsCats_) rsCats_->Close();
    });
    rsCats_.reset();
}
