/*
 * Tests for the FlexGrid control: the order of its events for each kind of input, layout, list and
 * button cells, row storage, scrolling, twip positions, real Qt input and focus around the grid.
 * GridWorld builds a shown form with the grid, a second grid that takes the focus first, and a
 * GridDriver that feeds the grid user input. record() installs handlers that append each event to
 * a log, stamped with the cell current when it fires. The contract table runs each case in a fresh
 * world: makeEditor, an optional focusIn, record, arrange, act. It then compares the log and the
 * final cell. GridFixture gives each TEST_F its own world.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMessageBox>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include "controls/Buttons.h"
#include "controls/FlexGrid.h"
#include "forms/Focus.h"
#include "forms/Form.h"
#include "support/GridDriver.h"
#include "support/TestEnv.h"
#include "vb/MsgBox.h"
#include "vb/RuntimeError.h"

using controls::FlexGrid;
using testsupport::GridDriver;
namespace keys = controls::keys;

namespace {

// A shown window holding the grid under test and one more control, which
// holds the focus at the start.
struct GridWorld {
    // The focus bookkeeping is reset before anything is built, so state left by an earlier world
    // cannot leak in. Events are processed once the form is shown, and only then does the second
    // grid take the focus. A case that starts unfocused therefore sees GotFocus when the grid is
    // pressed.
    GridWorld() {
        forms::focus_detail::reset();
        win = std::make_unique<forms::Form>();
        win->resize(600, 400);
        grid = new FlexGrid(win.get());
        grid->setGeometry(0, 0, 500, 300);
        other = new FlexGrid(win.get());
        other->setGeometry(0, 310, 200, 80);
        drive = std::make_unique<GridDriver>(*grid);
        win->show();
        QApplication::processEvents();
        forms::SetFocusTo(*other);
    }
    // The driver goes first because it refers to the grid. The form goes next, and it deletes grid
    // and other with it as their Qt parent. Destroying the form first would leave the driver
    // holding a dead grid.
    ~GridWorld() {
        drive.reset();
        win.reset();
        forms::focus_detail::reset();
    }
    GridWorld(const GridWorld&) = delete;
    GridWorld& operator=(const GridWorld&) = delete;

    // An editor: status column, hidden key column, name, quantity; three data rows.
    void makeEditor() {
        grid->setEditable(true);
        grid->setFormatString("^Sel|Key|Name|>Qty");
        grid->setFixedCols(1);
        grid->setColWidth(0, 300);
        grid->setColWidth(1, 0);
        grid->setColWidth(2, 1500);
        grid->setColWidth(3, 900);
        for (int r = 1; r <= 3; ++r)
            grid->AddItem(QStringLiteral("\t%1\tA%1\t%2").arg(r).arg(r * 10));
        grid->setRowColSilently(1, 2);
    }

    // Records every event with the current cell at the time it is raised.
    void record() {
        auto at = [this] { return "@" + std::to_string(grid->Row()) + "," + std::to_string(grid->Col()); };
        auto add = [this](std::string s) { log.push_back(std::move(s)); };
        grid->Click = [=] { add("Click" + at()); };
        grid->DblClick = [=] { add("DblClick" + at()); };
        grid->GotFocus = [=] { add("GotFocus" + at()); };
        grid->LostFocus = [=] { add("LostFocus" + at()); };
        grid->LeaveCell = [=] { add("LeaveCell" + at()); };
        grid->RowColChange = [=] { add("RowColChange" + at()); };
        grid->EnterCell = [=] { add("EnterCell" + at()); };
        // The key code arrives by reference; a handler that sets it to 0 swallows the key, as one
        // contract case does.
        grid->KeyDown = [=](int& k, int) { add("KeyDown " + std::to_string(k)); };
        // BeforeEdit logs the cell text as it was before editing and leaves the cancel flag
        // untouched.
        grid->BeforeEdit = [=, this](int r, int c, bool&) {
            add("BeforeEdit(" + std::to_string(r) + "," + std::to_string(c) + ")='" +
                grid->TextMatrix(r, c).toStdString() + "'");
        };
        grid->AfterEdit = [=, this](int r, int c) {
            add("AfterEdit(" + std::to_string(r) + "," + std::to_string(c) + ")" + at() + "='" +
                grid->TextMatrix(r, c).toStdString() + "'");
        };
        grid->CellButtonClick = [=](int r, int c) {
            add("CellButtonClick(" + std::to_string(r) + "," + std::to_string(c) + ")");
        };
    }

    FlexGrid& g() { return *grid; }
    GridDriver& d() { return *drive; }
    // Runs an extra step after a handler that is already set.
    static void after(std::function<void()>& ev, std::function<void()> extra) {
        auto prev = ev;
        ev = [prev, extra] { prev(); extra(); };
    }

    std::unique_ptr<forms::Form> win;
    // grid and other are owned by win through Qt parenting; these pointers do not own them.
    FlexGrid* grid = nullptr;
    FlexGrid* other = nullptr;
    std::unique_ptr<GridDriver> drive;
    std::vector<std::string> log;
};

// A fixture that is also a GridWorld, so each TEST_F body uses grid, drive, log and record()
// directly on a world of its own.
class GridFixture : public ::testing::Test, public GridWorld {};

using Strings = std::vector<std::string>;

// One row of the event-order table. focused calls the driver's focusIn before recording starts, so
// its GotFocus is never logged. arrange runs after record(), so it can replace or wrap the logging
// handlers. row and col are the current cell expected once act returns.
struct ContractCase {
    const char* name;
    bool focused;                               // the grid holds the focus before the input
    std::function<void(GridWorld&)> arrange;    // after recording starts (handlers to replace)
    std::function<void(GridWorld&)> act;
    Strings expected;
    int row, col;                               // the current cell afterwards
};

} // namespace

TEST(FlexGridContract, EventOrderForEveryInput) {
    using F = GridWorld;
    // The rules the table pins down are these. A move raises LeaveCell, RowColChange and EnterCell
    // in that order. A mouse press adds Click after them, while keys and code never do. An open
    // edit raises AfterEdit before any LeaveCell, with Row still old. Moves made inside these
    // events are silent, except moves made from Click.
    const std::vector<ContractCase> cases = {
        {"arrow key moves without Click", true, nullptr, [](F& f) { f.d().down(); },
         {"KeyDown 40", "LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2"}, 2, 2},
        {"mouse press on another cell", true, nullptr, [](F& f) { f.d().click(2, 3); },
         {"LeaveCell@1,2", "RowColChange@2,3", "EnterCell@2,3", "Click@2,3"}, 2, 3},
        {"mouse press on the current cell: Click only", true, nullptr, [](F& f) { f.d().click(1, 2); },
         {"Click@1,2"}, 1, 2},
        {"press on an unfocused grid: GotFocus first", false, nullptr, [](F& f) { f.d().click(3, 3); },
         {"GotFocus@1,2", "LeaveCell@1,2", "RowColChange@3,3", "EnterCell@3,3", "Click@3,3"}, 3, 3},
        {"GotFocus handler's move raises events before the press's move", false,
         [](F& f) { F::after(f.g().GotFocus, [&f] { f.g().setRowCol(3, 3); }); },
         [](F& f) { f.d().click(2, 2); },
         {"GotFocus@1,2", "LeaveCell@1,2", "RowColChange@3,3", "EnterCell@3,3", "LeaveCell@3,3",
          "RowColChange@2,2", "EnterCell@2,2", "Click@2,2"}, 2, 2},
        {"press on the header row makes row 0 current", true, nullptr, [](F& f) { f.d().click(0, 2); },
         {"LeaveCell@1,2", "RowColChange@0,2", "EnterCell@0,2", "Click@0,2"}, 0, 2},
        {"double click: Click, DblClick, then editing", true, nullptr, [](F& f) { f.d().dblClick(2, 2); },
         {"LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2", "Click@2,2", "DblClick@2,2",
          "BeforeEdit(2,2)='A2'"}, 2, 2},
        {"code move", true, nullptr, [](F& f) { f.g().setRow(3); },
         {"LeaveCell@1,2", "RowColChange@3,2", "EnterCell@3,2"}, 3, 2},
        {"code move to the current cell raises nothing", true, nullptr,
         [](F& f) { f.g().setRow(1); f.g().setCol(2); }, {}, 1, 2},
        {"typed edit then Down: AfterEdit with Row still old", true, nullptr,
         [](F& f) { f.d().type("Bob"); f.d().down(); },
         {"KeyDown 66", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Bob'", "LeaveCell@1,2", "RowColChange@2,2",
          "EnterCell@2,2"}, 2, 2},
        {"Enter commits and stays", true, nullptr, [](F& f) { f.d().type("Bob"); f.d().enter(); },
         {"KeyDown 66", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Bob'"}, 1, 2},
        {"unchanged text still raises AfterEdit", true, nullptr, [](F& f) { f.d().edit("A1"); },
         {"KeyDown 113", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='A1'"}, 1, 2},
        {"Escape restores the text, no AfterEdit", true, nullptr, [](F& f) { f.d().type("Bob"); f.d().escape(); },
         {"KeyDown 66", "BeforeEdit(1,2)='A1'"}, 1, 2},
        {"an abandoned F2 edit leaves the cell as it was", true, nullptr,
         [](F& f) {
             // The driver opens an F2 edit, types, then abandons it. Logging the cell text into
             // the same list lets the expectation check that 'A1' came back.
             f.d().cancelEdit("Bob");
             f.log.push_back("cell '" + f.g().TextMatrix(1, 2).toStdString() + "'");
         },
         {"KeyDown 113", "BeforeEdit(1,2)='A1'", "cell 'A1'"}, 1, 2},
        {"Down on the last row commits and stays", true, [](F& f) { f.g().setRowColSilently(3, 2); },
         [](F& f) { f.d().type("Z"); f.d().down(); },
         {"KeyDown 90", "BeforeEdit(3,2)='A3'", "AfterEdit(3,2)@3,2='Z'"}, 3, 2},
        {"a press on another cell commits the open edit first", true, nullptr,
         [](F& f) { f.d().type("Q"); f.d().click(2, 3); },
         {"KeyDown 81", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Q'", "LeaveCell@1,2", "RowColChange@2,3",
          "EnterCell@2,3", "Click@2,3"}, 2, 3},
        {"focus leaving: AfterEdit then LostFocus, no LeaveCell", true, nullptr,
         [](F& f) { f.d().type("Bob"); f.d().focusOut(); },
         {"KeyDown 66", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Bob'", "LostFocus@1,2"}, 1, 2},
        {"Tab commits and goes to the next cell", true, nullptr, [](F& f) { f.d().type("Bob"); f.d().tab(); },
         {"KeyDown 66", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Bob'", "LeaveCell@1,2", "RowColChange@1,3",
          "EnterCell@1,3"}, 1, 3},
        {"Tab from a row's last cell goes to the next row", true, [](F& f) { f.g().setRowColSilently(1, 3); },
         [](F& f) { f.d().tab(); }, {"KeyDown 9", "LeaveCell@1,3", "RowColChange@2,2", "EnterCell@2,2"}, 2, 2},
        {"Shift+Tab from a row's first cell goes back a row", true, [](F& f) { f.g().setRowColSilently(2, 2); },
         [](F& f) { f.d().tab(true); }, {"KeyDown 9", "LeaveCell@2,2", "RowColChange@1,3", "EnterCell@1,3"}, 1, 3},
        {"only the last cell's Tab leaves the grid", true, [](F& f) { f.g().setRowColSilently(3, 3); },
         [](F& f) { f.d().tab(); }, {"KeyDown 9", "LostFocus@3,3"}, 3, 3},
        {"Enter without an edit steps down a row", true, nullptr, [](F& f) { f.d().enter(); },
         {"KeyDown 13", "LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2"}, 2, 2},
        {"BeforeEdit can cancel", true,
         [](F& f) { f.g().BeforeEdit = [&f](int, int, bool& cancel) { f.log.push_back("BeforeEdit"); cancel = true; }; },
         [](F& f) { f.d().type("B"); f.d().escape(); },
         {"KeyDown 66", "BeforeEdit", "KeyDown 27"}, 1, 2},
        {"KeyDown can swallow the key", true,
         [](F& f) { f.g().KeyDown = [&f](int& k, int) { f.log.push_back("KeyDown " + std::to_string(k)); k = 0; }; },
         [](F& f) { f.d().down(); }, {"KeyDown 40"}, 1, 2},
        {"moves inside RowColChange are silent", true,
         [](F& f) { F::after(f.g().RowColChange, [&f] { f.g().setRow(1); }); },
         [](F& f) { f.d().down(); },
         {"KeyDown 40", "LeaveCell@1,2", "RowColChange@2,2", "EnterCell@1,2"}, 1, 2},
        {"moves inside LeaveCell and EnterCell are silent", true,
         [](F& f) {
             // Traced from 1,2 with setRow(2): LeaveCell@1,2 is logged, then its step sets column
             // 3 silently. The move still lands on its target 2,2, so RowColChange and EnterCell
             // log @2,2. EnterCell's step then sets row 3 silently, leaving 3,2.
             F::after(f.g().LeaveCell, [&f] { f.g().setCol(3); });
             F::after(f.g().EnterCell, [&f] { f.g().setRow(3); });
         },
         [](F& f) { f.g().setRow(2); },
         {"LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2"}, 3, 2},
        {"moves inside AfterEdit and LostFocus are silent", true,
         [](F& f) {
             // AfterEdit is replaced whole, so it logs a bare "AfterEdit". Its silent move to row
             // 2 shows in LostFocus@2,2, after which LostFocus's own step moves to row 3, giving
             // the final 3,2.
             F::after(f.g().LostFocus, [&f] { f.g().setRow(3); });
             f.g().AfterEdit = [&f](int, int) { f.log.push_back("AfterEdit"); f.g().setRow(2); };
         },
         [](F& f) { f.d().type("x"); f.d().focusOut(); },
         {"KeyDown 88", "BeforeEdit(1,2)='A1'", "AfterEdit", "LostFocus@2,2"}, 3, 2},
        {"a move from a Click handler raises events", true,
         [](F& f) { F::after(f.g().Click, [&f] { f.g().setRow(3); }); },
         [](F& f) { f.d().click(2, 2); },
         {"LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2", "Click@2,2", "LeaveCell@2,2",
          "RowColChange@3,2", "EnterCell@3,2"}, 3, 2},
        {"a move with events held is silent", true, nullptr,
         [](F& f) { f.g().withEventsHeld([&f] { f.g().setRow(3); }); }, {}, 3, 2},
        {"the silent move", true, nullptr, [](F& f) { f.g().setRowColSilently(2, 3); }, {}, 2, 3},
        {"structural changes raise nothing", true, nullptr,
         [](F& f) {
             // AddItem, RemoveItem, setRows, Clear and a code write of text raise no events, and
             // the current cell is still 1,2 afterwards.
             f.g().AddItem("\t\tnew");
             f.g().RemoveItem(2);
             f.g().setRows(6);
             f.g().Clear();
             f.g().setTextMatrix(1, 2, "code");
         },
         {}, 1, 2},
        {"combo pick commits at once", true, [](F& f) { f.g().setColComboList(2, "#3;Office|#4;Rent"); },
         [](F& f) { f.d().pick(2, 2, 4); },
         {"LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2", "BeforeEdit(2,2)='A2'",
          "AfterEdit(2,2)@2,2='Rent'"}, 2, 2},
        {"cell button commits the edit, then CellButtonClick", true,
         [](F& f) { f.g().setColCellButton(2, true); },
         [](F& f) { f.d().type("1/2"); f.d().cellButton(); },
         {"KeyDown 49", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='1/2'", "CellButtonClick(1,2)"}, 1, 2},
        {"check box: a press moves, toggles, then Click", true,
         [](F& f) { f.g().setColDataType(3, controls::flexDTBoolean); },
         [](F& f) { f.d().click(2, 3); },
         {"LeaveCell@1,2", "RowColChange@2,3", "EnterCell@2,3", "BeforeEdit(2,3)='20'",
          "AfterEdit(2,3)@2,3='0'", "Click@2,3"}, 2, 3},
        {"a press on the status column keeps the column", true, nullptr, [](F& f) { f.d().click(3, 0); },
         {"LeaveCell@1,2", "RowColChange@3,2", "EnterCell@3,2", "Click@3,2"}, 3, 2},
    };

    // Each case gets a fresh world, and SCOPED_TRACE names the case in any failure. focusIn runs
    // before record so its focus events stay out of the log.
    for (const ContractCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridWorld f;
        f.makeEditor();
        if (c.focused) f.d().focusIn();
        f.record();
        if (c.arrange) c.arrange(f);
        c.act(f);
        EXPECT_EQ(f.log, c.expected);
        EXPECT_EQ(f.g().Row(), c.row);
        EXPECT_EQ(f.g().Col(), c.col);
        // No case may leave events held, including the case that moves inside withEventsHeld.
        EXPECT_FALSE(f.g().eventsHeld());
    }
}

// ---------------------------------------------------------------- layout

TEST_F(GridFixture, FormatStringSetsColumnsCaptionsAndAlignment) {
    // A leading '^' centres a column, '>' right-aligns it, and '<' or no sign left-aligns it. Each
    // caption is written to row 0 without its sign.
    grid->setFormatString("^Sel|TransNum|Inventory#|>Quantity|<Charge");
    EXPECT_EQ(grid->Cols(), 5);
    EXPECT_EQ(grid->TextMatrix(0, 0), "Sel");
    EXPECT_EQ(grid->TextMatrix(0, 1), "TransNum");
    EXPECT_EQ(grid->TextMatrix(0, 3), "Quantity");
    EXPECT_EQ(grid->TextMatrix(0, 4), "Charge");
    EXPECT_EQ(grid->ColAlignment(0), controls::flexAlignCenter);
    EXPECT_EQ(grid->ColAlignment(2), controls::flexAlignLeft);
    EXPECT_EQ(grid->ColAlignment(3), controls::flexAlignRight);
    EXPECT_EQ(grid->ColAlignment(4), controls::flexAlignLeft);

    // Setting a new format string replaces the columns, taking five to four, and empty fields give
    // empty captions. The grid still has only its header row.
    grid->setFormatString("||Name|Home Phone");
    EXPECT_EQ(grid->Cols(), 4);
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->TextMatrix(0, 1), "");
    EXPECT_EQ(grid->TextMatrix(0, 2), "Name");
    EXPECT_EQ(grid->Rows(), 1);
}

// Columns 1 and 2 are hidden. From column 0, Right skips to 3 and Left goes back to 0. End reaches
// 4, and once 4 is hidden as well, Home then End stops at 3.
TEST_F(GridFixture, HiddenColumnsAreSkippedByKeysButReachableFromCode) {
    grid->setFormatString("A|B|C|D|E");
    grid->setColWidth(1, 0);
    grid->setColWidth(2, 0);
    grid->AddItem("a\tb\tc\td\te");
    EXPECT_EQ(grid->ColWidth(1), 0);
    EXPECT_GT(grid->ColWidth(0), 0);   // the default width
    grid->setRowColSilently(1, 0);
    drive->key(keys::Right);
    EXPECT_EQ(grid->Col(), 3);
    drive->key(keys::Left);
    EXPECT_EQ(grid->Col(), 0);
    drive->key(keys::End);
    EXPECT_EQ(grid->Col(), 4);
    grid->setColWidth(4, 0);
    drive->key(keys::Home);
    drive->key(keys::End);
    EXPECT_EQ(grid->Col(), 3);
    grid->setCol(1);   // code may stand on a hidden column
    EXPECT_EQ(grid->Col(), 1);
}

// The editable setter is never called here, so no edit opens. Typed keys are still reported as
// KeyDown 88 and 13, and Enter does not move the cell. The grid starts unfocused, so the double
// click raises GotFocus@1,0 before its move.
TEST_F(GridFixture, ReadOnlyListsNeverEditButReportKeys) {
    grid->setFormatString("Item#|Description");
    grid->AddItem("1\tBolt");
    grid->AddItem("2\tNut");
    record();
    drive->type("x");
    drive->enter();
    drive->dblClick(2, 1);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(1, 1), "Bolt");
    EXPECT_EQ(log, (Strings{"KeyDown 88", "KeyDown 13", "GotFocus@1,0", "LeaveCell@1,0", "RowColChange@2,1",
                            "EnterCell@2,1", "Click@2,1", "DblClick@2,1"}));
}

// edit() returns false for the fixed status column, for the header row and for the hidden key
// column, and none of those cells change.
TEST_F(GridFixture, StatusColumnAndHeaderAreNeverEdited) {
    makeEditor();
    drive->focusIn();
    grid->setRowColSilently(1, 0);
    EXPECT_FALSE(drive->edit("x"));
    grid->setRowColSilently(0, 2);
    EXPECT_FALSE(drive->edit("x"));
    grid->setRowColSilently(1, 1);   // hidden key column
    EXPECT_FALSE(drive->edit("x"));
    EXPECT_EQ(grid->TextMatrix(1, 0), "");
    EXPECT_EQ(grid->TextMatrix(0, 2), "Name");
}

// ---------------------------------------------------------------- lists and buttons

TEST_F(GridFixture, ComboListsWithItemNumbers) {
    // With "#n;" entries, pick's last argument is the item number: 3 picks "Check" and 1 picks
    // "Visa #4111". The cell's value holds that number. A number with no entry returns false and
    // leaves the value empty.
    makeEditor();
    drive->focusIn();
    grid->setColComboList(2, "#1;Visa #4111|#3;Check|#4;Cash");
    EXPECT_TRUE(drive->pick(1, 2, 3));
    EXPECT_EQ(grid->TextMatrix(1, 2), "Check");
    EXPECT_EQ(grid->cellValue(1, 2), vb::Variant(3));
    EXPECT_TRUE(drive->pick(2, 2, 1));
    EXPECT_EQ(grid->TextMatrix(2, 2), "Visa #4111");
    EXPECT_EQ(grid->cellValue(2, 2), vb::Variant(1));
    EXPECT_FALSE(drive->pick(3, 2, 9));   // no such entry
    EXPECT_TRUE(grid->cellValue(3, 2).isEmpty());

    // A code write clears only the written cell's value; row 2 keeps its 1.
    grid->setTextMatrix(1, 2, "Cash");   // a code write clears the value
    EXPECT_TRUE(grid->cellValue(1, 2).isEmpty());
    EXPECT_EQ(grid->cellValue(2, 2), vb::Variant(1));

    // Typing in a list-only cell chooses the first matching entry.
    grid->setRowColSilently(3, 2);
    // Of "Check" (#3) and "Cash" (#4), the earlier entry that starts with C wins, so the value
    // becomes 3.
    drive->type("C");
    drive->enter();
    EXPECT_EQ(grid->TextMatrix(3, 2), "Check");
    EXPECT_EQ(grid->cellValue(3, 2), vb::Variant(3));
}

TEST_F(GridFixture, PlainEditableAndEmptyLists) {
    makeEditor();
    drive->focusIn();
    // Without item numbers, pick counts entries from 0, so 1 is "Bolt", and the cell gets no
    // value.
    grid->setColComboList(2, "Acme|Bolt");
    EXPECT_TRUE(drive->pick(1, 2, 1));
    EXPECT_EQ(grid->TextMatrix(1, 2), "Bolt");
    EXPECT_TRUE(grid->cellValue(1, 2).isEmpty());

    grid->setColComboList(2, "|Acme|Bolt");   // the user may type other text
    grid->setRowColSilently(2, 2);
    drive->type("Zeta");
    drive->enter();
    EXPECT_EQ(grid->TextMatrix(2, 2), "Zeta");

    // With an empty list, pick fails on the plain text cell and a typed edit works as usual.
    grid->setColComboList(2, "");             // back to plain text
    EXPECT_FALSE(drive->pick(3, 2, 0));
    EXPECT_TRUE(drive->edit("typed"));
    EXPECT_EQ(grid->TextMatrix(3, 2), "typed");

    grid->setColComboList(3, "...");          // the list form of a cell button
    EXPECT_TRUE(grid->ColCellButton(3));
    int pressed = 0;
    grid->CellButtonClick = [&](int, int) { ++pressed; };
    grid->setRowColSilently(1, 3);
    drive->cellButton();
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(drive->edit("12"));           // the cell stays editable
    EXPECT_EQ(grid->TextMatrix(1, 3), "12");
    grid->setRowColSilently(1, 2);
    // Column 2 has no cell button, so cellButton does not raise CellButtonClick and the count
    // stays 1.
    drive->cellButton();                      // no button on this column
    EXPECT_EQ(pressed, 1);
}

TEST_F(GridFixture, CheckBoxColumnsToggleAndReadStoredValues) {
    makeEditor();
    // "True" reads as checked, while "False" and an empty cell read as unchecked. A press on 3,3
    // checks it.
    grid->setColDataType(3, controls::flexDTBoolean);
    grid->setTextMatrix(1, 3, "True");
    grid->setTextMatrix(2, 3, "False");
    grid->setTextMatrix(3, 3, "");
    EXPECT_TRUE(grid->cellChecked(1, 3));
    EXPECT_FALSE(grid->cellChecked(2, 3));
    EXPECT_FALSE(grid->cellChecked(3, 3));
    drive->click(3, 3);
    EXPECT_TRUE(grid->cellChecked(3, 3));
    // A Space key with no text does not toggle. userKey with a " " text does, and the unchecked
    // cell then stores "0". The contract case shows the same "0" written over a "20".
    drive->key(keys::Space, 0);   // no text: not a toggle
    grid->userKey(keys::Space, 0, " ");
    EXPECT_FALSE(grid->cellChecked(3, 3));
    EXPECT_EQ(grid->TextMatrix(3, 3), "0");
}

// ---------------------------------------------------------------- rows

TEST_F(GridFixture, ANewGridHasOnlyItsHeaderRow) {
    // A new grid holds only its fixed header row, which is also the current row.
    EXPECT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_EQ(grid->FixedRows(), 1);
}

TEST_F(GridFixture, ClearAddItemRemoveItemAndRows) {
    grid->setFormatString("A|B|C");
    grid->setColWidth(1, 700);
    grid->AddItem("1\tone\tx");
    EXPECT_EQ(grid->Row(), 1);   // gaining rows leaves the header row
    grid->AddItem("3");          // missing fields are empty
    // Inserting at index 2 shifts "3" down to row 3, and inserting at Rows() appends. That leaves
    // rows 1 to 4 as "1", "2", "3", "4", with Rows at 5.
    grid->AddItem("2\ttwo", 2);  // inserted before row 2
    grid->AddItem("4\tfour", grid->Rows());
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(2, 0), "2");
    EXPECT_EQ(grid->TextMatrix(3, 0), "3");
    EXPECT_EQ(grid->TextMatrix(3, 1), "");
    EXPECT_EQ(grid->TextMatrix(4, 1), "four");

    grid->setRowColSilently(4, 2);
    // The current row 4 is removed, so Row falls to 3, the new last row. Removing row 1 then moves
    // "2" up to row 1.
    grid->RemoveItem(4);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->Row(), 3);   // clamped
    grid->RemoveItem(1);
    EXPECT_EQ(grid->TextMatrix(1, 0), "2");

    // Number cells read as their column formats them and move with their
    // row; two in a row each keep their own; a text write wins.
    grid->setColNumberFormat(1, [](int64_t n) { return QStringLiteral("#%1").arg(n); });
    // Traced: 7 is stored at 1,1, and inserting a row at 1 carries it to 2,1, where its column
    // shows it as "#7". Then 8 at 2,2 shows as "8", giving "#78". Writing "t" over the number
    // replaces it.
    grid->setColNumberFormat(2, [](int64_t n) { return QString::number(n); });
    grid->setNumberMatrix(1, 1, 7);
    grid->AddItem("0", 1);
    grid->setNumberMatrix(2, 2, 8);
    EXPECT_EQ(grid->TextMatrix(2, 1) + grid->TextMatrix(2, 2), "#78");
    grid->setTextMatrix(2, 2, "t");
    EXPECT_EQ(grid->TextMatrix(2, 2), "t");
    grid->RemoveItem(1);
    grid->setNumberMatrix(2, 1, 9);

    // Clear empties the text but keeps the number of rows and columns and the widths.
    grid->Clear();
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Cols(), 3);
    EXPECT_EQ(grid->ColWidth(1), 700);
    EXPECT_EQ(grid->TextMatrix(0, 0), "");   // the header too
    EXPECT_EQ(grid->TextMatrix(2, 1), "");

    // Shrinking to one row puts Row on the header. Growing back to two moves Row to 1. Dropping to
    // two columns pulls Col from 2 to 1 and keeps column 1's width.
    grid->setRows(6);
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->TextMatrix(5, 2), "");
    grid->setRows(1);
    EXPECT_EQ(grid->Row(), 0);
    grid->setRows(2);
    EXPECT_EQ(grid->Row(), 1);
    grid->setCols(2);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->ColWidth(1), 700);

    // Rows appended at once keep only those filled: fewer than room was made
    // for, or those before a fill that raised.
    grid->AppendRows(5, [&](int r) { grid->setTextMatrix(r, 0, QString::number(r)); return r < 3; });
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(2, 0), "2");
    EXPECT_THROW(grid->AppendRows(4, [&](int r) { return r < 4 || (vb::Raise(vb::err::TypeMismatch), false); }),
                 vb::RuntimeError);
    EXPECT_EQ(grid->Rows(), 4);

    // Ten number or byte cells in a row; an eleventh makes the row's first
    // its text. A row filled at once reads the same, also where it has to
    // go the general way (a cell written twice, no room left).
    grid->setCols(12);
    // Column c's formatter gives n*10+c, so writing the number c gives "0", "11", "22" and so on
    // up to "110". The filled pass writes odd columns as UTF-8 text and even columns as numbers.
    // Column 3 is written a second time as "x", and that last write is what it reads.
    for (int c = 0; c < 11; ++c) grid->setColNumberFormat(c, [c](int64_t n) { return QString::number(n * 10 + c); });
    for (const bool filled : {false, true}) {
        QString all;
        std::optional<controls::FlexGrid::RowFill> row;
        if (filled) row.emplace(grid->fillRow(2));
        for (int c = 0; c < 11; ++c) {
            if (row && c % 2) row->utf8(c, QByteArray::number(c) + "\xc3\xa9");
            else if (row) row->number(c, c);
            else grid->setNumberMatrix(2, c, c);
        }
        if (row) row->utf8(3, "x");
        for (int c = 0; c < 11; ++c) all += grid->TextMatrix(2, c) + "|";
        EXPECT_EQ(all, filled ? QString("0|1é|22|x|44|5é|66|7é|88|9é|110|") : "0|11|22|33|44|55|66|77|88|99|110|");
    }
    // The text and UTF-8 writes replace row 2's first two cells. Inserting at row 1 moves the row
    // to 3, where those cells read "u" and "t" and column 5 keeps its filled text.
    grid->setTextMatrix(2, 1, "t");
    grid->setUtf8Matrix(2, 0, "u");
    grid->AddItem("a", 1);
    EXPECT_EQ(grid->TextMatrix(3, 0) + grid->TextMatrix(3, 1) + grid->TextMatrix(3, 5), "ut5é");
    grid->Clear();
    EXPECT_EQ(grid->TextMatrix(3, 0) + grid->TextMatrix(3, 5), "");
}

TEST_F(GridFixture, BadIndexesRaiseRunTimeErrors) {
    grid->setFormatString("A|B");
    grid->AddItem("1\t2");
    // Returns the number of the run-time error raised, or 0 if none is. 0L keeps both return
    // statements of one type, so the lambda's return type deduces.
    auto number = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const vb::RuntimeError& e) {
            return e.Number();
        }
        return 0L;
    };
    // The grid has two rows and two columns. Row 2, column 2 and column -1 are out of range. Row 0
    // cannot be removed, and inserting is allowed only up to Rows(), which is 2 here. Each of
    // these raises 381.
    EXPECT_EQ(number([&] { grid->TextMatrix(2, 0); }), 381);
    EXPECT_EQ(number([&] { grid->setTextMatrix(0, 2, "x"); }), 381);
    EXPECT_EQ(number([&] { grid->setRow(2); }), 381);
    EXPECT_EQ(number([&] { grid->setCol(-1); }), 381);
    EXPECT_EQ(number([&] { grid->RemoveItem(0); }), 381);
    EXPECT_EQ(number([&] { grid->RemoveItem(2); }), 381);
    EXPECT_EQ(number([&] { grid->AddItem("x", 3); }), 381);
    EXPECT_EQ(number([&] { grid->ColWidth(5); }), 381);
    EXPECT_EQ(number([&] { grid->setNumberMatrix(1, 0, 1); }), 381);   // no format
    // The failing calls left the row count unchanged.
    EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(GridFixture, EditorSurvivesItsRowBeingRemoved) {
    makeEditor();
    drive->focusIn();
    grid->setRowColSilently(3, 2);
    record();
    drive->type("gone");
    // Removing the row being edited closes the edit without AfterEdit, and Row falls to 2, now the
    // last row. The later Enter is only reported as a key and does not move.
    grid->RemoveItem(3);
    EXPECT_FALSE(grid->isEditing());
    drive->enter();
    EXPECT_EQ(log, (Strings{"KeyDown 71", "BeforeEdit(3,2)='A3'", "KeyDown 13"}));
    EXPECT_EQ(grid->Row(), 2);
}

// ---------------------------------------------------------------- scrolling and positions

TEST_F(GridFixture, TopRowIsClampedAndScrollsAsFarAsItCan) {
    grid->setGeometry(0, 0, 300, 120);   // a few rows in view
    grid->setFormatString("A|B");
    // With 20 data rows plus the header, the last row is 20. A top row of 100 is clamped to 20, a
    // top row of 0 is clamped to 1, and a grid cut to 11 rows pulls a top row of 15 down to 10.
    for (int i = 1; i <= 20; ++i) grid->AddItem(QString::number(i));
    grid->setTopRow(100);
    EXPECT_EQ(grid->TopRow(), 20);
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 0);
    grid->setTopRow(0);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(bar->value(), 0);
    grid->setTopRow(15);
    EXPECT_EQ(grid->TopRow(), 15);   // what was set reads back
    grid->setRows(11);
    EXPECT_EQ(grid->TopRow(), 10);
    // Code moves do not scroll; keyboard moves bring the row into view.
    grid->setTopRow(1);
    grid->setRow(10);
    EXPECT_EQ(grid->TopRow(), 1);
    grid->setRowColSilently(1, 0);
    // Nine presses of Down take row 1 to row 10, and the keyboard brings that row into view.
    for (int i = 0; i < 9; ++i) drive->down();
    EXPECT_EQ(grid->Row(), 10);
    EXPECT_GT(grid->TopRow(), 1);
}

TEST_F(GridFixture, CellPositionInTwips) {
    makeEditor();
    // The arithmetic uses 15 twips to the pixel. Column 0 is 40 px and column 1 is hidden. Column
    // 2 is 80 px, so column 3 starts 120 px past the viewport. Row 2 lies two RowHeight values,
    // already in twips, below the viewport top.
    grid->setColWidth(0, 600);   // 40 pixels
    grid->setColWidth(2, 1200);  // 80 pixels
    grid->setRowColSilently(2, 3);
    const QPoint origin = grid->viewport()->pos();
    const int rh = grid->RowHeight();
    EXPECT_EQ(grid->CellLeft(), (origin.x() + 120) * 15);
    EXPECT_EQ(grid->CellTop(), origin.y() * 15 + 2 * rh);
    EXPECT_EQ(grid->CellHeight(), rh);
    // Column 3 is the last one. With the extend option off, it reports its own 900 twips rather
    // than a width that fills the grid.
    grid->setExtendLastCol(false);
    EXPECT_EQ(grid->CellWidth(), 900);
    grid->setRowColSilently(1, 2);
    EXPECT_EQ(grid->CellWidth(), 1200);
    EXPECT_EQ(grid->CellLeft(), (origin.x() + 40) * 15);

    // Move takes twips, and the four position getters read back exactly what was set.
    grid->Move(1500, 300, 6000, 3000);
    EXPECT_EQ(grid->Left(), 1500);
    EXPECT_EQ(grid->Top(), 300);
    EXPECT_EQ(grid->Width(), 6000);
    EXPECT_EQ(grid->Height(), 3000);
}

// ---------------------------------------------------------------- real input

TEST_F(GridFixture, QtMouseAndKeyEventsReachTheContract) {
    makeEditor();
    drive->focusIn();
    record();
    // rh is one row height in pixels. The status column is 20 px and the name column 100 px, so x
    // = 60 falls inside the name column. y = rh*2.5 is the middle of row 2.
    const int rh = grid->RowHeight() / 15;
    const QPoint cell2x2(40 / 1 + 20, rh * 2 + rh / 2);   // status 20 px, name column starts at 20
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell2x2);
    // Keypad Enter steps down from row 2 to 3, and Up returns to row 2. Each press is reported as
    // KeyDown 13 or 38 before its move.
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(log, (Strings{"LeaveCell@1,2", "RowColChange@2,2", "EnterCell@2,2", "Click@2,2", "KeyDown 13",
                            "LeaveCell@2,2", "RowColChange@3,2", "EnterCell@3,2", "KeyDown 38", "LeaveCell@3,2",
                            "RowColChange@2,2", "EnterCell@2,2"}));
    log.clear();
    // A typed letter opens an edit that holds the lowercase character. Return goes to whichever
    // widget has Qt's focus, the editor if it took it, and commits without moving.
    QTest::keyClick(grid, Qt::Key_K);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editText(), "k");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->TextMatrix(2, 2), "k");
}

// Every key that types a character is text: it starts an edit with that
// character and is inserted while editing; none is taken for navigation, and
// only letters, digits and Space reach KeyDown.
TEST(FlexGridKeys, EveryPrintableCharacterIsTypedIntoItsCell) {
    // The characters are the printable ASCII range plus five non-ASCII letters.
    QString chars;
    for (char16_t c = 0x20; c < 0x7f; ++c) chars += QChar(c);
    chars += QStringLiteral("éß€ñÉ");
    for (const QChar ch : chars) {
        for (const bool startEditing : {false, true}) {
            SCOPED_TRACE(QStringLiteral("'%1' %2").arg(ch).arg(startEditing ? "while editing" : "in navigation").toStdString());
            GridWorld w;
            w.makeEditor();
            w.d().focusIn();
            w.g().setRowColSilently(2, 2);
            std::vector<int> keyDowns;
            w.g().KeyDown = [&](int& k, int) { keyDowns.push_back(k); };
            // Each case types the character, an "x", and the character again. After F2 the old
            // text "A2" stays and the typing is added after it, so the cell reads "A2" followed by
            // the three typed characters.
            QString expected = QString(ch) + QStringLiteral("x") + ch;
            if (startEditing) {
                w.g().userKey(keys::F2);
                ASSERT_TRUE(w.g().isEditing());
                expected = QStringLiteral("A2") + expected;
            }
            ASSERT_TRUE(w.d().type(QString(ch) + QStringLiteral("x") + ch));
            // Return commits in place. The neighbouring rows must be unchanged, so no character
            // may have been taken for a move or an edit elsewhere.
            QTest::keyClick(w.g().editorWidget(), Qt::Key_Return);
            EXPECT_FALSE(w.g().isEditing());
            EXPECT_EQ(w.g().TextMatrix(2, 2), expected);
            EXPECT_EQ(w.g().Row(), 2);
            EXPECT_EQ(w.g().Col(), 2);
            EXPECT_EQ(w.g().TextMatrix(1, 2), "A1");
            EXPECT_EQ(w.g().TextMatrix(3, 2), "A3");
            for (const int k : keyDowns) {
                const bool letterOrDigit = (k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9');
                EXPECT_TRUE(letterOrDigit || k == keys::Space || k == keys::F2 || k == keys::Return) << k;
            }
        }
    }
}

// A list cell shows its arrow when current and opens on one click of it, F4
// or Alt+Down; the entry chosen is the one stored.
TEST_F(GridFixture, ListCellsOpenFromTheirArrowAndKeysAndTakeThePick) {
    makeEditor();
    grid->setColComboList(2, "#1;Cash|#2;Visa|#3;Check");
    drive->focusIn();
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"arrow", [this] {
             // CellLeft and CellTop include the viewport's offset, so it is subtracted to get
             // viewport pixels. The press lands 3 px inside the cell's right edge, on the arrow.
             const QRect cell(grid->CellLeft() / 15 - grid->viewport()->x(), grid->CellTop() / 15 - grid->viewport()->y(),
                              grid->CellWidth() / 15, grid->CellHeight() / 15);
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
         }},
        {"F4", [this] { QTest::keyClick(grid, Qt::Key_F4); }},
        {"Alt+Down", [this] { QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setTextMatrix(2, 2, "Visa");
        drive->moveTo(2, 2);
        c.open();
        ASSERT_TRUE(grid->isEditing());
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->editText(), "Visa") << "the list opens on the current entry";
        // One down from Visa is Check, and Check is what the cell takes.
        auto* combo = qobject_cast<QComboBox*>(grid->editorWidget());
        ASSERT_NE(combo, nullptr);
        // If the popup list is showing, keys go to it; otherwise they go to the combo itself.
        QWidget* list = combo->view()->isVisible() ? combo->view() : static_cast<QWidget*>(combo);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Some opening paths leave the editor open after the pick, so a second Return commits it.
        // In both paths the cell must end up not editing.
        if (grid->isEditing()) QTest::keyClick(grid->editorWidget(), Qt::Key_Return);
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(grid->TextMatrix(2, 2), "Check");
        EXPECT_EQ(grid->cellValue(2, 2), vb::Variant(3));
        EXPECT_EQ(grid->TextMatrix(1, 2), "A1");
    }
}

TEST_F(GridFixture, FillingThousandsOfRowsStaysCompact) {
    // Smoke check of the loader path: no per-cell widgets, painting touches visible rows only.
    grid->setFormatString("||Name|Home Phone|Work Phone|Cel Phone|Email");
    {
        // Redraw is off only for the life of redrawOff and reads true again once the scope ends.
        const FlexGrid::RedrawOff redrawOff(*grid);
        for (int i = 0; i < 5000; ++i)
            grid->AddItem(QStringLiteral("%1\t\tName %1, First\t555-0100\t555-0101\t\tx@y.z").arg(i));
        EXPECT_FALSE(grid->Redraw());
    }
    EXPECT_TRUE(grid->Redraw());
    // A fill that fails part-way leaves a grid that paints.
    EXPECT_THROW(
        {
            const FlexGrid::RedrawOff redrawOff(*grid);
            grid->RemoveItem(99999);
        },
        vb::RuntimeError);
    EXPECT_TRUE(grid->Redraw());
    grid->viewport()->repaint();
    EXPECT_EQ(grid->Rows(), 5001);
    // A grid with 5000 rows has no more child widgets than a new empty grid, so no row creates
    // widgets of its own.
    EXPECT_EQ(grid->findChildren<QWidget*>().size(), FlexGrid(nullptr).findChildren<QWidget*>().size());
}

TEST_F(GridFixture, QtDoubleClickRaisesOneClick) {
    makeEditor();
    drive->focusIn();
    record();
    const int rh = grid->RowHeight() / 15;
    const QPointF cell(60, rh * 3 + rh / 2);   // row 3, name column
    // What Qt delivers for a user's double click: the second press comes as a
    // press and then as the double click.
    auto send = [&](QEvent::Type type, ulong ms) {
        // The held buttons are empty on release and the left button otherwise. The timestamps set
        // the spacing of the presses.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(type, cell, grid->viewport()->mapToGlobal(cell), Qt::LeftButton, held, Qt::NoModifier);
        ev.setTimestamp(ms);
        QApplication::sendEvent(grid->viewport(), &ev);
    };
    // The second press arrives both as a press and as a double click. Only the first press yields
    // a Click, and the double click adds DblClick and opens the edit.
    send(QEvent::MouseButtonPress, 10000);
    send(QEvent::MouseButtonRelease, 10050);
    send(QEvent::MouseButtonPress, 10150);
    send(QEvent::MouseButtonDblClick, 10150);
    send(QEvent::MouseButtonRelease, 10200);
    EXPECT_EQ(log, (Strings{"LeaveCell@1,2", "RowColChange@3,2", "EnterCell@3,2", "Click@3,2", "DblClick@3,2",
                            "BeforeEdit(3,2)='A3'"}));
    EXPECT_TRUE(grid->isEditing());
    // A later press is a click of its own.
    grid->setEditable(false);
    log.clear();
    send(QEvent::MouseButtonPress, 12000);
    send(QEvent::MouseButtonRelease, 12050);
    EXPECT_EQ(log, (Strings{"Click@3,2"}));
}

TEST_F(GridFixture, DraggingAHeaderBorderResizesWithoutMovingOrClicking) {
    makeEditor();
    drive->focusIn();
    record();
    // The name column's right edge: status 20 px + name 100 px.
    const QPoint border(120, 5);
    // The press lands on the border in the header row. Dragging it 30 px widens the name column by
    // 30*15 = 450 twips, to 1950. No event is raised and row 1 stays current.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, border);
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 5), grid->viewport()->mapToGlobal(QPointF(150, 5)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(150, 5));
    EXPECT_EQ(grid->ColWidth(2), 1500 + 30 * 15);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->Row(), 1);
}

// ---------------------------------------------------------------- focus around the grid

TEST_F(GridFixture, ButtonClickedDuringAnEditCommitsThenLosesFocusBeforeItsClick) {
    makeEditor();
    auto* btnSave = new controls::CommandButton(QStringLiteral("&Save"), win.get());
    btnSave->setGeometry(300, 310, 120, 30);
    btnSave->show();
    drive->focusIn();
    record();
    btnSave->Click = [this] { log.push_back("Save.Click"); };
    drive->type("Nut");
    // A real press: Qt moves its own focus to the button before the release clicks it.
    QTest::mouseClick(btnSave, Qt::LeftButton, {}, btnSave->rect().center());
    EXPECT_EQ(log, (Strings{"KeyDown 78", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)@1,2='Nut'", "LostFocus@1,2",
                            "Save.Click"}));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_TRUE(btnSave->hasLogicalFocus());
}

TEST_F(GridFixture, MessageBoxInsideAfterEditRaisesNoFocusEvents) {
    makeEditor();
    drive->focusIn();
    record();
    // A real box, as the back-order notice is shown from inside AfterEdit.
    vb::setMsgBoxHandler({});
    grid->AfterEdit = [this](int r, int c) {
        log.push_back("AfterEdit(" + std::to_string(r) + "," + std::to_string(c) + ")");
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        vb::MsgBox(QStringLiteral("Item back ordered."));
    };
    drive->type("5");
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, Qt::Key_Return);
    QApplication::processEvents();
    // The global test environment's SetUp is called again to restore the message box handler for
    // later tests.
    testsupport::GlobalEnv().SetUp();   // back to failing on unscripted boxes
    // Although the box took Qt's focus while it was open, no LostFocus or GotFocus is logged. The
    // grid keeps its logical focus, and Return commits without leaving row 1.
    EXPECT_EQ(log, (Strings{"KeyDown 53", "BeforeEdit(1,2)='A1'", "AfterEdit(1,2)"}));
    EXPECT_TRUE(grid->hasLogicalFocus());
    EXPECT_EQ(grid->Row(), 1);
}
