// Client: the record, its save and delete, the lists and the balance.
#include <memory>
#include <gtest/gtest.h>
#include <QLocale>
#include "data/Client.h"
#include "data/Globals.h"
#include "data/Invoice.h"
#include "support/TestEnv.h"
#include "vb/Conv.h"
#include "vb/MsgBox.h"

using testsupport::PinnedClock;
using testsupport::ProgramFolder;
using testsupport::ScriptedMsgBox;

namespace {

// Fixture from the shared test support that also exposes its Client as c; tests use its folder for
// setup SQL and scalar for single-value checks.
struct Opened : testsupport::OpenedOn<Client> {
    Client& c = da;
};

// Parses with the C locale so "123.25" always reads the dot as the decimal point whatever the
// machine's locale, then goes through double into a Currency.
vb::Currency cur(const char* s) { return vb::Currency::fromDouble(QLocale::c().toDouble(QString::fromLatin1(s))); }

// Every text property with the column the insert writes it to.
struct Prop {
    // Column name as the insert writes it; the case can differ from the member's name, as with
    // "Webpage" for WebPage.
    const char* column;
    // Pointer to the QString member, so one loop can both set and read every text property.
    QString Client::*member;
};
// The order sets each property's index prefix in the round-trip test, so a value landing in the
// wrong column shows up as a wrong number.
const Prop kProps[] = {
    {"Lname", &Client::lname}, {"Fname", &Client::fname}, {"Mname", &Client::Mname},
    {"Address1", &Client::Address1}, {"Address2", &Client::Address2}, {"City", &Client::City},
    {"State", &Client::State}, {"ZipCode", &Client::ZipCode}, {"HomePhone", &Client::HomePhone},
    {"WorkPhone", &Client::WorkPhone}, {"CelPhone", &Client::CelPhone}, {"Fax", &Client::Fax},
    {"Company", &Client::Company}, {"Email", &Client::Email}, {"Webpage", &Client::WebPage},
    {"Notes", &Client::Notes}, {"BillLname", &Client::BillLname}, {"BillFname", &Client::BillFname},
    {"BillMname", &Client::BillMname}, {"BillAddress1", &Client::BillAddress1},
    {"BillAddress2", &Client::BillAddress2}, {"BillCity", &Client::Billcity}, {"BillState", &Client::BillState},
    {"BillZipcode", &Client::BillZipCode}, {"BillHomePhone", &Client::BillHomePhone},
    {"BillWorkPhone", &Client::BillWorkPhone}, {"BillCelPhone", &Client::BillCelPhone},
    {"BillFax", &Client::BillFax}, {"BillEmail", &Client::BillEmail}, {"BillWebpage", &Client::BillWebPage},
    {"CardNum1", &Client::CardNum1}, {"CardNum2", &Client::CardNum2}, {"PaymentType1", &Client::PaymentType1},
    {"PaymentType2", &Client::PaymentType2}, {"expdate1", &Client::ExpDate1}, {"expdate2", &Client::ExpDate2},
    {"POnum", &Client::POnum}, {"ShipLname", &Client::ShipLname}, {"ShipFname", &Client::ShipFname},
    {"shipMname", &Client::ShipMname}, {"shipAddress1", &Client::ShipAddress1},
    {"shipAddress2", &Client::ShipAddress2}, {"ShipCity", &Client::Shipcity}, {"ShipState", &Client::ShipState},
    {"ShipZipcode", &Client::ShipZipCode}, {"ShipHomePhone", &Client::ShipHomePhone},
    {"ShipCelPhone", &Client::ShipCelPhone}, {"ShipWorkphone", &Client::ShipWorkPhone},
};

// Texts with quotes, hash marks, brackets, a semicolon, a line break, non-ASCII letters and a word
// that reads as a boolean, each saved and read back through every column.
const QString kAwkward[] = {
    QStringLiteral("O'Brien"), QStringLiteral("\"quoted\""), QStringLiteral("#5# & co"), QStringLiteral("a;b"),
    QStringLiteral("[x]"), QStringLiteral("two\nlines"), QStringLiteral("Müller-Łukasz ✓"), QStringLiteral("True"),
};

// Walks from the first record to Eof and converts the field with CLng; a null recordset gives an
// empty vector, and the cursor is left at Eof.
std::vector<int> numbers(const ado::RecordsetPtr& rs, const char* field) {
    std::vector<int> out;
    if (!rs) return out;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) out.push_back(vb::CLng(rs->Fields(field).Value()));
    return out;
}

} // namespace

TEST(ClientRecord, EveryFieldLandsInItsColumnAndLoadsBackWithAwkwardTexts) {
    Opened o;
    // The row exists before the first save, so each save replaces client 1001 instead of creating
    // it.
    o.folder.exec("INSERT INTO tb_Client (CustNum) VALUES (1001)");
    int n = 0;
    for (const QString& awkward : kAwkward) {
        Client& c = o.c;
        c.CustNum = 1001;
        int k = 0;
        // Each property gets its position in front of the text; with "O'Brien" the third entry,
        // Mname, gets "2O'Brien".
        for (const Prop& p : kProps) c.*p.member = QStringLiteral("%1%2").arg(k++).arg(awkward);
        c.Address2.clear();   // an empty text stays empty
        c.Discount = 12.5;
        // The streamed text names which awkward value failed.
        ASSERT_TRUE(c.SaveClientAccess(1001)) << awkward.toStdString();

        k = 0;
        for (const Prop& p : kProps) {
            // Address2 was cleared before saving, so its column must hold an empty text; every
            // other column expects its prefix plus the awkward text.
            const QString want = QString::fromLatin1(p.column) == "Address2" ? QString()
                                                                               : QStringLiteral("%1%2").arg(k).arg(awkward);
            EXPECT_EQ(o.scalar(QStringLiteral("SELECT %1 FROM tb_Client").arg(p.column)), want) << p.column;
            ++k;
        }
        EXPECT_EQ(o.scalar("SELECT Discount FROM tb_Client"), "12.5");

        // A separate Client with its own connection, so the load reads only what the save wrote
        // and nothing left in c.
        Client back;
        back.InitAccess(o.folder.path() + "\\VANTREL.mdb");
        back.OpenCn();
        // Must be overwritten by GetClient; a load that skipped a column would leave "stale".
        back.City = "stale";
        ASSERT_TRUE(back.GetClient(1001));
        EXPECT_EQ(back.CustNum, 1001);
        EXPECT_EQ(back.Discount, 12.5);
        for (const Prop& p : kProps) EXPECT_EQ(back.*p.member, c.*p.member) << p.column;
        back.CloseCn();
        ++n;
    }
    // Eight saves of client 1001 still leave a single row.
    EXPECT_EQ(o.scalar("SELECT count(*) FROM tb_Client"), "1");
}

TEST(ClientRecord, NullTextsLoadAsEmptyAndAMissingDiscountAsZero) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Client (CustNum) VALUES (1001)");
    // Old values on the instance must be replaced, not kept, when the columns are Null.
    o.c.Company = "previous";
    o.c.Discount = 3;
    ASSERT_TRUE(o.c.GetClient(1001));
    for (const Prop& p : kProps) EXPECT_EQ(o.c.*p.member, QString()) << p.column;
    EXPECT_EQ(o.c.Discount, 0);
}

TEST(ClientRecord, ANumberWithoutARowGivesTheNextNumberAndBlanks) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Client (CustNum, Lname, Discount) VALUES (1001, 'Lee', 5), (1007, 'Kay', 0)");
    ASSERT_TRUE(o.c.GetClient(1001));
    EXPECT_EQ(o.c.lname, "Lee");
    // Number 0 has no row: GetClient gives false, sets CustNum to the highest stored number plus
    // one (1007 + 1 = 1008) and blanks the fields loaded from 1001, Discount 5 included.
    EXPECT_FALSE(o.c.GetClient(0));
    EXPECT_EQ(o.c.CustNum, 1008);
    EXPECT_EQ(o.c.lname, "");
    EXPECT_EQ(o.c.Discount, 0);
}

TEST(ClientRecord, AFailedInsertKeepsTheStoredClient) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Client (CustNum, Lname) VALUES (1001, 'Kept')");
    // The trigger aborts every insert into tb_Client, so the save fails after the old row could
    // already have been removed.
    o.folder.exec("CREATE TRIGGER f BEFORE INSERT ON tb_Client BEGIN SELECT RAISE(ABORT, 'forced'); END");
    ScriptedMsgBox box;
    // Scripts the answer to the one message box the failure shows.
    box.expect(vb::vbOK);
    o.c.CustNum = 1001;
    o.c.lname = "Lost";
    EXPECT_FALSE(o.c.SaveClientAccess(1001));
    EXPECT_TRUE(box.lastPrompt().startsWith("Client.SaveClientAccess -")) << box.lastPrompt().toStdString();
    o.folder.exec("DROP TRIGGER f");   // no lock was left behind
    // The old row is still there, so the failed save removed nothing.
    EXPECT_EQ(o.scalar("SELECT group_concat(Lname) FROM tb_Client"), "Kept");
}

// --- DeleteClient ---------------------------------------------------------------

namespace {
// Client 1001 owns payment 7001 and invoices 2001 and 2002, whose lines take 2 and 1 of item 3001,
// 4 of item 3002 (par 0) and 1 of item 3999, which has no inventory row; client 1002 owns only
// 7002, 2003 and 5003.
void seedTwoClients(const ProgramFolder& f) {
    f.exec("INSERT INTO tb_Client (CustNum, Lname) VALUES (1001, 'Gone'), (1002, 'Stays');"
           "INSERT INTO tb_Receive (TransNum, CustNum, Amount) VALUES (7001, 1001, 5), (7002, 1002, 6);"
           "INSERT INTO tb_Invoice (InvoiceNum, CustNum) VALUES (2001, 1001), (2002, 1001), (2003, 1002);"
           "INSERT INTO tb_trans (TransNum, InvoiceNum, ItemNum, Qty) VALUES (5001, 2001, 3001, 2), (5002, 2002, 3001, 1),"
           " (5003, 2003, 3001, 1), (5004, 2001, 3002, 4), (5005, 2002, 3999, 1);"
           "INSERT INTO tb_Inventory (ItemNum, CatNum, par, instock) VALUES (3001, 1, 5, 10), (3002, 1, 0, 7);");
}
// Joins the key lists of the five tables with '|', and the instock values in place of inventory
// keys, so one string shows every effect of a delete.
QString everything(const ProgramFolder& f) {
    return f.scalar("SELECT (SELECT group_concat(CustNum) FROM tb_Client) || '|' || "
                    "(SELECT group_concat(TransNum) FROM tb_Receive) || '|' || "
                    "(SELECT group_concat(InvoiceNum) FROM tb_Invoice) || '|' || "
                    "(SELECT group_concat(TransNum) FROM tb_trans) || '|' || "
                    "(SELECT group_concat(instock) FROM tb_Inventory)");
}
} // namespace

// The counted units of its lines go back as a deleted invoice gives them back;
// an item not counted (par 0) or since deleted takes nothing.
TEST(DeleteClient, RemovesTheClientWithPaymentsInvoicesAndLinesAndGivesTheirUnitsBack) {
    Opened o;
    seedTwoClients(o.folder);
    ASSERT_TRUE(o.c.DeleteClient(1001));
    // Item 3001 goes from 10 to 10 + 2 + 1 = 13; item 3002 keeps 7 because its par is 0, and 3999
    // has no row to change.
    EXPECT_EQ(everything(o.folder), "1002|7002|2003|5003|13,7");
}

TEST(DeleteClient, StoppedHalfWayLeavesNoOrphans) {
    Opened o;
    seedTwoClients(o.folder);
    // Makes the invoice deletes fail, after the payments might already be gone.
    o.folder.exec("CREATE TRIGGER f BEFORE DELETE ON tb_Invoice BEGIN SELECT RAISE(ABORT, 'forced'); END");
    ScriptedMsgBox box;
    box.expect(vb::vbOK);
    EXPECT_FALSE(o.c.DeleteClient(1001));
    EXPECT_TRUE(box.lastPrompt().startsWith("Client.DeleteClient -"));
    // Every table and stock count is as seeded, so the payment delete and the stock return were
    // undone too.
    EXPECT_EQ(everything(o.folder), "1001,1002|7001,7002|2001,2002,2003|5001,5002,5003,5004,5005|10,7");
}

// --- Lists and names ------------------------------------------------------------

TEST(ClientLists, OrderIgnoresCaseAndPrefixSearchTakesQuotes) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname) VALUES "
                  "(1001, 'Smith', 'Ann'), (1002, 'adams', 'zed'), (1003, 'ADAMS', 'Bob'), (1004, 'O''Brien', 'Pat'),"
                  " (1005, 'Obrist', 'Al'), (1006, NULL, 'Nobody')");
    // The Null name sorts first; "ADAMS Bob" comes before "adams zed" because case is ignored and
    // the first name breaks the tie.
    EXPECT_EQ(numbers(o.c.GetAllClients(), "CustNum"), std::vector<int>({1006, 1003, 1002, 1004, 1005, 1001}));
    // The quote in the search text is matched as a letter and case is ignored, so "o'b" finds
    // O'Brien and not Obrist.
    EXPECT_EQ(numbers(o.c.GetClientRS("o'b"), "CustNum"), std::vector<int>({1004}));
    // '_' stays a wildcard.
    EXPECT_EQ(numbers(o.c.GetClientRS("O_b"), "CustNum"), std::vector<int>({1004}));
    // '_' matches one character: "ob_i" fits "Obri" of Obrist but not the "O'Br" of O'Brien.
    EXPECT_EQ(numbers(o.c.GetClientRS("ob_i"), "CustNum"), std::vector<int>({1005}));
    // An empty prefix lists every client whose last name is not Null.
    auto all = o.c.GetClientRS("");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->RecordCount(), 5);   // a Null name matches no pattern
}

TEST(ClientLists, ClientNameJoinsThreeNamesAndReportsAMissingClient) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Client (CustNum, Lname, Fname, Mname) VALUES (1001, 'Lee', 'Ann', NULL)");
    // First, middle and last joined with single spaces; the Null middle name leaves two spaces.
    EXPECT_EQ(o.c.ClientName(1001), "Ann  Lee");
    ScriptedMsgBox box;
    box.expect(vb::vbOK);
    // A missing client gives an empty name and one reported error.
    EXPECT_EQ(o.c.ClientName(1002), "");
    EXPECT_TRUE(box.lastPrompt().startsWith("Client.ClientName -3021 "));
}

TEST(ClientLists, LastPaymentIsTheNewestHighestNumberFirst) {
    Opened o;
    o.folder.exec("INSERT INTO tb_Receive (TransNum, CustNum, [Date], Amount) VALUES "
                  "(7001, 1001, '2024-03-05 00:00:00', 1), (7003, 1001, '2024-03-05 00:00:00', 3),"
                  " (7002, 1001, '2024-03-01 00:00:00', 2), (7004, 1002, '2024-04-01 00:00:00', 4)");
    auto rs = o.c.rsLastPayment(1001);
    ASSERT_TRUE(rs);
    // All three payments of client 1001 come back; the first is the newest date, and of the two on
    // 2024-03-05 the higher number, 7003 with amount 3.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(vb::CCur(rs->Fields("Amount").Value()), cur("3"));
    EXPECT_EQ(vb::CDate(rs->Fields("date").Value()), vb::Date::fromYmd(2024, 3, 5));
}

// --- ClientBal --------------------------------------------------------------------

namespace {
struct BalFixture {
    PinnedClock clock{QDateTime(QDate(2024, 6, 10), QTime(14, 0))};
    Opened o;
    BalFixture() {
        o.folder.exec(
            "INSERT INTO tb_Client (CustNum, Lname) VALUES (1001, 'Lee');"
            "INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES "
            " (2001, 1001, '1981-01-01 00:00:00', 0, 0, 1000, 0),"   // never counts
            " (2002, 1001, '2024-06-01 00:00:00', 10, 1, 2, 0),"     // 100 - 10 + 3 = 93
            " (2003, 1001, '2024-06-05 16:45:00', 0, 0, 0, 0.5),"    // late on the AsOf day: 50.5
            " (2004, 1001, '2024-06-11 00:00:00', 0, 0, 7, 0),"      // tomorrow
            " (2005, 1001, '2024-06-12 00:00:00', 0, 0, 100, 0);"
            "INSERT INTO tb_trans (TransNum, InvoiceNum, Amount) VALUES (5001, 2002, 60), (5002, 2002, 40), (5003, 2003, 50);"
            "INSERT INTO tb_Receive (TransNum, CustNum, [Date], Amount) VALUES "
            " (7001, 1001, '1970-01-01 00:00:00', 0.25), (7002, 1001, '2024-06-05 14:00:00', 20),"
            " (7003, 1001, '2024-06-06 00:00:00', 30), (7004, 1002, '2024-06-01 00:00:00', 99);");
        // ClientBal totals invoices through this global; the destructor resets it so later tests
        // start without one.
        Globals::SharedInvoice = std::make_shared<Invoice>();
        Globals::SharedInvoice->InitAccess(o.folder.path() + "\\Vantrel.mdb");
    }
    ~BalFixture() { Globals::SharedInvoice.reset(); }
};
} // namespace

TEST(ClientBal, CountsBothSidesOnOrBeforeAsOfAndNeverBefore1981) {
    BalFixture f;
    vb::Date asOf = vb::Date::fromYmd(2024, 6, 5);
    EXPECT_EQ(f.o.c.ClientBal(1001, asOf), cur("123.25"));   // 93 + 50.5 - 0.25 - 20
    // On 2024-05-31 no invoice counts and only the 0.25 payment does, giving -0.25.
    EXPECT_EQ(f.o.c.ClientBal(1001, vb::Date::fromYmd(2024, 5, 31)), cur("-0.25"));
    // A client with no invoices or payments gives a zero Currency.
    EXPECT_EQ(f.o.c.ClientBal(1003, vb::Date::fromYmd(2024, 5, 31)), vb::Currency());
    // From the client's invoices read once for a statement: the same balances.
    for (const vb::Date& d : {asOf, vb::Date::fromYmd(2024, 5, 31), vb::Date::fromYmd(2024, 6, 12)}) {
        // Reopened each time because ClientBal closes the shared connection, as a later test
        // checks.
        Globals::SharedInvoice->OpenCn();
        const auto invoices = Globals::SharedInvoice->ClientInvoices(1001, d);
        ASSERT_TRUE(invoices);
        // The list holds all five invoices whatever the date; the overload must apply the date
        // itself.
        EXPECT_EQ(invoices->RecordCount(), 5);
        EXPECT_EQ(f.o.c.ClientBal(1001, d, *invoices), f.o.c.ClientBal(1001, d)) << d.toIsoString().toStdString();
    }
}

TEST(ClientBal, AZeroAsOfBecomesTodayAndNothingAfterTodayCounts) {
    BalFixture f;
    // A default Date counts as zero; ClientBal writes today into it.
    vb::Date asOf;
    // Counts 2002 and 2003 and subtracts 0.25 + 20 + 30; invoices on 06-11 and 06-12 are after
    // today.
    EXPECT_EQ(f.o.c.ClientBal(1001, asOf), cur("93.25"));   // 93 + 50.5 - 50.25
    EXPECT_EQ(asOf, vb::Date::fromYmd(2024, 6, 10));
    // A date past today gives the same 93.25, since nothing after today counts.
    EXPECT_EQ(f.o.c.ClientBal(1001, vb::Date::fromYmd(2024, 6, 12)), cur("93.25"));
}

TEST(ClientBal, ClosesTheSharedInvoiceConnectionEvenWhenItWasOpen) {
    BalFixture f;
    Globals::SharedInvoice->OpenCn();
    f.o.c.ClientBal(1001, vb::Date::fromYmd(2024, 6, 5));
    ScriptedMsgBox box;
    box.expect(vb::vbOK);
    // InvoiceTotal fails and reports because ClientBal closed the connection opened before the
    // call.
    EXPECT_EQ(Globals::SharedInvoice->InvoiceTotal(2002), vb::Currency());
    EXPECT_TRUE(box.lastPrompt().startsWith("Invoice.InvoiceTotal -3709 "));
}

// The scope closes the connection on every way out: after an error, and after
// the instance it was opened on is gone.
TEST(ConnectionScope, ClosesOnEveryWayOut) {
    ProgramFolder folder;
    auto c = std::make_unique<Client>();
    c->InitAccess(Globals::DataFilePath());
    // The scope is left by an exception raised inside it; its destructor must still close the data
    // file.
    EXPECT_THROW(
        {
            const ConnectionScope opened = c->OpenScope();
            ASSERT_TRUE(ado::Connection::IsFileOpen(folder.dataFile()));
            vb::Raise(vb::err::ObjectNotSet);
        },
        vb::RuntimeError);
    EXPECT_FALSE(ado::Connection::IsFileOpen(folder.dataFile()));
    {
        const ConnectionScope opened = c->OpenScope();
        // The Client is destroyed while the scope still lives; leaving the block must still close
        // the file.
        c.reset();
    }
    EXPECT_FALSE(ado::Connection::IsFileOpen(folder.dataFile()));
}

TEST(ClientBal, WithoutASharedInvoiceReportsAndGivesZero) {
    BalFixture f;
    // ClientBal then has no invoice object to total with.
    Globals::SharedInvoice.reset();
    ScriptedMsgBox box;
    box.expect(vb::vbOK);
    EXPECT_EQ(f.o.c.ClientBal(1001, vb::Date::fromYmd(2024, 6, 5)), vb::Currency());
    // Exactly one box: the error is reported once and the balance is zero.
    ASSERT_EQ(box.shown().size(), 1u);
    EXPECT_EQ(box.lastPrompt(), "Client.ClientBal -91 Object variable or With block variable not set.  "
                                "If error persists contact Vantrels author.");
}

// The balance totals each invoice from one list; every total must be what
// InvoiceTotal gives for that invoice alone, awkward ones included, and one
// that InvoiceTotal cannot make is reported by it, once, as before.
TEST(ClientBal, EachInvoiceCountsWhatInvoiceTotalGivesForIt) {
    // Invoice 3001's 12.5 discount leaves a half cent to round, 3003 mixes tiny and large amounts,
    // and 3004's text shipping charge makes InvoiceTotal fail.
    PinnedClock clock{QDateTime(QDate(2024, 6, 10), QTime(14, 0))};
    Opened o;
    o.folder.exec(
        "INSERT INTO tb_Client (CustNum, Lname) VALUES (1001, 'Lee');"
        "INSERT INTO tb_Invoice (InvoiceNum, CustNum, [Date], discount, tax, shippingcharge, interest) VALUES "
        " (3001, 1001, '2024-01-02 00:00:00', 12.5, 0.07, 0.01, 0),"      // discount leaves a half to round
        " (3002, 1001, '2024-01-03 00:00:00', 0, 0, 4.95, 0),"            // no lines at all
        " (3003, 1001, '2024-01-04 00:00:00', 33.3333, 1.1, 0, 0.3),"
        " (3004, 1001, '2024-01-05 00:00:00', 0, 0, 'x', 0),"             // InvoiceTotal cannot make it
        " (3005, 1002, '2024-01-06 00:00:00', 0, 0, 0, 0);"               // no client row: never counts
        "INSERT INTO tb_trans (TransNum, InvoiceNum, Amount) VALUES (1, 3001, 0.05), (2, 3001, 19.99),"
        " (3, 3003, 0.1), (4, 3003, 0.2), (5, 3003, 1234567.89), (6, 3004, 8.125), (7, 3005, 1000);"
        "INSERT INTO tb_Receive (TransNum, CustNum, [Date], Amount) VALUES (1, 1001, '2024-02-01 00:00:00', 0.015);");
    Globals::SharedInvoice = std::make_shared<Invoice>();
    Globals::SharedInvoice->InitAccess(o.folder.path() + "\\Vantrel.mdb");
    ScriptedMsgBox box;
    // Two boxes: one from the separate totals below and one from ClientBal.
    box.expect(vb::vbOK);
    box.expect(vb::vbOK);
    Invoice one;
    one.InitAccess(o.folder.path() + "\\Vantrel.mdb");
    one.OpenCn();
    vb::Currency expected;
    // Each invoice of client 1001 totalled on its own; 3005 belongs to client 1002 and is left
    // out.
    for (int num : {3001, 3002, 3003, 3004}) expected += one.InvoiceTotal(num);
    one.CloseCn();
    // Only invoice 3004 could not be totalled, and it was reported once.
    ASSERT_EQ(box.shown().size(), 1u);
    const QString report = box.lastPrompt();
    EXPECT_TRUE(report.startsWith("Invoice.InvoiceTotal -13 "));

    // A zero date means today, 2024-06-10, so all four invoices count, less the one 0.015 payment.
    EXPECT_EQ(o.c.ClientBal(1001, vb::Date()), vb::Currency::fromDouble(expected.toDouble() - 0.015));
    // ClientBal reported 3004's failure once more, with the same text as InvoiceTotal alone.
    ASSERT_EQ(box.shown().size(), 2u);
    EXPECT_EQ(box.lastPrompt(), report);
    // Not in a fixture here, so the global is reset by hand.
    Globals::SharedInvoice.reset();
}
