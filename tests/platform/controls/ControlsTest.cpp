// The simple controls: the events windows count on and the values they hold.
#include <functional>
#include <gtest/gtest.h>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTest>
#include "controls/Buttons.h"
#include "controls/ComboBox.h"
#include "controls/DatePicker.h"
#include "controls/FlexGrid.h"
#include "controls/Frame.h"
#include "controls/Label.h"
#include "controls/MaskedEdit.h"
#include "controls/Pictures.h"
#include "controls/Menu.h"
#include "controls/StatusBar.h"
#include "controls/TabStrip.h"
#include "controls/TextBox.h"
#include "forms/Form.h"
#include "support/FormDriver.h"
#include "support/GridDriver.h"
#include "support/TestEnv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

using forms::Form;
using namespace testsupport;

namespace {

// Host puts one of each control under test on a single form; optCust and optBill are both parented
// to fraSame, and that shared frame is what OptionButtonsExclusiveInTheirFrame relies on for their
// exclusivity.
class Host : public Form {
public:
    controls::TextBox txt{this};
    controls::ComboBox cmbEdit{this, controls::ComboBox::DropDownCombo};
    controls::ComboBox cmbList{this, controls::ComboBox::DropDownList};
    controls::MaskedEdit txtDate{this};
    controls::DatePicker dtp{this};
    controls::MonthView mv{this};
    controls::Label lbl{this};
    controls::StatusBar StatusBar1{this};
    controls::TabStrip tabs{this};
    controls::Frame fraSame{QStringLiteral("Same as"), this};
    controls::OptionButton optCust{QStringLiteral("Client"), &fraSame};
    controls::OptionButton optBill{QStringLiteral("Billing"), &fraSame};
    controls::MenuItem mnuFile{MenuBar(), QStringLiteral("&File")};
    // mnuSetup is built under mnuFile, which sits on the form's menu bar, so clicking it goes
    // through a nested menu.
    controls::MenuItem mnuSetup{mnuFile, QStringLiteral("&Setup")};
    Host() {
        resize(600, 400);
        fraSame.Move(0, 3000, 3000, 1000);
        optCust.Move(100, 300, 1200, 300);
        optBill.Move(1400, 300, 1200, 300);
    }
};

// Members initialise in declaration order, so reset runs before Form::get<Host>() fetches the form
// that every test then drives through w.
class Controls : public ::testing::Test {
protected:
    FormsReset reset;
    // w is a reference, not a copy: after TabStripOpensAtTheFirstTab unloads the form it must no
    // longer be used, and that test switches to the instance fetched afterwards.
    Host& w = Form::get<Host>();
    QStringList events;
    void SetUp() override { w.Show(); }
    // The returned handler captures this and the raw pointer, so what must outlive it (string
    // literals do) and the handler must not run after the fixture is gone.
    std::function<void()> log(const char* what) {
        return [this, what] { events << QString::fromLatin1(what); };
    }
};

// Four Changes are expected: the first "abc", the typed "d", the paste over the selection and the
// write back to empty; the second identical write adds none.
TEST_F(Controls, TextBoxChangeOnTypingPasteAndCodeWritesThatChangeTheText) {
    w.txt.Change = log("Change");
    w.txt.setText(QStringLiteral("abc"));
    w.txt.setText(QStringLiteral("abc"));      // same text: none
    type(w.txt, QStringLiteral("d"));
    w.txt.lineEdit()->selectAll();
    w.txt.lineEdit()->insert(QStringLiteral("pasted"));
    w.txt.setText(QString());
    EXPECT_EQ(events.size(), 4);
    EXPECT_EQ(w.txt.Text(), QString());
}

// A character no text column keeps is refused wherever it is pasted or
// typed (a text box, a drop-down's text, a grid cell), naming the box by its
// label or the cell by its column; code writes (data read back) are not checked.
TEST_F(Controls, EveryPlaceATextIsTypedRefusesNulAndHalfSurrogatePairs) {
    // Each expect below queues one scripted answer and the prompt it must match, so every refused
    // insert has to show exactly the expected box.
    ScriptedMsgBox boxes;
    // The expected prompts name the box "First", so the access-key ampersand and the trailing
    // colon of this caption do not appear in the name.
    w.lbl.setCaption(QStringLiteral("&First:"));
    w.lbl.Move(0, 0, 900, 300);
    w.txt.Move(1000, 0, 2000, 300);
    w.txt.setText(QStringLiteral("Ann"));
    // cmbEdit is moved to the same spot as txt, beside the same label, and its prompts are
    // expected to name it "First" too.
    w.cmbEdit.Move(1000, 0, 2000, 300);
    w.cmbEdit.setText(QStringLiteral("Ann"));
    auto* grid = new controls::FlexGrid(&w);
    grid->setGeometry(0, 100, 400, 200);
    grid->show();
    grid->setEditable(true);
    // The format string gives column 1 the header "Item Description", which the grid's prompt
    // uses; with one fixed column, column 1 is the first editable one.
    grid->setFormatString(QStringLiteral("^|Item Description"));
    grid->setFixedCols(1);
    // The tab splits the item into columns, leaving column 0 empty and putting "Ann" in column 1.
    grid->AddItem(QStringLiteral("\tAnn"));
    testsupport::GridDriver cell(*grid);
    // Double-clicking cell (1, 1) opens the grid's line edit; this has to happen before places is
    // built, or findChild finds no QLineEdit and the ASSERT_NE fails.
    cell.dblClick(1, 1);
    struct Place { QLineEdit* edit; const char* name; std::function<QString()> text; };
    const Place places[] = {
        {w.txt.lineEdit(), "First", [&] { return w.txt.Text(); }},
        {w.cmbEdit.lineEdit(), "First", [&] { return w.cmbEdit.Text(); }},
        {grid->findChild<QLineEdit*>(), "Item Description", [&] { return grid->editText(); }},
    };
    // These are the two halves of one surrogate pair; either one alone is not a valid UTF-16
    // character.
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.edit, nullptr);
        ASSERT_EQ(p.text(), QStringLiteral("Ann"));
        // For NUL, a lone high half and a lone low half in turn, the box is queued before the
        // insert that raises it, and the text must still read "Ann" afterwards.
        for (const QString& bad : {QString(QChar(0)), QString(high), QString(low)}) {
            boxes.expect(vb::vbOK, QString::fromLatin1(p.name) + QStringLiteral(" holds a character that cannot be stored."));
            p.edit->insert(bad);
            EXPECT_EQ(p.text(), QStringLiteral("Ann"));
        }
        p.edit->insert(QString(high) + low);   // a whole pair is one character
        EXPECT_EQ(p.text(), QStringLiteral("Ann") + high + low);
    }
}

// With MaxLength 3, only "abc" of the six typed characters is kept.
TEST_F(Controls, TextBoxLockedMaxLengthAndKeyPress) {
    w.txt.Change = log("Change");
    w.txt.setMaxLength(3);
    type(w.txt, QStringLiteral("abcdef"));
    EXPECT_EQ(w.txt.Text(), QStringLiteral("abc"));
    w.txt.setText(QString());
    w.txt.setMaxLength(0);
    // Upper-cases what is typed and drops digits.
    w.txt.KeyPress = [](int& k) {
        // k is passed by reference, so the handler rewrites the key: 0 drops it, and subtracting
        // 32 turns an ASCII lower-case letter into upper case, e.g. 'a' 97 becomes 'A' 65; typing
        // "a1b2" therefore leaves "AB".
        if (k >= '0' && k <= '9') k = 0;
        else if (k >= 'a' && k <= 'z') k -= 32;
    };
    type(w.txt, QStringLiteral("a1b2"));
    EXPECT_EQ(w.txt.Text(), QStringLiteral("AB"));
    // Locked stops typing but not code writes, as the next four lines show.
    w.txt.setLocked(true);
    type(w.txt, QStringLiteral("z"));
    EXPECT_EQ(w.txt.Text(), QStringLiteral("AB"));
    w.txt.setText(QStringLiteral("code"));   // code writes a locked box
    EXPECT_EQ(w.txt.Text(), QStringLiteral("code"));
}

// The text has to survive the switch to MultiLine; Change is hooked only after the switch, so the
// single counted event is the write of "one\ntwo".
TEST_F(Controls, MultiLineTextBoxKeepsItsTextAndRaisesChange) {
    w.txt.setText(QStringLiteral("one"));
    w.txt.setMultiLine(true);
    EXPECT_EQ(w.txt.Text(), QStringLiteral("one"));
    w.txt.Change = log("Change");
    w.txt.setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(w.txt.Text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(events.size(), 1);
}

// Each step starts from the state the one before left, so the order in steps matters; events is
// cleared before each step, so each expected list holds only that step's events, in the order they
// are raised.
TEST_F(Controls, ComboBoxClickAndChangeRules) {
    struct Step {
        const char* what;
        std::function<void(controls::ComboBox&)> act;
        QStringList expected;
        QString text;
        int listIndex;
    };
    const Step steps[] = {
        {"fill", [](controls::ComboBox& c) { c.AddItem("Cash"); c.AddItem("Check"); c.AddItem("Visa"); }, {}, "", -1},
        {"code ListIndex", [](controls::ComboBox& c) { c.setListIndex(1); }, {"Change", "Click"}, "Check", 1},
        {"same ListIndex", [](controls::ComboBox& c) { c.setListIndex(1); }, {}, "Check", 1},
        {"code Text in list", [](controls::ComboBox& c) { c.setText("Visa"); }, {"Change"}, "Visa", 2},
        {"code Text not in list", [](controls::ComboBox& c) { c.setText("Amex"); }, {"Change"}, "Amex", -1},
        {"user pick", [](controls::ComboBox& c) { c.Pick(0); }, {"Change", "Click"}, "Cash", 0},
        {"typing", [](controls::ComboBox& c) { type(c, "x"); }, {"Change"}, "Cashx", -1},
        {"clear keeps text", [](controls::ComboBox& c) { c.Clear(); }, {}, "Cashx", -1},
    };
    w.cmbEdit.Change = log("Change");
    w.cmbEdit.Click = log("Click");
    // For example, "code Text in list" raises only Change yet still moves ListIndex to 2, and
    // Clear empties the list (ListCount 0 at the end) while leaving the text "Cashx" alone.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        s.act(w.cmbEdit);
        EXPECT_EQ(events, s.expected);
        EXPECT_EQ(w.cmbEdit.Text(), s.text);
        EXPECT_EQ(w.cmbEdit.ListIndex(), s.listIndex);
    }
    EXPECT_EQ(w.cmbEdit.ListCount(), 0);
}

// AddItem with index 0 inserts at the front, ahead of "Cash"; List(5) is past the end and gives an
// empty string rather than an error; no step here raises Change.
TEST_F(Controls, ComboBoxFirstItemAddedIsNotPickedAndTextKept) {
    w.cmbEdit.setText(QStringLiteral("Stored type"));
    w.cmbEdit.Change = log("Change");
    w.cmbEdit.AddItem(QStringLiteral("Cash"));
    w.cmbEdit.AddItem(QStringLiteral("Check"), 0);
    EXPECT_EQ(w.cmbEdit.Text(), QStringLiteral("Stored type"));
    EXPECT_EQ(w.cmbEdit.List(0), QStringLiteral("Check"));
    EXPECT_EQ(w.cmbEdit.List(5), QString());
    EXPECT_TRUE(events.isEmpty());
}

// A DropDownList starts with nothing picked even after items are added; writing an item's text
// selects it without raising Click, while an unknown text, or index 2 with only two items, throws.
TEST_F(Controls, DropDownListComboTakesOnlyItsItems) {
    w.cmbList.AddItem(QStringLiteral("Client"));
    w.cmbList.AddItem(QStringLiteral("All Clients"));
    EXPECT_EQ(w.cmbList.ListIndex(), -1);
    EXPECT_EQ(w.cmbList.Text(), QString());
    w.cmbList.Click = log("Click");
    w.cmbList.setText(QStringLiteral("All Clients"));
    EXPECT_EQ(w.cmbList.ListIndex(), 1);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_THROW(w.cmbList.setText(QStringLiteral("Nobody")), vb::RuntimeError);
    EXPECT_THROW(w.cmbList.setListIndex(2), vb::RuntimeError);
}

// Blanks in the mask read as underscores; ClipText drops both the literals and the blanks, so
// "12/3_/__" gives "123".
TEST_F(Controls, MaskedEditHoldsLiteralsAndBlanks) {
    controls::MaskedEdit& m = w.txtDate;
    EXPECT_EQ(m.Text(), QStringLiteral("__/__/__"));
    m.Change = log("Change");
    m.setCursorPosition(0);
    // Typed digits fill the slots and step over the slash, and the refused 'a' takes no slot, so
    // the 3 lands just after the slash.
    type(m, QStringLiteral("12a3"));   // the letter is refused
    EXPECT_EQ(m.Text(), QStringLiteral("12/3_/__"));
    EXPECT_EQ(m.ClipText(), QStringLiteral("123"));
    // At least one Change, since the count per keystroke is not fixed here.
    EXPECT_GE(events.size(), 1);
    m.setText(QStringLiteral("01/02/25"));
    EXPECT_EQ(m.Text(), QStringLiteral("01/02/25"));
    m.setText(QString());
    EXPECT_EQ(m.Text(), QStringLiteral("__/__/__"));
}

// Each case writes the text and then either reads a date or expects the read to fail; partly
// filled and blank masks fail too.
TEST_F(Controls, MaskedEditReadsMonthDayYearOrFails) {
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
    };
    // Today pinned to 15 March 2030: two-digit years run from 1950 to 2049.
    PinnedClock clock(QDateTime(QDate(2030, 3, 15), QTime(9, 5)));
    const Case cases[] = {
        {"01/02/25", true, 2025, 1, 2},   // 2 January, whatever the locale
        {"12/31/29", true, 2029, 12, 31},
        {"03/15/30", true, 2030, 3, 15},
        {"12/31/49", true, 2049, 12, 31},
        {"01/01/50", true, 1950, 1, 1},
        {"02/29/24", true, 2024, 2, 29},
        {"02/29/25", false, 0, 0, 0},     // no such day
        {"13/01/25", false, 0, 0, 0},
        {"12/3_/__", false, 0, 0, 0},     // incomplete: never completed for the user
        {"__/__/__", false, 0, 0, 0},
    };
    // A day-first locale would read "01/02/25" as 1 February; the expected 2 January shows the
    // reading keeps month/day/year order regardless of locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));   // day first
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        w.txtDate.setText(QString::fromLatin1(c.text));
        if (c.ok) {
            const vb::Date d = w.txtDate.DateValue();
            EXPECT_EQ(d.year(), c.y);
            EXPECT_EQ(d.month(), c.m);
            EXPECT_EQ(d.day(), c.d);
        } else {
            // A failed read must throw RuntimeError with Number 13; no throw at all is reported
            // through ADD_FAILURE, and any other exception type escapes and fails the test.
            try {
                w.txtDate.DateValue();
                ADD_FAILURE() << "no error";
            } catch (const vb::RuntimeError& e) {
                EXPECT_EQ(e.Number(), 13);
            }
        }
    }
    // The default locale is process-wide, so it is set back here for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A value set from code raises no Change; only Pick, the user's choice, does.
TEST_F(Controls, DatePickerChangeOnUserPickOnly) {
    w.dtp.Change = log("Change");
    w.dtp.setValue(vb::Date::fromYmd(2025, 3, 4));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(w.dtp.Value(), vb::Date::fromYmd(2025, 3, 4));
    w.dtp.Pick(vb::Date::fromYmd(2025, 3, 5));
    EXPECT_EQ(events, QStringList{"Change"});
}

TEST_F(Controls, MonthViewOpensOnTodayAndRaisesDateClickAndKeyDown) {
    // The clock is pinned before a MonthView is built here, rather than using Host's mv, which was
    // made in the fixture before the clock was pinned.
    PinnedClock clock(QDateTime(QDate(2026, 5, 6), QTime(9, 5)));
    controls::MonthView mv(&w);
    EXPECT_EQ(mv.Value(), vb::Date::fromYmd(2026, 5, 6));
    vb::Date clicked;
    QList<int> keys;
    mv.DateClick = [&](const vb::Date& d) { clicked = d; };
    mv.KeyDown = [&](int k, int) { keys << k; };
    mv.ClickDate(vb::Date::fromYmd(2026, 5, 20));
    EXPECT_EQ(clicked, vb::Date::fromYmd(2026, 5, 20));
    EXPECT_EQ(mv.Value(), vb::Date::fromYmd(2026, 5, 20));
    // Return and Escape go to the focus proxy when there is one, Enter to the view itself; Return
    // and Enter both come through KeyDown as 13, and Escape as 27.
    QWidget* table = mv.focusProxy() ? mv.focusProxy() : &mv;
    QTest::keyClick(table, Qt::Key_Return);
    QTest::keyClick(table, Qt::Key_Escape);
    QTest::keyClick(&mv, Qt::Key_Enter);
    EXPECT_EQ(keys, (QList<int>{13, 27, 13}));
}

TEST_F(Controls, LabelColoursAndCaption) {
    // The markup and the ampersand are kept as written, and PlainText stops the tags from being
    // rendered.
    w.lbl.setCaption(QStringLiteral("<b>$1.00</b> & more"));
    EXPECT_EQ(w.lbl.Caption(), QStringLiteral("<b>$1.00</b> & more"));
    EXPECT_EQ(w.lbl.textFormat(), Qt::PlainText);
    // ForeColor 255 paints the text as QColor(255, 0, 0), so the low byte is red, and ForeColor
    // reads back the same integer.
    w.lbl.setForeColor(255);
    EXPECT_EQ(w.lbl.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(w.lbl.ForeColor(), 255);
    w.lbl.setForeColor(0);
    EXPECT_EQ(w.lbl.palette().color(QPalette::WindowText), QColor(0, 0, 0));
}

TEST_F(Controls, StatusBarPanelsNumberedFromOne) {
    // Clearing first means any panels the bar starts with do not count in the total of 2.
    auto panels = w.StatusBar1.Panels();
    panels.Clear();
    panels.Add().setWidth(3500);
    panels.Add().setWidth(1500);
    w.StatusBar1.Panels(1).setText(QStringLiteral("Wednesday, May 6, 2026   09:05 AM"));
    w.StatusBar1.Panels(2).setText(QStringLiteral("3 Clients"));
    EXPECT_EQ(panels.Count(), 2);
    EXPECT_EQ(w.StatusBar1.Panels(2).Text(), QStringLiteral("3 Clients"));
    EXPECT_EQ(w.StatusBar1.Panels(1).Width(), 3500);
    // 3500 / 15 = 233.3, rounded to 233.
    EXPECT_EQ(w.StatusBar1.Panels(1).label()->width(), 233);   // 233.3 pixels, rounded
    // Panels are numbered from 1, so index 0 and index 3 with two panels both throw.
    EXPECT_THROW(w.StatusBar1.Panels(0), vb::RuntimeError);
    EXPECT_THROW(w.StatusBar1.Panels(3), vb::RuntimeError);
    // On a bar narrower than its panels, each keeps its place and width: the
    // second starts after the first instead of being drawn over it.
    w.StatusBar1.resize(150, w.StatusBar1.height());
    auto* p1 = w.StatusBar1.Panels(1).label();
    auto* p2 = w.StatusBar1.Panels(2).label();
    EXPECT_EQ(p1->width(), 233);
    EXPECT_GE(p2->x(), p1->x() + p1->width());
    // The bar's width is restored before the docking checks below.
    w.StatusBar1.resize(w.width(), w.StatusBar1.height());
    panels.Clear();
    EXPECT_EQ(panels.Count(), 0);
    // Docked along the bottom, the full width of its window.
    EXPECT_EQ(w.StatusBar1.geometry().bottom(), w.height() - 1);
    EXPECT_EQ(w.StatusBar1.width(), w.width());
}

TEST_F(Controls, TabStripOpensAtTheFirstTab) {
    Host& h = w;
    // Unloading and then pumping lets the old form go away, so Form::get<Host>() returns a fresh
    // instance; w refers to the old one from here on.
    Form::Unload(h);
    pump();
    Host& fresh = Form::get<Host>();
    fresh.tabs.AddTab(QStringLiteral("Client"));
    fresh.tabs.AddTab(QStringLiteral("Billing"));
    fresh.tabs.AddTab(QStringLiteral("Shipping"));
    // The tab chosen before Show is not kept: Tab() reads 0 once the form is shown, and Page(3)
    // throws because three tabs only go up to index 2.
    fresh.tabs.setTab(2);
    fresh.Show();
    EXPECT_EQ(fresh.tabs.Tab(), 0);
    EXPECT_EQ(fresh.tabs.TabCaption(1), QStringLiteral("Billing"));
    EXPECT_NE(fresh.tabs.Page(1), nullptr);
    EXPECT_THROW(fresh.tabs.Page(3), vb::RuntimeError);
}

// Setting optCust raises its Click; setting optBill then clears optCust without a second
// Cust.Click.
TEST_F(Controls, OptionButtonsExclusiveInTheirFrame) {
    w.optCust.Click = log("Cust.Click");
    w.optCust.setValue(true);
    w.optBill.setValue(true);
    EXPECT_FALSE(w.optCust.Value());
    EXPECT_TRUE(w.optBill.Value());
    EXPECT_EQ(events, QStringList{"Cust.Click"});
}

TEST_F(Controls, MenuItemsRunTheirCommandWhenEnabled) {
    w.mnuSetup.Click = log("Setup");
    click(w.mnuSetup);
    w.mnuSetup.setEnabled(false);
    // A click on the disabled item runs nothing, so events keeps the single "Setup".
    click(w.mnuSetup);
    EXPECT_EQ(events, QStringList{"Setup"});
    EXPECT_EQ(w.mnuFile.Caption(), QStringLiteral("&File"));
    // Coordinates of controls start below the menu bar.
    w.lbl.Move(0, 0);
    EXPECT_EQ(w.lbl.Top(), 0);
    EXPECT_GT(w.lbl.y(), 0);
}

// The exception thrown inside Change is caught around the handler and shown in a box, which is
// answered with vbOK; setText returns normally.
TEST_F(Controls, HandlerErrorsShowTheReportInsteadOfEscaping) {
    ScriptedMsgBox boxes;
    boxes.expect(vb::vbOK);
    w.txt.Change = [] { throw vb::RuntimeError(13); };
    w.txt.setText(QStringLiteral("x"));   // no exception comes back
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.lastPrompt().contains(QStringLiteral("If error persists contact Vantrels author.")));
}

// Every command's picture comes from the icon theme by its own name and
// looks unlike every other command's: two names that draw the same shape
// would mislead as much as one shared name.
TEST_F(Controls, EachCommandHasItsOwnPictureFromTheTheme) {
    QSet<QString> names;
    QList<QImage> drawn;
    // Names are compared through the set, and images against every earlier one; drawn[i] matches
    // All[i] because images are added in the same order All is walked.
    for (const controls::Picture* p : controls::pictures::All) {
        const QString name = QString::fromLatin1(p->themeName);
        SCOPED_TRACE(p->command);
        EXPECT_FALSE(names.contains(name)) << "picture shared: " << p->themeName;
        names.insert(name);
        const QIcon icon = controls::PictureIcon(*p);
        // An icon name equal to themeName shows the theme lookup found the picture rather than
        // falling back.
        EXPECT_EQ(icon.name(), name) << "not found in the icon theme";
        const QImage image = icon.pixmap(22, 22).toImage();
        ASSERT_FALSE(image.isNull());
        for (qsizetype i = 0; i < drawn.size(); ++i)
            EXPECT_NE(image, drawn[i]) << "looks like " << controls::pictures::All[i]->command;
        drawn << image;
    }
    // A name no theme has falls back to the style's own picture.
    const controls::Picture unknown{"none", "no-such-icon-anywhere", QStyle::SP_TrashIcon};
    const QIcon fallback = controls::PictureIcon(unknown);
    EXPECT_FALSE(fallback.isNull());
}

} // namespace
