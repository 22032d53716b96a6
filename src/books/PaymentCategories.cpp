#include "books/PaymentCategories.h"
#include "customers/Receipts.h"
#include "data/Globals.h"
#include "data/cSetup.h"

PaymentCategories::PaymentCategories()
    : TypeListEditor({.formName = QStringLiteral("PaymentCategories"),
                      .caption = QStringLiteral("Edit / Add Payment Categories"),
                      .header = QStringLiteral("^|Payment Type"),
                      .deletePrompt = QStringLiteral("Delete payment type... "),
                      .deleteTitle = QStringLiteral("Delete Payment Type"),
                      .user = QStringLiteral("payment received"),
                      .users = QStringLiteral("payments received")},
                     {&cSetup::SavePaymentType, &cSetup::DeletePaymentType, &cSetup::ReplacePaymentType,
                      &cSetup::rsPaymentTypes, &cSetup::PaymentTypeUses, Globals::rsPayTypes}) {}

// After a rename an open payments list shows the payments' former type, which
// a save of the row would write back (not over an edit it still holds).
void PaymentCategories::Form_Unload() {
    TypeListEditor::Form_Unload();
    vb::Trap(label("Form_Unload"), [&] {
        if (RecordsRenamed && forms::Form::isLoaded<Receipts>() && !forms::Form::get<Receipts>().rows().ChangedHere())
            forms::Form::get<Receipts>().SetPayments();
    });
}
