// The vendor editor: opening on the first vendor or a blank one, every field
// to the data file and back, the discount text, the save notice, a refused
// save, the unsaved-changes question, new vendor, choosing from the list,
// delete and rename with the register entries naming the vendor, a company
// text taken by another vendor, and the register button.
#include <memory>
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QLocale>
#include "books/VendorSaved.h"
#include "books/Vendors.h"
#include "data/Globals.h"
#include "data/Vendor.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/WindowFixture.h"
#include "vb/MsgBox.h"

using forms::Form;
using testsupport::ModalAnswer;

namespace {

// The helpers write vendors and register entries straight into the data file, and read stored
// values back without going through the editor.
class VendorsTest : public testsupport::WindowFixture {
protected:
    // Besides the base setup, the shared vendor instance is put on the data file, as start-up
    // would do.
    void SetUp() override {
        WindowFixture::SetUp();
        // What start-up leaves: the shared vendor instance on the data file.
        testsupport::SharedOnDataFile(Globals::SharedVendor);
    }
    // Quotes in the company are doubled for SQL; the city goes in as it stands.
    void vendor(int num, const QString& company, const QString& city = QString()) {
        folder.exec(QStringLiteral("insert into tb_Vendor (VendorNum, Company, City) values (%1, '%2', '%3')")
                        .arg(num)
                        .arg(QString(company).replace("'", "''"), city));
    }
    // Every entry gets the same date, check text and 10 payment; only the number and the vendor
    // text differ.
    void entry(int num, const QString& vendorText) {
        folder.exec(QStringLiteral("insert into tb_GL (TransNum, [Date], CheckNum, Vendor, Payment, Deposit) "
                                   "values (%1, '2026-01-05 00:00:00', '100', '%2', 10, 0)")
                        .arg(num)
                        .arg(vendorText));
    }
    // The editor is fetched and shown, with no pump.
    Vendors& open() {
        Vendors& w = Form::get<Vendors>();
        w.Show();
        return w;
    }
    QString stored(int num, const QString& column) const {
        return folder.scalar(QStringLiteral("select %1 from tb_Vendor where VendorNum = %2").arg(column).arg(num));
    }
    int count(const QString& sql) const { return folder.scalar(sql).toInt(); }
    // Returns the vendor list's items in the order the combo box holds them.
    static QStringList listOf(const Vendors& w) {
        QStringList items;
        for (int i = 0; i < w.cmbVendors.ListCount(); ++i) items << w.cmbVendors.List(i);
        return items;
    }
    // Saves and lets the notice's timer tick at once; checks the notice.
    void saveWithNotice(Vendors& w) {
        // Runs when the save notice is shown modally and checks its caption, text, owner and 1500
        // ms timer. Calling Timer1_Timer directly closes the notice, so btnSave_Click returns
        // without waiting.
        ModalAnswer answer([&w](Form& f) {
            auto* notice = dynamic_cast<VendorSaved*>(&f);
            ASSERT_NE(notice, nullptr);
            EXPECT_EQ(notice->Caption(), "Save Vendor");
            EXPECT_EQ(notice->Label1.Caption(), "Vendor Saved Successfully!");
            EXPECT_EQ(notice->Owner(), &w);
            EXPECT_TRUE(notice->Timer1.Enabled());
            EXPECT_EQ(notice->Timer1.Interval(), 1500);
            notice->Timer1_Timer();
        });
        w.btnSave_Click();
    }
};

TEST_F(VendorsTest, EmptyTableOpensOnABlankVendor1001AndDeleteAndRegisterRefuse) {
    Vendors& w = open();
    EXPECT_EQ(w.Caption(), "Vendors");
    // An empty table opens on number 1001, with blank boxes and a discount of "0".
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001");
    EXPECT_EQ(w.txtCompany.Text(), "");
    EXPECT_EQ(w.txtDiscount.Text(), "0");
    EXPECT_EQ(w.cmbVendors.ListCount(), 0);
    EXPECT_EQ(w.cmbVendors.Text(), "");
    EXPECT_FALSE(w.VendorChanged);

    // Delete asks nothing here. Payments is refused with an OK-only box.
    w.btnDelete_Click();   // asks nothing
    boxes.expect(vb::vbOK, "Enter a new Vendor before entering Vendor Payments.");
    w.btnPayments_Click();
    EXPECT_EQ(boxes.shown().back().buttons, vb::vbOKOnly);
    EXPECT_EQ(boxes.shown().back().title, "Vantrels");
}

TEST_F(VendorsTest, OpensOnTheFirstCompanyWithTheListInCompanyOrder) {
    vendor(1002, "Zenith", "Yonkers");
    vendor(1001, "acme", "Albany");
    vendor(1003, "Bolt", "Boston");
    Vendors& w = open();
    // The list is ordered without regard to capitals: "acme" before "Bolt". The window opens on
    // the first company listed, 1001.
    EXPECT_EQ(listOf(w), QStringList({"acme", "Bolt", "Zenith"}));
    EXPECT_EQ(w.cmbVendors.Text(), "") << "the list is there, its text is not";
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001");
    EXPECT_EQ(w.txtCity.Text(), "Albany");
    EXPECT_FALSE(w.VendorChanged) << "filling the boxes is no edit";

    // Choosing from the list drops edits unasked.
    testsupport::type(w.txtCity, "x");
    EXPECT_TRUE(w.VendorChanged);
    // Picking Zenith (index 2) loads vendor 1002. The typed city is dropped without a question and
    // is never stored.
    w.cmbVendors.Pick(2);
    EXPECT_EQ(w.lblVendorNum.Caption(), "1002");
    EXPECT_EQ(w.txtCity.Text(), "Yonkers");
    EXPECT_FALSE(w.VendorChanged);
    EXPECT_EQ(stored(1001, "City"), "Albany");
}

TEST_F(VendorsTest, EveryFieldGoesToTheDataFileAndComesBack) {
    vendor(1001, "Acme");
    Vendors& w = open();
    const std::vector<std::pair<controls::TextBox*, const char*>> fields = {
        {&w.txtCompany, "Company"}, {&w.txtAddress, "Address1"}, {&w.txtAddress2, "Address2"},
        {&w.txtCity, "City"},       {&w.txtState, "State"},      {&w.txtZipCode, "ZipCode"},
        {&w.txtPhone, "Phone"},     {&w.txtCellPhone, "CelPhone"}, {&w.txtFax, "Fax"},
        {&w.txtEmail, "Email"},     {&w.txtWebPage, "Webpage"},  {&w.txtPOnum, "POnum"},
    };
    // Each text holds a quote, an ampersand and a non-ASCII letter. This checks they reach the
    // data file and come back unchanged.
    for (auto& [box, column] : fields) box->setText(QString::fromUtf8("%1 O'Neil & Zoë").arg(column));
    w.txtNotes.setText("line one\nline 'two'");
    w.txtDiscount.setText("7.25");
    EXPECT_TRUE(w.VendorChanged);
    saveWithNotice(w);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.lastPrompt().toStdString();

    for (auto& [box, column] : fields)
        EXPECT_EQ(stored(1001, column), QString::fromUtf8("%1 O'Neil & Zoë").arg(column)) << column;
    EXPECT_EQ(stored(1001, "Notes"), "line one\nline 'two'");
    EXPECT_DOUBLE_EQ(stored(1001, "Discount").toDouble(), 7.25);
    // The save updates vendor 1001 in place rather than adding a second vendor.
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 1) << "saved under its number, not added";
    EXPECT_FALSE(w.VendorChanged);
    EXPECT_EQ(w.cmbVendors.Text(), "");
    EXPECT_EQ(listOf(w), QStringList({QString::fromUtf8("Company O'Neil & Zoë")}));
    EXPECT_EQ(w.txtCity.Text(), QString::fromUtf8("City O'Neil & Zoë")) << "the boxes keep what was saved";
    EXPECT_FALSE(Form::isLoaded<VendorSaved>());

    // And back: choosing the renamed company from the list.
    w.cmbVendors.Pick(0);
    for (auto& [box, column] : fields) EXPECT_EQ(box->Text(), QString::fromUtf8("%1 O'Neil & Zoë").arg(column));
    EXPECT_EQ(w.txtDiscount.Text(), "7.25");
}

// The discount text as typed, and the number expected in the data file.
struct DiscountCase {
    const char* typed;
    double stored;
};
class DiscountTextTest : public VendorsTest, public ::testing::WithParamInterface<DiscountCase> {};

// Only the leading number counts, with a full stop as its decimal point. For example "1,5" stops
// at the comma and gives 1, " 3 " skips the space and gives 3, "7 5" stops at the space and gives
// 7, and "abc" or "" give 0.
TEST_P(DiscountTextTest, TheLeadingNumberWithAFullStopIsSaved) {
    // A comma-decimal locale changes nothing: the box holds a full stop.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    vendor(1001, "Acme");
    Vendors& w = open();
    w.txtDiscount.setText(QString::fromUtf8(GetParam().typed));
    saveWithNotice(w);
    // The default locale is set back so later tests format as before.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_DOUBLE_EQ(stored(1001, "Discount").toDouble(), GetParam().stored);
}

// Cases are named Case0 to Case6 in the order of Values.
INSTANTIATE_TEST_SUITE_P(Texts, DiscountTextTest,
                         ::testing::Values(DiscountCase{"12.5%", 12.5}, DiscountCase{"", 0}, DiscountCase{"1,5", 1},
                                           DiscountCase{"abc", 0}, DiscountCase{" 3 ", 3}, DiscountCase{"7 5", 7},
                                           DiscountCase{"3.5", 3.5}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(VendorsTest, StoredDiscountShowsAsPlainNumberText) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The stored discount is shown with a full stop even under a comma-decimal locale, and 0 shows
    // as "0".
    EXPECT_EQ(Vendors::DiscountText(12.5), "12.5");
    EXPECT_EQ(Vendors::DiscountText(0), "0");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(VendorsTest, TheNoticeClosesItselfAfterOneAndAHalfSeconds) {
    Vendors& w = open();
    w.txtCompany.setText("Acme");
    QElapsedTimer t;
    t.start();
    // Without a ModalAnswer the notice runs its real timer. The elapsed time must be at least 1400
    // ms and less than 10 s.
    w.btnSave_Click();   // returns once the notice has closed on its own
    EXPECT_GE(t.elapsed(), 1400);
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(Form::isLoaded<VendorSaved>());
    EXPECT_EQ(stored(1001, "Company"), "Acme");
}

TEST_F(VendorsTest, OnlyAnEmptyCompanyStopsASaveAndTheEditsStayPending) {
    Vendors& w = open();
    // With no company the save is refused with a box, nothing is stored, and VendorChanged stays
    // set.
    testsupport::type(w.txtCity, "Albany");
    boxes.expect(vb::vbOK, "Enter company name before saving.");
    w.btnSave_Click();
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 0);
    EXPECT_TRUE(w.VendorChanged) << "nothing was stored, so leaving must still ask";

    // A company of spaces alone is accepted and stored as it stands.
    w.txtCompany.setText("   ");
    saveWithNotice(w);
    EXPECT_EQ(stored(1001, "Company"), "   ");
    EXPECT_EQ(stored(1001, "City"), "Albany");
}

TEST_F(VendorsTest, ARefusedSaveShowsNoNoticeKeepsTheStoredRowAndStaysPending) {
    vendor(1001, "Acme", "Albany");
    // The trigger makes every insert into tb_Vendor fail, so this save fails as well.
    folder.exec("create trigger refuse before insert on tb_Vendor begin select raise(abort, 'refused'); end");
    Vendors& w = open();
    w.txtCity.setText("Boston");
    boxes.expect(vb::vbOK);
    w.btnSave_Click();   // no modal notice: none is answered
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The failure is shown as one box whose text starts with the failing method's name. No notice
    // is shown, the stored row keeps Albany, and the typed edits stay pending.
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Vendor.SaveVendorAccess -")) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(Form::isLoaded<VendorSaved>());
    EXPECT_EQ(stored(1001, "City"), "Albany");
    EXPECT_TRUE(w.VendorChanged);
    EXPECT_EQ(w.txtCity.Text(), "Boston");
    EXPECT_EQ(listOf(w), QStringList({"Acme"})) << "the list is reloaded all the same";
}

// The answer given to the question, the company typed, whether the window closes, and the city
// expected in the data file.
struct ExitCase {
    int answer;
    const char* company;
    bool closes;
    const char* storedCity;
};
// These names are taken by the case's index, so their order must match the Values list below.
const char* const kExitCaseNames[] = {"No", "Cancel", "YesSaves", "YesWithoutCompanyStays"};
class ExitQuestionTest : public VendorsTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestionTest, ExitAsksWhileEdited) {
    const ExitCase& c = GetParam();
    vendor(1001, "Acme", "Albany");
    Vendors& w = open();
    w.txtCity.setText("Boston");
    w.txtCompany.setText(QString::fromUtf8(c.company));
    boxes.expect(c.answer, QStringLiteral("Save Changes to %1?").arg(c.company));
    // A Yes saves only when the company is not empty; a Yes with an empty company brings the
    // second box instead.
    const bool saves = c.answer == vb::vbYes && *c.company != 0;
    if (c.answer == vb::vbYes && !saves) boxes.expect(vb::vbOK, "Enter company name before saving.");
    std::unique_ptr<ModalAnswer> notice;
    if (saves) notice = std::make_unique<ModalAnswer>([](Form& f) { static_cast<VendorSaved&>(f).Timer1_Timer(); });
    w.btnExit_Click();
    // The notice handler is dropped right after the click, so it answers only the notice that
    // click shows.
    notice.reset();
    // The first box is the question: Yes/No/Cancel, with No as the default button.
    EXPECT_EQ(boxes.shown().front().buttons, vb::vbYesNoCancel + vb::vbQuestion + vb::vbDefaultButton2);
    EXPECT_EQ(boxes.shown().front().title, "Save Vendor Profile?");
    EXPECT_EQ(Form::isLoaded<Vendors>(), !c.closes);
    EXPECT_EQ(stored(1001, "City"), c.storedCity);
    if (!c.closes) {
        EXPECT_EQ(w.txtCity.Text(), "Boston");
        EXPECT_TRUE(w.VendorChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestionTest,
                         ::testing::Values(ExitCase{vb::vbNo, "Acme", true, "Albany"},
                                           ExitCase{vb::vbCancel, "Acme", false, "Albany"},
                                           ExitCase{vb::vbYes, "Acme", true, "Boston"},
                                           // Yes with no company: told to enter one; the window stays with the edits.
                                           ExitCase{vb::vbYes, "", false, "Albany"}),
                         [](const auto& info) { return std::string(kExitCaseNames[info.index]); });

// An unedited window closes with no box shown.
TEST_F(VendorsTest, ExitWhenCleanClosesUnasked) {
    Vendors& w = open();
    w.btnExit_Click();
    EXPECT_FALSE(Form::isLoaded<Vendors>());
}

TEST_F(VendorsTest, NewVendorGivesTheNextNumberAfterTheQuestion) {
    vendor(1001, "Acme", "Albany");
    vendor(1007, "Bolt");
    Vendors& w = open();
    testsupport::type(w.txtCity, "x");
    // Cancel leaves the number, and the typed "x" after "Albany", as they were.
    boxes.expect(vb::vbCancel);
    w.btnNewVendor_Click();
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001") << "Cancel changes nothing";
    EXPECT_EQ(w.txtCity.Text(), "Albanyx");

    boxes.expect(vb::vbNo);
    // No drops the edits. The next number follows the highest stored one: 1007 + 1 = 1008. The
    // boxes clear, the discount shows "0", and the focus moves to Company.
    w.btnNewVendor_Click();
    EXPECT_EQ(w.lblVendorNum.Caption(), "1008");
    EXPECT_EQ(w.txtCompany.Text(), "");
    EXPECT_EQ(w.txtCity.Text(), "");
    EXPECT_EQ(w.txtDiscount.Text(), "0");
    EXPECT_FALSE(w.VendorChanged);
    EXPECT_TRUE(w.txtCompany.hasLogicalFocus());
    EXPECT_EQ(stored(1001, "City"), "Albany");

    // Another copy of the program saves its new vendor under the number
    // shown: this save takes the next one and shows it; a second replaces it.
    vendor(1008, "Drill");
    w.txtCompany.setText("Crane");
    saveWithNotice(w);
    EXPECT_EQ(w.lblVendorNum.Caption(), "1009");
    w.txtCity.setText("Chicago");
    saveWithNotice(w);
    EXPECT_EQ(stored(1008, "Company"), "Drill");
    EXPECT_EQ(stored(1009, "Company") + stored(1009, "City"), "CraneChicago");
    EXPECT_EQ(listOf(w), QStringList({"Acme", "Bolt", "Crane", "Drill"}));
}

// With a stored company of "0", New Vendor shows vendor 1001 instead of a blank one.
TEST_F(VendorsTest, NewVendorWhenACompanyIsNamed0ShowsThatVendor) {
    vendor(1001, "0", "Zero City");
    Vendors& w = open();
    w.btnNewVendor_Click();
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001");
    EXPECT_EQ(w.txtCity.Text(), "Zero City");
}

// Older files may hold two vendors of one company text: both are listed, and
// a save under a text another vendor has (in any capitals) is refused.
TEST_F(VendorsTest, TwoVendorsOfOneCompanyAreBothListed) {
    vendor(1001, "Acme", "Albany");
    vendor(1002, "ACME", "Boston");
    Vendors& w = open();
    // Both spellings are listed.
    EXPECT_EQ(listOf(w), QStringList({"Acme", "ACME"}));
    w.txtCity.setText("Chicago");
    // Vendor 1001 keeps the text Acme, but 1002 holds ACME, so the save is refused, nothing is
    // stored, and the edit stays pending.
    boxes.expect(vb::vbOK, "Another vendor is already named Acme.");
    w.btnSave_Click();   // no notice
    EXPECT_EQ(stored(1001, "City"), "Albany");
    EXPECT_TRUE(w.VendorChanged);
    // A text no other vendor holds saves normally.
    w.txtCompany.setText("Acme Tools");
    saveWithNotice(w);
    EXPECT_EQ(stored(1001, "Company") + stored(1001, "City"), "Acme ToolsChicago");
}

// The entries stay under their text; the question says how many name the
// vendor, and its title holds the whole name.
TEST_F(VendorsTest, DeleteTakesTheVendorAndKeepsItsRegisterEntries) {
    vendor(1001, "Acme");
    vendor(1002, "Bolt", "Boston");
    entry(1001, "Acme");
    entry(1002, "Bolt");
    entry(1003, "ACME");
    Vendors& w = open();

    // The count uses the exact text, so the "ACME" entry is not counted: 1 entry. No keeps the
    // vendor.
    boxes.expect(vb::vbNo, "1 register entry names Acme. It is kept. Delete the vendor?");
    w.btnDelete_Click();
    EXPECT_EQ(boxes.shown().back().title, "Delete Vendor ... Acme?");
    EXPECT_EQ(boxes.shown().back().buttons, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2);
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 2);

    boxes.expect(vb::vbYes);
    // Yes deletes only the vendor row; all three register entries remain. The window moves to the
    // first company left, 1002.
    w.btnDelete_Click();
    EXPECT_EQ(count("select count(*) from tb_Vendor where VendorNum = 1001"), 0);
    EXPECT_EQ(count("select count(*) from tb_GL"), 3);
    EXPECT_EQ(listOf(w), QStringList({"Bolt"}));
    EXPECT_EQ(w.lblVendorNum.Caption(), "1002") << "the first company left is shown";
    EXPECT_EQ(w.txtCity.Text(), "Boston");
    EXPECT_EQ(w.cmbVendors.Text(), "");
    EXPECT_FALSE(w.VendorChanged);

    // The last vendor: the list empties, the boxes keep it, and Save stores
    // it again as a new vendor, under the number it then gets.
    entry(1004, "Bolt");
    // With two entries the question takes the plural wording.
    boxes.expect(vb::vbYes, "2 register entries name Bolt. They are kept. Delete the vendor?");
    w.btnDelete_Click();
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 0);
    EXPECT_EQ(w.cmbVendors.ListCount(), 0);
    EXPECT_EQ(w.lblVendorNum.Caption(), "1002");
    EXPECT_EQ(w.txtCompany.Text(), "Bolt");
    // The saved vendor is stored as new. In the now empty table the first number given is 1001,
    // and the label shows it.
    saveWithNotice(w);
    EXPECT_EQ(stored(1001, "City"), "Boston");
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001");
}

// Also when another copy of the program has saved its new vendor under the
// number shown meanwhile.
TEST_F(VendorsTest, DeletingAnUnsavedNewVendorDeletesNothing) {
    vendor(1001, "Acme");
    entry(1001, "");
    Vendors& w = open();
    // New Vendor shows 1002, a number not yet stored.
    w.btnNewVendor_Click();
    EXPECT_EQ(w.lblVendorNum.Caption(), "1002");
    vendor(1002, "Bolt");
    entry(1002, "Bolt");
    boxes.expect(vb::vbYes);
    // Only the question is shown. The Bolt stored meanwhile under 1002, its entry, and the entry
    // with an empty vendor all stay. The window then shows 1001.
    w.btnDelete_Click();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 2);
    EXPECT_EQ(count("select count(*) from tb_GL where Vendor = 'Bolt'"), 1);
    EXPECT_EQ(count("select count(*) from tb_GL"), 2) << "an entry filed without a vendor stays";
    EXPECT_EQ(w.lblVendorNum.Caption(), "1001");
}

TEST_F(VendorsTest, ARenamedVendorKeepsItsNumberAndTakesItsEntriesAlong) {
    vendor(1001, "Acme");
    entry(1001, "Acme");
    entry(1002, "ACME");
    Vendors& w = open();
    w.txtCompany.setText("Acme Tools");
    saveWithNotice(w);
    EXPECT_EQ(stored(1001, "Company"), "Acme Tools");
    EXPECT_EQ(count("select count(*) from tb_Vendor"), 1);
    // Only entries holding exactly "Acme" take the new name; the "ACME" entry keeps its text.
    EXPECT_EQ(folder.scalar("select group_concat(Vendor, '|') from (select Vendor from tb_GL order by TransNum)"), "Acme Tools|ACME") << "that exact text only";
}

TEST_F(VendorsTest, OpeningAgainOnlyBringsTheWindowForward) {
    vendor(1001, "Acme", "Albany");
    Vendors& w = open();
    w.txtCity.setText("typed");
    // Showing again returns the same window and keeps its typed text and VendorChanged flag.
    Form::get<Vendors>().Show();
    EXPECT_EQ(&Form::get<Vendors>(), &w);
    EXPECT_EQ(w.txtCity.Text(), "typed");
    EXPECT_TRUE(w.VendorChanged);
}

} // namespace
