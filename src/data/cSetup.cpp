/*
 * Loads and saves the single company record and keeps three lists of type names: payment, expense
 * and shipping. Deletes and shipping saves match list rows exactly, capitals included. Renaming a
 * payment or expense type first moves the records that use it to the new text, then swaps the list
 * row, all in one transaction. Uses counts those records with the same test. Payment-type changes
 * and the company save go through Published with their event; expense and shipping changes return
 * Trap's result alone.
 */
#include "data/cSetup.h"
#include "vb/Conv.h"

using ado::SqlText;

cSetup::cSetup() : DataAccess("cSetup") {}

bool cSetup::GetCompanyInfo() {
    bool found = false;
    // The reset handed to GetRecord with the reader: it empties every text field and sets the tax
    // rate to zero.
    const auto blank = [&] {
        Name.clear(); Address1.clear(); Address2.clear(); City.clear(); State.clear(); ZipCode.clear();
        Phone.clear(); Fax.clear(); WebSite.clear();
        Statetaxrate = 0;
    };
    GetRecord("GetCompanyInfo", blank, [&] {
        auto r = Read(QStringLiteral("select * from tb_Company"));
        // Only the first row is read. With no row, found stays false and the method returns false.
        if (!r->Eof()) {
            auto text = [&](const char* f) { return r->Fields(f).Value().str(); };
            Name = text("Name");
            Address1 = text("Address1");
            Address2 = text("Address2");
            City = text("City");
            State = text("State");
            ZipCode = text("ZipCode");
            Phone = text("Phone");
            Fax = text("Fax");
            WebSite = text("WebSite");
            // The tax rate goes through NumberOf, unlike the text fields read with str().
            Statetaxrate = NumberOf(r->Fields("Statetaxrate").Value());
            found = true;
        }
        r->Close();
    });
    return found;
}

bool cSetup::SaveCompanyInfo() {
    bool saved = false;
    vb::IgnoreErrors([&] {
        // The delete and the insert share one transaction, so the table is left holding just the
        // new row. If either Exec throws before Commit, t's destructor rolls back, the old row
        // survives and saved stays false.
        ado::Transaction t(*cn);
        Exec(QStringLiteral("Delete * from tb_Company"));
        const QString c = QStringLiteral(",");
        Exec(QStringLiteral("Insert into tb_Company (Name, Address1, Address2, City, State, Zipcode, phone, Fax, website, statetaxrate) values (") +
             SqlText(Name) + c + SqlText(Address1) + c + SqlText(Address2) + c + SqlText(City) + c +
             SqlText(State) + c + SqlText(ZipCode) + c + SqlText(Phone) + c + SqlText(Fax) + c +
             SqlText(WebSite) + c + SqlText(ado::SqlDouble(Statetaxrate)) + QStringLiteral(")"));
        t.Commit();
        saved = true;
    });
    // Published gets the outcome in saved together with the CompanySaved event.
    return Published({RecordEvents::CompanySaved}, saved);
}

ado::RecordsetPtr cSetup::rsPaymentTypes() {
    ado::RecordsetPtr result;
    Trap("rsPaymentTypes", [&] { result = List(QStringLiteral("select type from tb_PaymentTypes order by Type")); });
    return result;
}

ado::RecordsetPtr cSetup::rsExpenseTypes() {
    ado::RecordsetPtr result;
    Trap("rsExpenseTypes", [&] { result = List(QStringLiteral("select type from tb_ExpenseTypes order by Type")); });
    return result;
}

namespace {

const QString kPaymentTypes = QStringLiteral("tb_PaymentTypes");
const QString kExpenseTypes = QStringLiteral("tb_ExpenseTypes");

// The rows of exactly that text: the column compares without capitals, and
// a row differing in them is another row.
QString Exactly(const QString& column, const QString& text) {
    return column + QStringLiteral(" = ") + SqlText(text) + QStringLiteral(" COLLATE BINARY");
}

// The records of table whose column uses type `text` of list `types`: the
// text in any capitals (as the reports count them), unless another type of
// the list holds their exact text, as older files may.
QString Using(const QString& table, const QString& column, const QString& types, const QString& text) {
    // Example with list types "Cash" and "CASH" and text "Cash". A record "cash" matches, since no
    // type equals it exactly. A record "Cash" matches, because the only exact type is "Cash"
    // itself. A record "CASH" is left out, because the type "CASH" holds its exact text.
    const QString field = table + QLatin1Char('.') + column;
    return field + QStringLiteral(" = ") + SqlText(text) + QStringLiteral(" and not exists (select 1 from ") + types +
           QStringLiteral(" t where t.type = ") + field + QStringLiteral(" COLLATE BINARY and not (") +
           Exactly(QStringLiteral("t.type"), text) + QStringLiteral("))");
}

} // namespace

bool cSetup::DeletePaymentType(const QString& TypeText) {
    // A Trap failure is still passed to Published, with the PaymentTypesSaved event.
    return Published({RecordEvents::PaymentTypesSaved}, Trap("DeletePaymentType", [&] {
        Exec(QStringLiteral("delete * from tb_PaymentTypes where ") + Exactly(QStringLiteral("type"), TypeText));
    }));
}

bool cSetup::SavePaymentType(const QString& TypeText) {
    return Published({RecordEvents::PaymentTypesSaved}, Trap("SavePaymentType", [&] {
        // Nothing checks for an existing row with this text first.
        Exec(QStringLiteral("Insert into tb_PaymentTypes (type) values (") + SqlText(TypeText) + QStringLiteral(")"));
    }));
}

bool cSetup::DeleteExpenseType(const QString& TypeText) {
    // Unlike the payment list, expense-type changes publish no event.
    return Trap("DeleteExpenseType", [&] {
        Exec(QStringLiteral("delete * from tb_ExpenseTypes where ") + Exactly(QStringLiteral("type"), TypeText));
    });
}

bool cSetup::SaveExpenseType(const QString& TypeText) {
    return Trap("SaveExpenseType", [&] {
        Exec(QStringLiteral("Insert into tb_ExpenseTypes (type) values (") + SqlText(TypeText) + QStringLiteral(")"));
    });
}

// Inside the caller's transaction, after the records have followed (the
// list still holds OldText for their test).
void cSetup::ReplaceType(const QString& table, const QString& OldText, const QString& NewText) {
    // The delete matches exactly, so a list entry that differs from OldText only in capitals stays
    // in the list.
    Exec(QStringLiteral("delete * from ") + table + QStringLiteral(" where ") + Exactly(QStringLiteral("type"), OldText));
    Exec(QStringLiteral("Insert into ") + table + QStringLiteral(" (type) values (") + SqlText(NewText) + QStringLiteral(")"));
}

void cSetup::Carry(const QString& table, const QString& column, const QString& types, const QString& OldText,
                   const QString& NewText) {
    // Only the records that Using assigns to OldText are rewritten; records spelled as another
    // list entry's exact text keep their value.
    Exec(QStringLiteral("update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ") + SqlText(NewText) +
         QStringLiteral(" where ") + Using(table, column, types, OldText));
}

bool cSetup::ReplacePaymentType(const QString& OldText, const QString& NewText) {
    return Published({RecordEvents::PaymentTypesSaved}, Trap("ReplacePaymentType", [&] {
        // All three carries and the list swap commit together. If any Exec throws, the transaction
        // rolls back and every table keeps OldText.
        ado::Transaction t(*cn);
        Carry(QStringLiteral("tb_Receive"), QStringLiteral("Type"), kPaymentTypes, OldText, NewText);
        Carry(QStringLiteral("tb_Client"), QStringLiteral("PaymentType1"), kPaymentTypes, OldText, NewText);
        Carry(QStringLiteral("tb_Client"), QStringLiteral("PaymentType2"), kPaymentTypes, OldText, NewText);
        ReplaceType(kPaymentTypes, OldText, NewText);
        t.Commit();
    }));
}

bool cSetup::ReplaceExpenseType(const QString& OldText, const QString& NewText) {
    return Trap("ReplaceExpenseType", [&] {
        ado::Transaction t(*cn);
        // Only tb_GL.Category refers to expense types here.
        Carry(QStringLiteral("tb_GL"), QStringLiteral("Category"), kExpenseTypes, OldText, NewText);
        ReplaceType(kExpenseTypes, OldText, NewText);
        t.Commit();
    });
}

int32_t cSetup::Uses(const QString& table, const QString& column, const QString& types, const QString& TypeText) {
    auto r = Read(QStringLiteral("select count(*) as N from ") + table + QStringLiteral(" where ") +
                  Using(table, column, types, TypeText));
    // count(*) always yields one row, so N is read without checking Eof.
    const int32_t n = vb::CLng(r->Fields("N").Value());
    r->Close();
    return n;
}

int32_t cSetup::PaymentTypeUses(const QString& TypeText) {
    int32_t n = 0;
    // n starts at 0 and is set only when Uses returns, so the caller gets 0 if Uses fails.
    Trap("PaymentTypeUses", [&] { n = Uses(QStringLiteral("tb_Receive"), QStringLiteral("Type"), kPaymentTypes, TypeText); });
    return n;
}

int32_t cSetup::ExpenseTypeUses(const QString& TypeText) {
    int32_t n = 0;
    Trap("ExpenseTypeUses", [&] { n = Uses(QStringLiteral("tb_GL"), QStringLiteral("Category"), kExpenseTypes, TypeText); });
    return n;
}

ado::RecordsetPtr cSetup::rsShippingTypes() {
    ado::RecordsetPtr result;
    // Returns every column, sorted by service and then by option.
    Trap("rsShippingTypes", [&] { result = List(QStringLiteral("select * from tb_Shipping order by Service, Option")); });
    return result;
}

// Exactly that service and option: a row differing in capitals is another row.
static QString ShippingWhere(const QString& service, const QString& option) {
    // Both parts must match exactly. "UPS"/"Ground" and "ups"/"Ground" are two separate rows.
    return QStringLiteral(" where ") + Exactly(QStringLiteral("service"), service) + QStringLiteral(" and ") +
           Exactly(QStringLiteral("[option]"), option);
}

bool cSetup::DeleteShippingType(const QString& Service, const QString& Option) {
    return Trap("DeleteShippingType", [&] {
        Exec(QStringLiteral("delete * from tb_shipping") + ShippingWhere(Service, Option));
    });
}

bool cSetup::SaveShippingType(const QString& Service, const QString& Option, vb::Currency Charge) {
    return Trap("SaveShippingType", [&] {
        ado::Transaction t(*cn);
        // Deleting the exact pair before inserting it makes saving an existing pair replace its
        // charge. If the insert throws, the rollback restores the old row.
        Exec(QStringLiteral("delete * from tb_shipping") + ShippingWhere(Service, Option));
        Exec(QStringLiteral("Insert into tb_shipping (service, [option], charge) values (") + SqlText(Service) +
             QLatin1Char(',') + SqlText(Option) + QLatin1Char(',') + ado::SqlCurrency(Charge) + QLatin1Char(')'));
        t.Commit();
    });
}
