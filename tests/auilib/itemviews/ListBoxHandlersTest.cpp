// Handlers that change their list box or combo box while the call that fired
// them is still running: each sequence leaves the process intact and the
// control in a state its interface allows.
#include "ComboBox.h"
#include "ComboBoxFS.h"
#include "ComboBoxFSQt.h"
#include "ComboBoxQt.h"
#include "Edit.h"
#include "HangGuard.h"
#include "ItemDelegate.h"
#include "ListBox.h"
#include "ListBoxQt.h"
#include "Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace AUILib;

namespace {

// The action on the first call only: a handler reacting to one event, not
// one that feeds on its own consequences.
std::function<void()> once(std::function<void()> action)
{
    auto done = std::make_shared<bool>(false);
    return [done, action] {
        if (!*done) {
            *done = true;
            action();
        }
    };
}

std::list<std::wstring> texts(std::initializer_list<const wchar_t *> values)
{
    return std::list<std::wstring>(values.begin(), values.end());
}

// ---- List box ----

// A shown list box of rows a, b, c; the case may release it (list becomes null).
struct ListHarness
{
    ListHarness()
    {
        window.resize(320, 240);
        list->Create(&window);
        table = static_cast<ListBoxQt *>(list->GetPlatformHandle());
        table->setGeometry(0, 0, 300, 220);
        for (const wchar_t *text : {L"a", L"b", L"c"})
            list->AddItem(text);
        window.show();
    }

    QPoint centre(int row, int column = 0) const
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }
    void click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, centre(row));
    }
    void edit(int row)
    {
        list->SetEditItems(ListBox::EditWithBorder);
        table->editItem(table->item(row, 0));
    }
    ItemDelegate *delegate() const { return qobject_cast<ItemDelegate *>(table->itemDelegate()); }
    std::vector<std::wstring> rows() const
    {
        std::vector<std::wstring> out;
        for (int row = 0; row < list->Count(); ++row)
            out.push_back(list->GetItem(row, 0));
        return out;
    }

    // Adds rows d, e and f after a, b and c.
    void addDEF()
    {
        for (const wchar_t *text : {L"d", L"e", L"f"})
            list->AddItem(text);
    }
    // Logs "begin" and "end" of the selection.
    void logBeginAndEnd()
    {
        list->OnSelectionBegin.Subscribe([this] { log.push_back("begin"); });
        list->OnSelectionEnd.Subscribe([this] { log.push_back("end"); });
    }
    // Logs each row reported by OnItemSelectionChanged as "row:text", its text read when it is reported.
    void logSelectionReports()
    {
        list->OnItemSelectionChanged.Subscribe([this](int row) { log.push_back(rowAndText(row)); });
    }
    std::string rowAndText(int row) const
    {
        return std::to_string(row) + ":" + QString::fromStdWString(list->GetItem(row)).toStdString();
    }
    long count(const std::string &entry) const { return std::count(log.begin(), log.end(), entry); }
    // A press on the row whose release the case sends elsewhere, or never.
    void press(int row) { QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre(row)); }
    // Another window, shown and active, for a case that takes the mouse or the activation away from the list.
    QWidget &showOther()
    {
        other = std::make_unique<QWidget>();
        other->resize(100, 100);
        other->show();
        QApplication::setActiveWindow(other.get());
        return *other;
    }

    QWidget window;
    std::unique_ptr<ListBox> list = std::make_unique<ListBox>();
    QPointer<ListBoxQt> table;
    int result = 0;
    std::vector<std::string> log;
    std::unique_ptr<QWidget> other;
};

using Rows = std::vector<std::wstring>;
using Log = std::vector<std::string>;

struct ListCase
{
    const char *name;
    // Sets the list up and subscribes the hostile handler.
    std::function<void(ListHarness &)> arrange;
    // The public call or the user's input that fires it.
    std::function<void(ListHarness &)> act;
    // What the list holds afterwards (not called once the list is released).
    std::function<void(ListHarness &)> check;
};

void releaseList(ListHarness &h) { h.list.reset(); }

// A handler that clears the list the first time it is told of a selection
// while a row is selected: it lets the report of a deselection pass, and
// acts on the row Qt selects when it moves the current row away from rows
// it is removing.
std::function<void()> clearOnceARowIsSelected(ListHarness &h)
{
    return once([&h] { h.list->Clear(); });
}
void subscribeClearOnItemSelection(ListHarness &h)
{
    auto act = clearOnceARowIsSelected(h);
    h.list->OnItemSelectionChanged.Subscribe([&h, act](int) {
        if (!h.list->SelectedItemsIndexes().empty())
            act();
    });
}
void subscribeClearOnSelection(ListHarness &h)
{
    auto act = clearOnceARowIsSelected(h);
    h.list->OnSelectionChanged.Subscribe([&h, act] {
        if (!h.list->SelectedItemsIndexes().empty())
            act();
    });
}

const ListCase kListCases[] = {
    // The selection walk of SetSel and the call's own tail after it.
    {"SelectionHandlerClearsDuringSetSel",
     [](ListHarness &h) {
         h.list->SetSel(0);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->SetSel(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.list->Count(), 0);
         EXPECT_TRUE(h.list->SelectedItemsIndexes().empty());
     }},
    {"SelectionHandlerClearsTheSelectionDuringSetSel",
     [](ListHarness &h) {
         h.list->SetSel(0);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->ClearSel(); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->SetSel(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.rows(), (Rows{L"a", L"b", L"c"}));
         EXPECT_TRUE(h.list->SelectedItemsIndexes().empty());
     }},
    {"SelectionHandlerMovesTheSelectionDuringSetSel",
     [](ListHarness &h) {
         h.list->SetSel(0);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->SetSel(2); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->SetSel(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->SelectedItemsIndexes(), std::list<int>{2}); }},
    {"SelectionHandlerDeletesTheRowItWasToldAbout",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetSel(0);
         h.list->SetSel(1);
         auto done = std::make_shared<bool>(false);
         h.list->OnItemSelectionChanged.Subscribe([&h, done](int row) {
             if (!*done) {
                 *done = true;
                 h.list->DeleteItem(row);
             }
         });
     },
     [](ListHarness &h) { h.list->ClearSel(); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 2); }},
    {"SelectionHandlerReleasesTheListDuringSetSel",
     [](ListHarness &h) {
         h.list->SetSel(0);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { releaseList(h); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->SetSel(1); }, nullptr},
    // Qt selects as the mouse moves with the button down, and then makes the
    // row under the mouse current: the handler runs once it has.
    {"SelectionHandlerOfADragRunsOnceQtIsDone",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.press(0);
         h.list->OnItemSelectionChanged.Subscribe(
             [&h](int row) { h.log.push_back(std::to_string(row) + " current " + std::to_string(h.table->currentRow())); });
     },
     [](ListHarness &h) {
         QMouseEvent move(QEvent::MouseMove, h.centre(2), h.table->viewport()->mapToGlobal(h.centre(2)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(h.table->viewport(), &move);
         QTest::mouseRelease(h.table->viewport(), Qt::LeftButton, Qt::NoModifier, h.centre(2));
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (std::vector<std::string>{"1 current 2", "2 current 2"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), (std::list<int>{0, 1, 2}));
     }},
    {"SelectionHandlerClearsWhileSelectedRowsAreDeleted",
     [](ListHarness &h) {
         h.list->AddItem(L"d");
         h.list->SetSingleSelection(false);
         for (int row : {0, 1, 3})
             h.list->SetSel(row);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->DeleteSelItems(); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionHandlerClearsWhileTheSelectedRowIsDeleted",
     [](ListHarness &h) {
         h.list->SetSel(1);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItem(1); },
     [](ListHarness &h) {
         EXPECT_FALSE(h.result);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    // A selected row a deletion takes leaves the selection heard, whichever
    // of the two selection events alone is subscribed.
    {"TheOnlySelectionSubscriberHearsOfTheDeletedSelectedRow",
     [](ListHarness &h) {
         h.list->SetSel(1);
         h.list->OnSelectionChanged.Subscribe([&h] { h.log.push_back("changed"); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItems(1, 1); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.log, Log{"changed"});
         EXPECT_EQ(h.rows(), (Rows{L"a", L"c"}));
     }},
    // Many rows are asked as Qt's ranges: one that ends on the first row
    // deleted is in the deletion.
    {"ADeletionOfManyRowsHearsOfTheSelectedRowItStartsOn",
     [](ListHarness &h) {
         for (int row = 3; row < 30; ++row)
             h.list->AddItem(std::to_wstring(row));
         h.list->SetSel(5);
         h.logSelectionReports();
     },
     [](ListHarness &h) { h.result = h.list->DeleteItems(5, 20); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.log, Log{"5:5"});
         EXPECT_EQ(h.list->Count(), 10);
         EXPECT_EQ(h.list->GetItem(5), L"25");
     }},
    {"SelectionHandlerClearsWhileDraggedRowsMove",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetSel(0);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.table->MoveSelectedRows(-1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"ItemChangedHandlerDeletesARowWhileDraggedRowsMove",
     [](ListHarness &h) {
         h.list->SetColumnsCount(2);
         for (const wchar_t *text : {L"a", L"b", L"c"}) {
             auto row = texts({text, L"x"});
             h.list->AddItemEx(row);
         }
         h.list->SetSingleSelection(false);
         h.list->SetSel(0);
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->DeleteItem(2); })](int) { act(); });
     },
     [](ListHarness &h) { h.table->MoveSelectedRows(-1); },
     [](ListHarness &h) {
         // The handler ran once the rows were whole again: the row it deleted
         // was the moved one, and every row left is whole.
         EXPECT_EQ(h.rows(), (Rows{L"b", L"c"}));
         for (int row = 0; row < h.list->Count(); ++row)
             EXPECT_EQ(h.list->GetItem(row, 1), L"x");
     }},
    {"CheckedSelectionHandlerClearsDuringSetSel",
     [](ListHarness &h) {
         h.list->SetCheckMode(ListBox::CheckWithSelection);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->SetSel(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},

    // Every change of a cell reports OnItemChanged, also while a call fills it.
    {"ItemChangedHandlerClearsDuringAddItem",
     [](ListHarness &h) {
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->AddItem(L"d"); },
     [](ListHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    {"ItemChangedHandlerClearsDuringACheckedAddItem",
     [](ListHarness &h) {
         h.list->SetCheckMode(ListBox::UserCheck);
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->InsertItem(0, L"d", any(7)); },
     [](ListHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    {"ItemChangedHandlerReleasesTheListDuringAddItem",
     [](ListHarness &h) {
         h.list->OnItemChanged.Subscribe([act = once([&h] { releaseList(h); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->AddItem(L"d"); }, nullptr},
    {"ItemChangedHandlerClearsDuringAddItemEx",
     [](ListHarness &h) {
         h.list->SetColumnsCount(3);
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) {
         auto row = texts({L"x", L"y", L"z"});
         h.result = h.list->AddItemEx(row, any(1));
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    {"ItemChangedHandlerDeletesTheNewRowDuringAddRow",
     [](ListHarness &h) {
         h.list->SetColumnsCount(2);
         h.list->AddItem(L"a");
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->DeleteItem(1); })](int) { act(); });
     },
     [](ListHarness &h) {
         auto row = texts({L"x", L"y"});
         h.result = h.list->AddRow(row, {any(1), any(2)});
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.rows(), Rows{L"a"});
         EXPECT_TRUE(h.list->GetItemDataEx(0, 1).empty());
     }},
    {"ItemChangedHandlerClearsDuringSetItemDataEx",
     [](ListHarness &h) {
         h.list->SetColumnsCount(2);
         auto row = texts({L"x", L"y"});
         h.list->AddItemEx(row);
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->SetItemDataEx(0, 1, any(5)); },
     [](ListHarness &h) {
         EXPECT_FALSE(h.result);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    {"ItemChangedHandlerClearsDuringSetItemTextEx",
     [](ListHarness &h) {
         h.list->SetColumnsCount(3);
         h.list->AddItem(L"x");
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) {
         auto row = texts({L"p", L"q", L"r"});
         h.result = h.list->SetItemTextEx(0, row);
     },
     [](ListHarness &h) {
         EXPECT_FALSE(h.result);
         EXPECT_EQ(h.list->Count(), 0);
     }},
    {"ItemChangedHandlerClearsDuringRemoveItemData",
     [](ListHarness &h) {
         h.list->SetColumnsCount(3);
         auto row = texts({L"x", L"y", L"z"});
         h.list->AddItemEx(row, any(3));
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->RemoveItemData(0); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},

    // Extended selection: a press reports its start before Qt selects.
    {"SelectionBeginHandlerDeletesThePressedRow",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->OnSelectionBegin.Subscribe(once([&h] { h.list->DeleteItem(0); }));
     },
     [](ListHarness &h) { h.click(0); },
     [](ListHarness &h) { EXPECT_EQ(h.rows(), (Rows{L"b", L"c"})); }},
    {"SelectionBeginHandlerClearsBeforeACheckingPress",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetCheckMode(ListBox::CheckWithSelection);
         h.list->OnSelectionBegin.Subscribe(once([&h] { h.list->Clear(); }));
     },
     [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionBeginHandlerReleasesTheListOnAPress",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->OnSelectionBegin.Subscribe(once([&h] { releaseList(h); }));
     },
     [](ListHarness &h) { h.click(0); }, nullptr},
    {"SelectionBeginHandlerClearsOnCtrlA",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->OnSelectionBegin.Subscribe(once([&h] { h.list->Clear(); }));
     },
     [](ListHarness &h) { QTest::keyClick(h.table, Qt::Key_A, Qt::ControlModifier); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionEndHandlerReleasesTheListOnClearSel",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetSel(1);
         h.list->OnSelectionBegin.Subscribe(once([&h] { h.list->Clear(); }));
         h.list->OnSelectionEnd.Subscribe(once([&h] { releaseList(h); }));
     },
     [](ListHarness &h) { h.list->ClearSel(); }, nullptr},
    {"ClickHandlerClearsTheList",
     [](ListHarness &h) { h.list->OnItemClick.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); }); },
     [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"HeaderClickHandlerChangesTheColumns",
     [](ListHarness &h) {
         h.list->SetColumnName(0, L"Name");
         h.list->SortingEnable(true);
         h.list->OnHeaderClick.Subscribe(
             [act = once([&h] { h.list->SetColumnsCount(3); })](int) { act(); });
     },
     [](ListHarness &h) {
         QHeaderView *header = h.table->horizontalHeader();
         QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.list->GetColumnsCount(), 3);
         EXPECT_EQ(h.list->Count(), 0);
     }},

    // Cell editors: handlers of the edit's events take the edited row away.
    {"EditStartHandlerDeletesTheEditedRow",
     [](ListHarness &h) { h.list->OnEditStart.Subscribe([&h](int row, Edit *) { h.list->DeleteItem(row); }); },
     [](ListHarness &h) { h.edit(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.rows(), (Rows{L"a", L"c"}));
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
     }},
    {"EditorCreatedHandlerClearsTheList",
     [](ListHarness &h) {
         h.list->OnEditorCreated.Subscribe([&h](int, int, BaseGUIObject *) { h.list->Clear(); });
     },
     [](ListHarness &h) { h.edit(0); },
     [](ListHarness &h) {
         EXPECT_EQ(h.list->Count(), 0);
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
     }},
    {"EditorCreatedHandlerReleasesTheList",
     [](ListHarness &h) {
         h.list->OnEditorCreated.Subscribe([&h](int, int, BaseGUIObject *) { releaseList(h); });
     },
     [](ListHarness &h) { h.edit(0); }, nullptr},
    {"EditStartHandlerClosesTheEditorAgain",
     [](ListHarness &h) { h.list->OnEditStart.Subscribe([&h](int, Edit *) { h.list->ShowSelection(true); }); },
     [](ListHarness &h) { h.edit(2); },
     [](ListHarness &h) {
         EXPECT_EQ(h.rows(), (Rows{L"a", L"b", L"c"}));
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
     }},
    // A form loader gives the table a second column behind the list's back:
    // the list holds one, and no editor or event names the other.
    {"EditorCreatedAndHeaderClickHandlersHearOnlyOfTheListsColumns",
     [](ListHarness &h) {
         h.table->setColumnCount(2);
         h.table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("loaded")));
         h.list->EnableColumnNames(true);
         h.list->SetEditItems(ListBox::EditWithBorder);
         h.list->OnEditorCreated.Subscribe(
             [&h](int, int column, BaseGUIObject *) { h.log.push_back("editor " + std::to_string(column)); });
         h.list->OnHeaderClick.Subscribe([&h](int column) { h.log.push_back("header " + std::to_string(column)); });
     },
     [](ListHarness &h) {
         h.table->editItem(h.table->item(0, 1));
         QHeaderView *header = h.table->horizontalHeader();
         const QPoint section(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
         QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, section);
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, Log{});
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
         EXPECT_EQ(h.list->GetColumnsCount(), 1);
     }},
    {"EditEndHandlerClearsWhileTheEditedRowIsDeleted",
     [](ListHarness &h) {
         h.edit(1);
         h.list->OnEditEnd.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItem(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"EditEndHandlerDeletesOtherRowsWhileTheListIsCleared",
     [](ListHarness &h) {
         h.edit(1);
         h.list->OnEditEnd.Subscribe([act = once([&h] { h.list->DeleteItem(0); })](int) { act(); });
     },
     [](ListHarness &h) { h.list->Clear(); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"ItemChangedHandlerClearsWhenAnEditIsCommitted",
     [](ListHarness &h) {
         h.edit(1);
         h.list->OnItemChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) {
         auto *line = qobject_cast<QLineEdit *>(h.delegate()->TextEditor()->GetPlatformHandle());
         ASSERT_NE(line, nullptr);
         line->setText(QStringLiteral("typed"));
         // The view commits the text and closes the editor from the event loop.
         QTest::keyClick(line, Qt::Key_Return);
         EXPECT_TRUE(QTest::qWaitFor([&h] { return h.delegate()->TextEditor() == nullptr; }, kHangGuardMs));
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.list->Count(), 0);
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
     }},
    {"TextEditedHandlerReleasesTheListWhenTheEditorCloses",
     [](ListHarness &h) {
         h.edit(0);
         h.list->OnItemTextEdited.Subscribe(
             [&h](int, int, std::wstring, std::wstring) { releaseList(h); });
     },
     [](ListHarness &h) { h.delegate()->CloseAllEditors(); }, nullptr},

    // Rows removed or moved by Qt: the current row moves inside Qt's own
    // removal, and what that selects is reported once the rows are gone.
    {"ItemSelectionHandlerClearsWhenPinningTheCurrentRowMovesIt",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnItemSelection(h);
     },
     [](ListHarness &h) { h.list->DisableSortingForRow(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionHandlerClearsWhenPinningTheCurrentRowMovesIt",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnSelection(h);
     },
     [](ListHarness &h) { h.list->DisableSortingForRow(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"ItemSelectionHandlerClearsWhenDeletingTheCurrentRowMovesIt",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnItemSelection(h);
     },
     [](ListHarness &h) { h.list->DeleteItem(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionHandlerClearsWhenDeletingTheSelectedRowsMovesTheCurrentRow",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnSelection(h);
     },
     [](ListHarness &h) { h.list->DeleteSelItems(); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"ItemSelectionHandlerClearsWhenDeletingTheSelectedRowsMovesTheCurrentRow",
     [](ListHarness &h) {
         h.click(0);
         subscribeClearOnItemSelection(h);
     },
     [](ListHarness &h) { h.list->DeleteSelItems(); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"ItemSelectionHandlerClearsWhenADroppedRowLeavesItsPlace",
     [](ListHarness &h) {
         h.click(0);
         subscribeClearOnItemSelection(h);
     },
     [](ListHarness &h) { h.table->MoveSelectedRows(-1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"SelectionHandlerClearsWhenADroppedRowLeavesItsPlace",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnSelection(h);
     },
     [](ListHarness &h) { h.table->MoveSelectedRows(0); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    // What the view does when a row dragged to another widget leaves the list.
    {"ItemSelectionHandlerClearsWhenQtRemovesTheCurrentRow",
     [](ListHarness &h) {
         h.click(1);
         subscribeClearOnItemSelection(h);
     },
     [](ListHarness &h) { h.table->model()->removeRow(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},
    {"EditEndHandlerClearsWhenQtRemovesTheEditedRow",
     [](ListHarness &h) {
         h.edit(1);
         h.list->OnEditEnd.Subscribe([&h](int row) {
             h.log.push_back("end " + std::to_string(row));
             h.list->Clear();
         });
     },
     [](ListHarness &h) { h.table->model()->removeRow(1); },
     [](ListHarness &h) {
         // The edited row is gone by the time the end is reported.
         EXPECT_EQ(h.log, Log{"end -1"});
         EXPECT_EQ(h.list->Count(), 0);
         EXPECT_EQ(h.delegate()->TextEditor(), nullptr);
     }},
    // A selected row Qt removes leaves the selection by going: no report
    // names it, nor tells of a change of the rows that stay.
    {"ASelectedRowQtRemovesIsNotReported",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetSel(0, true, true);
         h.list->SetSel(1);
         h.logSelectionReports();
         h.list->OnSelectionChanged.Subscribe([&h] { h.log.push_back("changed"); });
     },
     [](ListHarness &h) { h.table->model()->removeRow(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, Log{});
         EXPECT_EQ(h.rows(), (Rows{L"a", L"c"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), std::list<int>{0});
     }},
    // A dropped row is the same row at its new place: it leaves the
    // selection there.
    {"ADroppedRowLeavesTheSelectionUnderItsNewRow",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetSel(0, true, true);
         h.logSelectionReports();
     },
     [](ListHarness &h) { h.table->MoveSelectedRows(-1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, Log{"2:a"});
         EXPECT_EQ(h.rows(), (Rows{L"b", L"c", L"a"}));
     }},

    // A walk over the rows of one selection change: a handler deletes a row
    // above them, and each row is still reported, under its current number.
    {"ItemSelectionHandlerDeletesARowAboveARangeBeingReported",
     [](ListHarness &h) {
         h.addDEF();
         h.list->SetSingleSelection(false);
         h.list->ClearSel();
         h.table->setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
         h.logSelectionReports();
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->DeleteItem(0); })](int) { act(); });
     },
     [](ListHarness &h) {
         QAbstractItemModel *model = h.table->model();
         h.table->selectionModel()->select(QItemSelection(model->index(2, 0), model->index(4, 0)),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"2:c", "2:d", "3:e"}));
         EXPECT_EQ(h.rows(), (Rows{L"b", L"c", L"d", L"e", L"f"}));
     }},
    {"ItemSelectionHandlerDeletesARowAboveARangeAShiftClickChecks",
     [](ListHarness &h) {
         h.addDEF();
         h.list->SetSingleSelection(false);
         h.list->SetCheckMode(ListBox::CheckWithSelection);
         h.click(2);
         h.logSelectionReports();
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->DeleteItem(0); })](int) { act(); });
     },
     [](ListHarness &h) { h.click(4, Qt::ShiftModifier); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"3:d", "3:e"}));
         EXPECT_EQ(h.list->SelectedItems(), (std::list<std::wstring>{L"c", L"d", L"e"}));
         EXPECT_EQ(h.list->CheckedItems(), (std::list<std::wstring>{L"c", L"d", L"e"}));
     }},
    // The rows a deletion names go, by identity: rows a handler told of their
    // leaving the selection adds among them or above them stay.
    {"DeselectionHandlerInsertsARowAmongTheRowsBeingDeleted",
     [](ListHarness &h) {
         h.list->AddItem(L"d");
         h.list->SetSel(1);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->InsertItem(2, L"X"); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItems(1, 2); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.rows(), (Rows{L"a", L"X", L"d"}));
     }},
    {"DeselectionHandlerInsertsARowAboveTheRowBeingDeleted",
     [](ListHarness &h) {
         h.list->SetSel(2);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->InsertItem(0, L"X"); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItem(2); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.rows(), (Rows{L"X", L"a", L"b"}));
     }},
    {"DeselectionHandlerInsertsARowAboveTheRangeBeingDeleted",
     [](ListHarness &h) {
         h.list->SetSel(1);
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->InsertItem(0, L"X"); })](int) { act(); });
     },
     [](ListHarness &h) { h.result = h.list->DeleteItems(1, 2); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.rows(), (Rows{L"X", L"a"}));
     }},
    // Rows deleted or moved between two changes of the selection: the next
    // report names the rows that left the selection where they are now.
    {"ADeletionAboveTheSelectionMovesTheRowItsNextReportNames",
     [](ListHarness &h) {
         h.list->SetSel(2, true, true);
         h.logSelectionReports();
     },
     [](ListHarness &h) {
         h.list->DeleteItem(0);
         h.list->SetSel(0);
     },
     [](ListHarness &h) { EXPECT_EQ(h.log, (Log{"1:c", "0:b"})); }},
    {"ASortMovesTheRowTheNextSelectionReportNames",
     [](ListHarness &h) {
         h.list->SetSel(0, true, true);
         h.logSelectionReports();
     },
     [](ListHarness &h) {
         h.list->SortColumn(0, ListBox::Descending);
         h.list->SetSel(0);
     },
     [](ListHarness &h) { EXPECT_EQ(h.log, (Log{"2:a", "0:c"})); }},
    // A subscriber after the one that acts hears each row's report no more
    // once a newer report of the same row went out, rows told apart by
    // identity while the handler changes their order against each other: it
    // deletes a row whose reports went out, or sorts the list, before the
    // later subscriber's turn comes.
    {"ItemSelectionHandlerDeselectsItsRowAndDeletesAReportedRow",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->ClearSel();
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] {
                                                       h.list->SetSel(1);
                                                       h.list->SetSel(2);
                                                       h.list->SetSel(0, false);
                                                       h.list->DeleteItem(1);
                                                   })](int) { act(); });
         h.logSelectionReports();
     },
     [](ListHarness &h) { h.list->SetSel(0); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"1:b", "2:c", "0:a", "1:b"}));
         EXPECT_EQ(h.rows(), (Rows{L"a", L"c"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), std::list<int>{1});
     }},
    {"ItemSelectionHandlerDeselectsItsRowAndSortsTheList",
     [](ListHarness &h) {
         h.addDEF();
         h.list->SetSingleSelection(false);
         h.list->ClearSel();
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] {
                                                       h.list->SetSel(1);
                                                       h.list->SetSel(2);
                                                       h.list->SetSel(0, false);
                                                       h.list->SortColumn(0, ListBox::Descending);
                                                   })](int) { act(); });
         h.logSelectionReports();
     },
     [](ListHarness &h) { h.list->SetSel(0); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"1:b", "2:c", "0:a"}));
         EXPECT_EQ(h.rows(), (Rows{L"f", L"e", L"d", L"c", L"b", L"a"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), (std::list<int>{3, 4}));
     }},
    // Reports nested three deep (d's handler selects c, c's selects b, b's
    // deletes c), and then, still inside d's delivery, a newer report of b:
    // the later subscriber hears c's leaving in place of its selection, b's
    // selection and then its leaving, and the rest of d's under the row d
    // has by then.
    {"ItemSelectionHandlersNestThreeDeepAndTheInnermostDeletesTheMiddleRow",
     [](ListHarness &h) {
         h.addDEF();
         h.list->SetSingleSelection(false);
         h.list->ClearSel();
         auto told = std::make_shared<int>(0);
         h.list->OnItemSelectionChanged.Subscribe([&h, told](int) {
             switch (++*told) {
             case 1:
                 h.list->SetSel(2);
                 h.list->SetSel(1, false);
                 break;
             case 2:
                 h.list->SetSel(1);
                 break;
             case 3:
                 h.list->DeleteItem(2);
                 break;
             }
         });
         h.logSelectionReports();
     },
     [](ListHarness &h) { h.list->SetSel(3); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"2:c", "1:b", "1:b", "2:d"}));
         EXPECT_EQ(h.rows(), (Rows{L"a", L"b", L"d", L"e", L"f"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), std::list<int>{2});
     }},

    // A press on one of the selected rows clears the selection before Qt
    // takes the press: a handler that clears the list there leaves no cell
    // for the press to check.
    {"ItemSelectionHandlerClearsWhenAPressOnASelectedRowDeselectsTheOthers",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetCheckMode(ListBox::CheckWithSelection);
         h.click(0);
         h.click(1, Qt::ControlModifier);
         ASSERT_EQ(h.list->SelectedItemsIndexes(), (std::list<int>{0, 1}));
         h.list->OnItemSelectionChanged.Subscribe([act = once([&h] { h.list->Clear(); })](int) { act(); });
     },
     [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) { EXPECT_EQ(h.list->Count(), 0); }},

    // A change of a cell while the list is sorted: Qt moves the row after it
    // reported the change, and the handler runs once the row has moved.
    {"ItemChangedHandlerClearsWhileASortedCellChanges",
     [](ListHarness &h) {
         h.list->SortingEnable(true);
         h.list->SortColumn(0, ListBox::Ascending);
         auto done = std::make_shared<bool>(false);
         h.list->OnItemChanged.Subscribe([&h, done](int row) {
             if (!std::exchange(*done, true)) {
                 h.log.push_back(h.rowAndText(row));
                 h.list->Clear();
             }
         });
     },
     [](ListHarness &h) { h.result = h.list->SetItemText(2, L"0"); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, Log{"0:0"});
         EXPECT_EQ(h.list->Count(), 0);
     }},

    // A sort function is called in the middle of Qt's sort, which holds every
    // row it compares: what would change the list is refused until it returns,
    // and the sort ends as if nothing had been asked.
    {"SortFunctionClearsDuringSortColumn",
     [](ListHarness &h) {
         h.list->SetColumnSortFunc(0, [act = once([&h] { h.list->Clear(); })](std::wstring x, any, std::wstring y, any) {
             act();
             return x < y;
         });
     },
     [](ListHarness &h) { h.result = h.list->SortColumn(0, ListBox::Descending); },
     [](ListHarness &h) {
         EXPECT_TRUE(h.result);
         EXPECT_EQ(h.rows(), (Rows{L"c", L"b", L"a"}));
     }},
    {"SortFunctionClearsWhileAnAddedRowIsSorted",
     [](ListHarness &h) {
         h.list->SortingEnable(true);
         h.list->SortColumn(0, ListBox::Ascending);
         h.list->SetColumnSortFunc(0, [act = once([&h] { h.list->Clear(); })](std::wstring x, any, std::wstring y, any) {
             act();
             return x < y;
         });
     },
     [](ListHarness &h) { h.result = h.list->AddItem(L"bb"); },
     [](ListHarness &h) {
         EXPECT_EQ(h.result, 2);
         EXPECT_EQ(h.rows(), (Rows{L"a", L"b", L"bb", L"c"}));
     }},
    {"SortFunctionFindsEveryChangeOfItsListRefused",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.list->SetCheckMode(ListBox::UserCheck);
         h.list->SetSel(0);
         auto other = std::make_shared<ListBox>();
         h.list->SetColumnSortFunc(0, [&h, other, done = std::make_shared<bool>(false)](std::wstring x, any,
                                                                                          std::wstring y, any) {
             if (!std::exchange(*done, true)) {
                 std::list<std::wstring> row = texts({L"x"});
                 const bool refused =
                     h.list->InsertItem(0, L"x") == -1 && h.list->AddItemEx(row) == -1 &&
                     h.list->InsertRow(0, row, {}) == -1 && !h.list->DeleteItem(0) && !h.list->DeleteItems(0, 2) &&
                     !h.list->DeleteSelItems() && !h.list->SetItemText(0, L"z") && !h.list->SetItemTextEx(0, row) &&
                     !h.list->SetItemData(0, any(1)) && !h.list->SetItemDataEx(0, 0, any(1)) &&
                     !h.list->RemoveItemData(0) && !h.list->SortColumn(0, ListBox::Ascending) &&
                     !h.list->SetColumnName(0, L"name");
                 h.log.push_back(refused ? "refused" : "changed");
                 h.list->Clear();
                 h.list->SetSel(1);
                 h.list->ClearSel();
                 h.list->SetCheck(0, true);
                 h.list->SetItemTextColor(0, 0xff);
                 h.list->DisableSortingForRow(0);
                 h.list->SetColumnsCount(2);
                 h.list->SetSingleSelection(true);
                 h.list->SortingEnable(false);
                 h.list->SetColumnSortFunc(0, [](std::wstring, any, std::wstring, any) { return false; });
                 // Reading it is allowed, and so is changing another list.
                 h.log.push_back(std::to_string(h.list->Count()) + " rows, " +
                                 std::to_string(other->AddItem(L"o")) + " in the other");
             }
             return x < y;
         });
     },
     [](ListHarness &h) { h.result = h.list->SortColumn(0, ListBox::Descending); },
     [](ListHarness &h) {
         EXPECT_EQ(h.log, (Log{"refused", "3 rows, 0 in the other"}));
         EXPECT_EQ(h.rows(), (Rows{L"c", L"b", L"a"}));
         EXPECT_EQ(h.list->SelectedItemsIndexes(), std::list<int>{2});
         EXPECT_TRUE(h.list->CheckedItemsIndexes().empty());
         EXPECT_EQ(h.list->GetColumnsCount(), 1);
         EXPECT_FALSE(h.list->IsSingleSelection());
         EXPECT_TRUE(h.list->IsSortingEnabled());
         // The function the sort began with is the list's still.
         h.list->SortColumn(0, ListBox::Ascending);
         EXPECT_EQ(h.rows(), (Rows{L"a", L"b", L"c"}));
     }},
    // Qt's own sort, from a click on the header: the list's implementation
    // is not held by any call of the list, and goes with the list.
    {"SortFunctionReleasesTheListDuringAHeaderClick",
     [](ListHarness &h) {
         h.list->SetColumnName(0, L"name");
         h.list->SortingEnable(true);
         h.list->SetColumnSortFunc(0, [act = once([&h] { releaseList(h); })](std::wstring x, any, std::wstring y, any) {
             act();
             return x < y;
         });
         QCoreApplication::sendPostedEvents();
     },
     [](ListHarness &h) {
         QHeaderView *header = h.table->horizontalHeader();
         ASSERT_TRUE(header->isVisible());
         QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
         EXPECT_FALSE(h.list);
         EXPECT_EQ(h.table->item(0, 0)->text(), "a");
         EXPECT_EQ(h.table->item(2, 0)->text(), "c");
     },
     nullptr},

    // Every begin of the selection has its end, and what a handler sets
    // stays set when the call that fired it ends.
    {"ItemSelectionHandlerSwitchesToSingleSelectionDuringAPress",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnItemSelectionChanged.Subscribe(
             [act = once([&h] { h.list->SetSingleSelection(true); })](int) { act(); });
     },
     [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.count("begin"), 1);
         EXPECT_EQ(h.count("end"), 1);
         EXPECT_TRUE(h.list->IsSingleSelection());
         EXPECT_EQ(h.table->selectionMode(), QAbstractItemView::SingleSelection);
     }},
    {"ClickHandlerSwitchesToSingleSelection",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnItemClick.Subscribe([act = once([&h] { h.list->SetSingleSelection(true); })](int) { act(); });
     },
     [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) {
         EXPECT_EQ(h.count("begin"), 1);
         EXPECT_EQ(h.count("end"), 1);
         EXPECT_TRUE(h.list->IsSingleSelection());
         EXPECT_EQ(h.table->selectionMode(), QAbstractItemView::SingleSelection);
     }},
    {"SelectionBeginHandlerSwitchesToSingleSelectionOnCtrlA",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnSelectionBegin.Subscribe(once([&h] { h.list->SetSingleSelection(true); }));
     },
     [](ListHarness &h) { QTest::keyClick(h.table, Qt::Key_A, Qt::ControlModifier); },
     [](ListHarness &h) {
         EXPECT_EQ(h.count("begin"), 1);
         EXPECT_EQ(h.count("end"), 1);
     }},
    {"CtrlAEndsItsSelectionWhenCtrlGoesUpFirst",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
     },
     [](ListHarness &h) {
         QTest::keyPress(h.table, Qt::Key_A, Qt::ControlModifier);
         QTest::keyRelease(h.table, Qt::Key_Control, Qt::NoModifier);
         QTest::keyRelease(h.table, Qt::Key_A, Qt::NoModifier);
     },
     [](ListHarness &h) {
         EXPECT_EQ(h.count("begin"), 1);
         EXPECT_EQ(h.count("end"), 1);
     }},

    // The pinned rows are the block at the top: deleting rows counts exactly
    // the pinned ones among them. A row pinned afterwards joins the block at
    // its end.
    {"DeletingThePinnedRowsEmptiesThePinnedBlock",
     [](ListHarness &h) {
         h.addDEF();
         for (int row : {3, 4, 5})
             h.list->DisableSortingForRow(row);
         ASSERT_EQ(h.rows(), (Rows{L"d", L"e", L"f", L"a", L"b", L"c"}));
     },
     [](ListHarness &h) { h.list->DeleteItems(0, 3); },
     [](ListHarness &h) {
         h.list->DisableSortingForRow(2);
         EXPECT_EQ(h.rows(), (Rows{L"c", L"a", L"b"}));
         h.list->SortColumn(0, ListBox::Descending);
         EXPECT_EQ(h.rows(), (Rows{L"c", L"b", L"a"}));
     }},
    {"DeletingTheFirstRowAfterThePinnedRowsKeepsThePinnedBlock",
     [](ListHarness &h) {
         h.addDEF();
         h.list->DisableSortingForRow(3);
         h.list->DisableSortingForRow(4);
         ASSERT_EQ(h.rows(), (Rows{L"d", L"e", L"a", L"b", L"c", L"f"}));
     },
     [](ListHarness &h) {
         h.list->DeleteItem(2);
         h.list->DeleteItems(2, 1);
     },
     [](ListHarness &h) {
         h.list->DisableSortingForRow(3);
         EXPECT_EQ(h.rows(), (Rows{L"d", L"e", L"f", L"c"}));
     }},
    {"DeletingARangeAcrossTheEndOfThePinnedRowsCountsThePinnedOnesInIt",
     [](ListHarness &h) {
         h.addDEF();
         for (int row : {3, 4, 5})
             h.list->DisableSortingForRow(row);
     },
     [](ListHarness &h) { h.list->DeleteItems(2, 2); },
     [](ListHarness &h) {
         ASSERT_EQ(h.rows(), (Rows{L"d", L"e", L"b", L"c"}));
         h.list->DisableSortingForRow(3);
         EXPECT_EQ(h.rows(), (Rows{L"d", L"e", L"c", L"b"}));
     }},
    {"DeletingWithoutPinnedRowsLeavesNoneCounted",
     [](ListHarness &h) { h.addDEF(); },
     [](ListHarness &h) {
         h.list->DeleteItem(0);
         h.list->DeleteItems(0, 2);
     },
     [](ListHarness &h) {
         h.list->DisableSortingForRow(2);
         EXPECT_EQ(h.rows(), (Rows{L"f", L"d", L"e"}));
     }},
};

// Every begin of the selection has its end, also when the handler of the begin
// leaves the list where the release (of the button or of A) never reaches it:
// a caller that disables the list at the begin and enables it at the end gets
// it back enabled.
void disableUntilTheEnd(ListHarness &h)
{
    h.list->SetSingleSelection(false);
    h.logBeginAndEnd();
    h.list->OnSelectionBegin.Subscribe([&h] { h.list->Enable(false, true); });
    h.list->OnSelectionEnd.Subscribe([&h] { h.list->Enable(true, true); });
}
void checkOneBeginAndOneEnd(ListHarness &h)
{
    EXPECT_EQ(h.count("begin"), 1);
    EXPECT_EQ(h.count("end"), 1);
}

const ListCase kBeginEndCases[] = {
    {"SelectionBeginHandlerDisablesTheListForAPress", disableUntilTheEnd, [](ListHarness &h) { h.click(1); },
     [](ListHarness &h) {
         checkOneBeginAndOneEnd(h);
         EXPECT_TRUE(h.list->IsEnabled());
     }},
    {"SelectionBeginHandlerDisablesTheListForCtrlA", disableUntilTheEnd,
     [](ListHarness &h) {
         h.table->setFocus();
         QTest::keyClick(h.table, Qt::Key_A, Qt::ControlModifier);
     },
     [](ListHarness &h) {
         checkOneBeginAndOneEnd(h);
         EXPECT_TRUE(h.list->IsEnabled());
     }},
    {"SelectionBeginHandlerHidesTheList",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnSelectionBegin.Subscribe([&h] { h.list->Show(false, false); });
     },
     [](ListHarness &h) {
         h.press(1);
         // The platform sends the release to the window, under the cursor; nothing is there now.
         const QPoint under = h.table->viewport()->mapTo(&h.window, h.centre(1));
         QTest::mouseRelease(&h.window, Qt::LeftButton, Qt::NoModifier, under);
     },
     checkOneBeginAndOneEnd},
    {"SelectionBeginHandlerGrabsTheMouseElsewhere",
     [](ListHarness &h) {
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnSelectionBegin.Subscribe([&h] { h.showOther().grabMouse(); });
     },
     [](ListHarness &h) {
         h.press(1);
         QTest::mouseRelease(h.other.get(), Qt::LeftButton);
         h.other->releaseMouse();
     },
     checkOneBeginAndOneEnd},
    {"SelectionBeginHandlerActivatesAnotherWindow",
     [](ListHarness &h) {
         QApplication::setActiveWindow(&h.window);
         ASSERT_TRUE(QTest::qWaitForWindowActive(&h.window, kHangGuardMs));
         h.list->SetSingleSelection(false);
         h.logBeginAndEnd();
         h.list->OnSelectionBegin.Subscribe([&h] { h.showOther(); });
     },
     [](ListHarness &h) {
         h.press(1);
         QTest::mouseRelease(h.other.get(), Qt::LeftButton);
     },
     checkOneBeginAndOneEnd},
};

void PrintTo(const ListCase &c, std::ostream *out) { *out << c.name; }

class ListBoxHandlersTest : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ListBoxHandlersTest, TheCallEndsOnWhatTheHandlerLeft)
{
    const ListCase &c = GetParam();
    ListHarness h;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window, kHangGuardMs));
    c.arrange(h);
    c.act(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!h.list) {
        ASSERT_FALSE(c.check) << "the handler was not expected to release the list";
        // A widget placed in a window stays with it and still takes input.
        ASSERT_TRUE(h.table);
        QTest::mouseClick(h.table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        h.table->grab();
        return;
    }
    ASSERT_TRUE(c.check) << "the handler released the list";
    c.check(h);
    EXPECT_EQ(h.table->rowCount(), h.list->Count());
    // The list goes on working.
    const int row = h.list->AddItem(L"later");
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.list->GetItem(row), L"later");
    h.table->grab();
}

INSTANTIATE_TEST_SUITE_P(Sequences, ListBoxHandlersTest, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(BeginAndEnd, ListBoxHandlersTest, ::testing::ValuesIn(kBeginEndCases),
                         [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// ---- Combo box ----

struct ComboHarness
{
    ComboHarness()
    {
        window.resize(300, 200);
        combo->Create(&window);
        widget = static_cast<ComboBoxQt *>(combo->GetPlatformHandle());
        widget->setGeometry(10, 10, 200, 28);
        window.show();
    }

    QWidget window;
    std::unique_ptr<ComboBox> combo = std::make_unique<ComboBox>();
    QPointer<ComboBoxQt> widget;
    std::vector<std::wstring> changes;
    std::vector<int> selections;
    int result = 0;
};

struct ComboCase
{
    const char *name;
    std::function<void(ComboHarness &)> arrange;
    std::function<void(ComboHarness &)> act;
    std::function<void(ComboHarness &)> check;
};

const ComboCase kComboCases[] = {
    {"TextChangedHandlerReleasesDuringSetCurrentText",
     [](ComboHarness &h) {
         h.combo->SetEditable(true);
         h.combo->OnTextChanged.Subscribe([&h](std::wstring) { h.combo.reset(); });
     },
     [](ComboHarness &h) { h.combo->SetCurrentText(L"x"); }, nullptr},
    {"TextEditedHandlerWritesAnotherText",
     [](ComboHarness &h) {
         h.combo->SetEditable(true);
         h.combo->OnTextEdited.Subscribe(
             [act = once([&h] { h.combo->SetCurrentText(L"y"); })](std::wstring) { act(); });
         h.combo->OnTextChanged.Subscribe([&h](std::wstring text) { h.changes.push_back(text); });
     },
     [](ComboHarness &h) { QTest::keyClick(h.widget->lineEdit(), Qt::Key_X); },
     [](ComboHarness &h) {
         EXPECT_EQ(h.combo->CurrentText(), L"y");
         // The last report is the text the field holds.
         ASSERT_FALSE(h.changes.empty());
         EXPECT_EQ(h.changes.back(), L"y");
     }},
    {"SelectionHandlerClearsDuringTheFirstAddItem",
     [](ComboHarness &h) {
         h.combo->OnSelectionChanged.Subscribe([act = once([&h] { h.combo->Clear(); })](int) { act(); });
     },
     [](ComboHarness &h) { h.result = h.combo->AddItem(L"a", any(1)); },
     [](ComboHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.combo->Count(), 0);
     }},
    {"SelectionHandlerClearsDuringTheFirstHeaderRow",
     [](ComboHarness &h) {
         h.combo->OnSelectionChanged.Subscribe([act = once([&h] { h.combo->Clear(); })](int) { act(); });
     },
     [](ComboHarness &h) { h.result = h.combo->AddSeparator(L"Header", any()); },
     [](ComboHarness &h) {
         EXPECT_EQ(h.result, -1);
         EXPECT_EQ(h.combo->Count(), 0);
     }},
    {"SelectionHandlerReleasesDuringAddItem",
     [](ComboHarness &h) { h.combo->OnSelectionChanged.Subscribe([&h](int) { h.combo.reset(); }); },
     [](ComboHarness &h) { h.combo->AddItem(L"a", any(1)); }, nullptr},
    {"TextChangedHandlerClearsDuringDeleteString",
     [](ComboHarness &h) {
         h.combo->SetEditable(true);
         h.combo->AddItem(L"a", any(1));
         h.combo->AddItem(L"b", any(2));
         h.combo->OnTextChanged.Subscribe(
             [act = once([&h] { h.combo->Clear(); })](std::wstring) { act(); });
     },
     [](ComboHarness &h) { h.combo->DeleteString(0); },
     [](ComboHarness &h) { EXPECT_EQ(h.combo->Count(), 0); }},
    {"SelectionHandlerReleasesDuringClear",
     [](ComboHarness &h) {
         h.combo->AddItem(L"a", any(1));
         h.combo->OnSelectionChanged.Subscribe([&h](int) { h.combo.reset(); });
     },
     [](ComboHarness &h) { h.combo->Clear(); }, nullptr},
    // Each pick's subscriber sets the current row: the first to c, the
    // second back to a. The selection's subscriber hears the row the pick
    // led to, then the second one's row; the first one's report, which the
    // second one's replaced while it waited, is not handed to it afterwards.
    {"ItemSelectedHandlersSetTheRowTwiceAndTheLastReportIsTheCurrentRow",
     [](ComboHarness &h) {
         for (const wchar_t *text : {L"a", L"b", L"c"})
             h.combo->AddItem(text, any());
         h.combo->SetCurSel(0);
         h.combo->OnItemSelected.Subscribe([&h](int) { h.combo->SetCurSel(2); });
         h.combo->OnItemSelected.Subscribe([&h](int) { h.combo->SetCurSel(0); });
         h.combo->OnSelectionChanged.Subscribe([&h](int row) { h.selections.push_back(row); });
     },
     [](ComboHarness &h) {
         h.widget->setFocus();
         QTest::keyClick(h.widget, Qt::Key_Down);
     },
     [](ComboHarness &h) {
         EXPECT_EQ(h.combo->GetCurSel(), 0);
         EXPECT_EQ(h.selections, (std::vector<int>{1, 0}));
     }},
};

void PrintTo(const ComboCase &c, std::ostream *out) { *out << c.name; }

class ComboBoxHandlersTest : public ::testing::TestWithParam<ComboCase>
{
};

TEST_P(ComboBoxHandlersTest, TheCallEndsOnWhatTheHandlerLeft)
{
    const ComboCase &c = GetParam();
    ComboHarness h;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window, kHangGuardMs));
    c.arrange(h);
    c.act(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!h.combo) {
        ASSERT_FALSE(c.check) << "the handler was not expected to release the combo box";
        ASSERT_TRUE(h.widget);
        h.widget->grab();
        return;
    }
    ASSERT_TRUE(c.check) << "the handler released the combo box";
    c.check(h);
    const int row = h.combo->AddItem(L"later", any(9));
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.combo->GetItemText(row), L"later");
    const any data = h.combo->GetItemData(row);
    const int *value = any_cast<int>(&data);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value, 9);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ComboBoxHandlersTest, ::testing::ValuesIn(kComboCases),
                         [](const ::testing::TestParamInfo<ComboCase> &info) { return std::string(info.param.name); });

// ---- Folder combo box ----

class ComboBoxFSHandlersTest : public SandboxTest
{
protected:
    void SetUp() override
    {
        QDir().mkpath(sandbox.home() + QStringLiteral("/Documents"));
        window.resize(300, 200);
        combo->Create(&window);
        widget = static_cast<ComboBoxFSQt *>(combo->GetPlatformHandle());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    }

    QWidget window;
    std::unique_ptr<ComboBoxFS> combo = std::make_unique<ComboBoxFS>();
    QPointer<ComboBoxFSQt> widget;
};

TEST_F(ComboBoxFSHandlersTest, ASelectionHandlerThatReleasesTheControlHearsOfAWholeFill)
{
    combo->InitComboBoxFS();
    combo->OnSelectionChanged.Subscribe([this](int) { combo.reset(); });
    ComboBoxFS *control = combo.get();
    control->InitComboBoxFS();
    EXPECT_EQ(combo, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The handler ran once the list was whole: the widget left behind holds
    // the whole list, the browse row last.
    ASSERT_TRUE(widget);
    EXPECT_GT(widget->count(), 0);
    EXPECT_EQ(widget->findText(ComboBoxFSQt::BrowseText()), widget->count() - 1);
    widget->grab();
}

TEST_F(ComboBoxFSHandlersTest, ASelectionHandlerThatFillsAgainLeavesOneFill)
{
    combo->InitComboBoxFS();
    const int rows = combo->Count();
    combo->OnSelectionChanged.Subscribe([act = once([this] { combo->InitComboBoxFS(); })](int) { act(); });
    combo->InitComboBoxFS();
    EXPECT_EQ(combo->Count(), rows);
    EXPECT_EQ(widget->findText(ComboBoxFSQt::BrowseText()), rows - 1);
    EXPECT_EQ(combo->Count(), widget->count());
}

} // namespace
