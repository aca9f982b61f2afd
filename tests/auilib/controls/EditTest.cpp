/*
 * Google Test cases that drive an Edit control through its Qt line edit and check what reaches the
 * field and which events fire. EditFixture builds a 300×120 window that holds the edit's field and
 * a second line edit to take the focus away. It subscribes to every Edit event and records each
 * one in a vector or a counter, and the tests read those records after calling setters, sending Qt
 * events or simulating keys. Tests that need real focus or key delivery call showWindow first.
 * EditButtonTest adds two solid 16×16 PNG files for the extended button, and the handler tests
 * build their own heap windows so a handler can delete them.
 */
#include "Edit.h"

#include "AUILibConfig.h"
#include "ContextMenu.h"
#include "DialogForms.h"
#include "EditQt.h"
#include "HangGuard.h"
#include "PopupDriver.h"
#include "PromptsPopup.h"
#include "PromptsPopupQt.h"
#include "PictureBytes.h"
#include "UsersText.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QKeySequence>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// Records what the number rules ask of a balloon.
class RecordingPopup : public PromptsPopup
{
public:
    // Writes '1' for each show request and '0' for each hide and ignores the position arguments,
    // so a test can compare the whole history as one string, such as L"001".
    void Show(bool show, int, int) override { shows.push_back(show ? L'1' : L'0'); }
    std::wstring shows;
};

// An edit in a shown, active window, with every event it fires written down.
class EditFixture : public ::testing::Test
{
protected:
    // ASSERT_TRUE stops the test here if Create fails, so the later calls to field() in every test
    // can be dereferenced.
    void SetUp() override
    {
        window.resize(300, 120);
        ASSERT_TRUE(edit.Create(&window));
        field()->setGeometry(10, 10, 200, 26);
        // The window owns other, which exists only to take the focus from the edit's field so
        // focus loss and focus regain can be tested.
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 200, 26);
        // Each subscription copies the reported text into its own vector, so tests can check both
        // the number and the order of reports.
        edit.OnTextChanged.Subscribe([this](std::wstring text) { changed.push_back(text); });
        edit.OnTextEdited.Subscribe([this](std::wstring text) { edited.push_back(text); });
        edit.OnPaste.Subscribe([this](std::wstring text) { pasted.push_back(text); });
        edit.OnContextMenu.Subscribe([this] { ++menus; });
        edit.OnFocusLost.Subscribe([this] { ++focusLost; });
        edit.OnExtendedButtonClicked.Subscribe([this] { ++clicks; });
        // The clipboard starts empty so paste tests control its content; TearDown empties it again
        // so no text leaks into the next test.
        QApplication::clipboard()->clear();
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    // Key, focus and paste simulation need an active window; the ASSERT ends the test if the
    // window does not become active within kHangGuardMs.
    void showWindow()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kHangGuardMs));
    }
    // Answers null if the edit's widget is not a QLineEdit; the first test checks that it is an
    // EditQt.
    QLineEdit *field() const { return qobject_cast<QLineEdit *>(edit.GetWndPtr()); }
    std::wstring text() const { return edit.GetText(); }
    // Only the text records are cleared; the counters menus, focusLost and clicks keep counting
    // across the whole test.
    void clearRecords()
    {
        changed.clear();
        edited.clear();
        pasted.clear();
    }

    QWidget window;
    QLineEdit *other = nullptr;
    Edit edit;
    std::vector<std::wstring> changed;
    std::vector<std::wstring> edited;
    std::vector<std::wstring> pasted;
    int menus = 0;
    int focusLost = 0;
    int clicks = 0;
};

// The colour of the middle pixel of a 16×16 pixmap of the icon. This is enough to tell which of
// the solid-coloured test pictures the button shows.
QRgb centre(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

} // namespace

// Checks the defaults. Create makes the widget an AUILib::EditQt child of the parent, both colours
// start at -1 and the numbers mode at 0, and IdealSize's width equals the widget's own sizeHint
// width.
TEST_F(EditFixture, IsALineEditPlacedByCreate)
{
    Edit fresh;
    EXPECT_EQ(fresh.GetControlKind(), ControlKindEdit);
    QWidget parent;
    EXPECT_TRUE(fresh.Create(&parent));
    EXPECT_EQ(fresh.GetParentWindow(), &parent);
    QWidget *widget = fresh.GetWndPtr();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &parent);
    EXPECT_STREQ(widget->metaObject()->className(), "AUILib::EditQt");
    EXPECT_EQ(fresh.GetPlatformHandle(), widget);
    EXPECT_EQ(fresh.IsSetOnlyNumbers(), 0);
    EXPECT_EQ(fresh.GetBackgroundColor(), -1);
    EXPECT_EQ(fresh.GetTextColor(), -1);
    EXPECT_EQ(fresh.GetSkinManager(), GetGlobalSkinManager());
    EXPECT_EQ(fresh.IdealSize().width, widget->sizeHint().width());
}

TEST_F(EditFixture, FieldSettingsReachTheLineEdit)
{
    // Accented and sharp-s characters must survive the round trip from std::wstring to Qt's string
    // and back.
    edit.SetText(L"Gr\u00fc\u00dfe");
    EXPECT_EQ(text(), L"Gr\u00fc\u00dfe");
    EXPECT_EQ(edit.GetTextRaw(), text());
    EXPECT_EQ(edit.GetCursorPosition(), 0) << "the start of the text shows";
    EXPECT_EQ(edit.SelectionLength(), 0);

    edit.SetPasswordMode(Edit::PasswordModePassword);
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.GetPasswordMode(), Edit::PasswordModePassword);
    // The out-of-range mode value 7 is expected to fall back to PasswordModeNormal rather than
    // being stored.
    edit.SetPasswordMode(static_cast<Edit::PasswordMode>(7));
    EXPECT_EQ(edit.GetPasswordMode(), Edit::PasswordModeNormal);

    edit.SetFrameMode(false);
    EXPECT_FALSE(edit.GetFrameMode());
    edit.SetLimitText(3);
    EXPECT_EQ(field()->maxLength(), 3);
    edit.SetReadOnly(true);
    EXPECT_TRUE(edit.IsReadOnly());
    edit.SetPlaceHolderText(L"name");
    EXPECT_EQ(field()->placeholderText(), "name");

    // The value 9 is not one of the named alignments, and the test expects it to give right
    // alignment.
    const std::pair<TextAlign, Qt::Alignment> aligns[] = {
        {TextAlignLeft, Qt::AlignLeft},
        {TextAlignCenter, Qt::AlignHCenter},
        {TextAlignRight, Qt::AlignRight},
        {static_cast<TextAlign>(9), Qt::AlignRight},
    };
    for (const auto &align : aligns) {
        edit.SetTextAlign(align.first);
        // Masking with AlignHorizontal_Mask drops the vertical flags that the line edit also keeps
        // in its alignment.
        EXPECT_EQ(field()->alignment() & Qt::AlignHorizontal_Mask, align.second);
    }
}

// One colour does not overwrite the other.
TEST_F(EditFixture, ColoursAndTheBorder)
{
    // Colours are 0xRRGGBB integers: 0x102030 is expected as QColor(0x10, 0x20, 0x30), and setting
    // the text colour must not change the background colour.
    edit.SetBackgroundColor(0x102030);
    edit.SetTextColor(0x405060);
    EXPECT_EQ(edit.GetBackgroundColor(), 0x102030);
    EXPECT_EQ(edit.GetTextColor(), 0x405060);
    const QPalette palette = field()->palette();
    EXPECT_TRUE(field()->autoFillBackground());
    // All three colour groups are checked, so the colours hold whether the window is active or
    // inactive and whether the field is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(palette.color(group, field()->backgroundRole()), QColor(0x10, 0x20, 0x30));
        EXPECT_EQ(palette.color(group, field()->foregroundRole()), QColor(0x40, 0x50, 0x60));
    }
    // The value has an extra top byte; the test expects the placeholder colour in the Disabled
    // group to be made from the low three bytes ab, cd, ef.
    edit.SetPlaceHolderTextColor(0x80abcdef);
    EXPECT_EQ(field()->palette().color(QPalette::Disabled, QPalette::PlaceholderText), QColor(0xab, 0xcd, 0xef));

    // A stylesheet set directly on the field is expected to be replaced, not extended, by
    // SetBorderColor.
    field()->setStyleSheet("color: red;");
    // For the argument 0x00a0b0c0 the expected sheet has the colour #ffa0b0c0: ff is in front of
    // the low three bytes, whatever the argument's top byte is.
    edit.SetBorderColor(0x00a0b0c0u);
    EXPECT_EQ(field()->styleSheet(), "border-style: outset; border-width: 1px;  border-color:#ffa0b0c0;");
    // Neither the four-argument SetBorderColor nor SetBorderRadius is expected to change the
    // stylesheet.
    edit.SetBorderColor(1, 2, 3, 4);
    edit.SetBorderRadius(5);
    EXPECT_EQ(field()->styleSheet(), "border-style: outset; border-width: 1px;  border-color:#ffa0b0c0;");
}

TEST_F(EditFixture, CursorAndSelectionAreClamped)
{
    edit.SetText(L"abcdef");
    struct Case
    {
        int start, length, selectedStart, selectedLength;
    };
    // Traced on "abcdef" (6 characters). A length of -1 selects to the end, so (2,-1) gives (2,4).
    // A negative start clamps to 0. A length past the end is cut, so (4,10) gives (4,2). A start
    // past the end (7) selects nothing, and the start is then reported as -1.
    const Case cases[] = {
        {2, -1, 2, 4}, {-3, 2, 0, 2}, {3, 2, 3, 2}, {4, 10, 4, 2}, {0, 6, 0, 6}, {7, 1, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.length));
        // The previous case's selection is cleared, so a case that selects nothing is not read as
        // the earlier selection.
        field()->deselect();
        edit.SetSelection(c.start, c.length);
        EXPECT_EQ(edit.SelectionStart(), c.selectedStart);
        EXPECT_EQ(edit.SelectionLength(), c.selectedLength);
    }

    edit.SetText(L"abcde");
    // 100 clamps to the text length of 5, and setting the cursor also moves the focus to the
    // field.
    edit.SetCursorPosition(100);
    EXPECT_EQ(edit.GetCursorPosition(), 5);
    EXPECT_EQ(window.focusWidget(), field());
    edit.SetCursorPosition(2);
    // A negative position is ignored, so the cursor stays at 2 instead of being clamped to 0.
    edit.SetCursorPosition(-1);
    EXPECT_EQ(edit.GetCursorPosition(), 2);

    // The focus is moved away first, so the checks show that SetSelectAll and SetFocus each take
    // it back.
    other->setFocus();
    edit.SetSelectAll();
    EXPECT_EQ(window.focusWidget(), field());
    EXPECT_EQ(field()->selectedText(), "abcde");
    other->setFocus();
    edit.SetFocus();
    EXPECT_EQ(window.focusWidget(), field());
}

TEST_F(EditFixture, TypingReportsChangesAndEdits)
{
    showWindow();
    field()->setFocus();
    // Each typed key fires both a change and an edit, and each report carries the text after that
    // key.
    QTest::keyClicks(field(), "ab");
    EXPECT_EQ(changed, (std::vector<std::wstring>{L"a", L"ab"}));
    EXPECT_EQ(edited, (std::vector<std::wstring>{L"a", L"ab"}));
    clearRecords();
    edit.SetText(L"xyz");
    EXPECT_EQ(changed, std::vector<std::wstring>{L"xyz"}) << "no suffix, no rules: nothing written back";
    EXPECT_TRUE(edited.empty()) << "a program's change is no edit";
}

TEST_F(EditFixture, NumbersOnlyModes)
{
    auto popup = std::make_shared<RecordingPopup>();
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 0);
    // The integer-range overload sets mode 1. Both overloads that take a decimals count set mode
    // 2. Passing false clears the mode, whichever overload is used.
    edit.OnlyNumbers(true, 0, 100, popup, popup);
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 1);
    edit.OnlyNumbers(true, -1.0, 2.0, popup, 3);
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 2);
    edit.OnlyNumbers(false, 0, 100, popup, popup);
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 0);
    edit.OnlyNumbers(true, -1.0, 2.0, popup, popup, 3);
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 2);
    edit.OnlyNumbers(false, -1.0, 2.0, popup, popup, 3);
    EXPECT_EQ(edit.IsSetOnlyNumbers(), 0);
}

// The rules run on every change, and the text the field ends up showing is the
// last one reported: never the rejected text after it.
TEST_F(EditFixture, TheCorrectedTextIsReportedLast)
{
    auto invalid = std::make_shared<RecordingPopup>();
    auto range = std::make_shared<RecordingPopup>();
    // The range is -10..100, with one popup for invalid characters and another for out-of-range
    // values.
    edit.OnlyNumbers(true, -10, 100, invalid, range);
    showWindow();
    field()->setFocus();
    // When typing 1, 2 and then a, the a is rejected and the field goes back to 12. The invalid
    // popup gets one request per key: hide, hide, then show.
    QTest::keyClicks(field(), "12a");
    EXPECT_EQ(text(), L"12");
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), L"12");
    EXPECT_EQ(invalid->shows, L"001") << "shown for the dropped letter, and not hidden again at once";
    EXPECT_EQ(edited.back(), L"12a") << "the edit reports what was typed";

    clearRecords();
    // Adding 5 to 12 gives 125, which is above 100, so the field is set to the bound 100. The
    // range popup is shown and the invalid popup is hidden.
    QTest::keyClick(field(), Qt::Key_5);
    EXPECT_EQ(text(), L"100");
    EXPECT_EQ(changed, std::vector<std::wstring>{L"100"});
    EXPECT_EQ(range->shows.back(), L'1');
    EXPECT_EQ(invalid->shows.back(), L'0');

    clearRecords();
    // Text set by the program is clamped too: -50 is below -10 and becomes -10, and only the
    // clamped text is reported.
    edit.SetText(L"-50");
    EXPECT_EQ(text(), L"-10");
    EXPECT_EQ(changed, std::vector<std::wstring>{L"-10"});

    // Floating input with a bound keeps its decimals.
    edit.OnlyNumbers(true, 0.0, 12.75, invalid, range, 2);
    // The decimal separator comes from the default QLocale, so the expected strings are built with
    // it instead of a fixed '.'.
    const std::wstring point(1, static_cast<wchar_t>(QLocale().decimalPoint().unicode()));
    // 13 exceeds 12.75 and is clamped to the bound, written with two decimals. After that, 3.14159
    // is cut to two decimals, giving 3.14.
    edit.SetText(L"13");
    EXPECT_EQ(text(), L"12" + point + L"75");
    edit.SetText(L"3" + point + L"14159");
    EXPECT_EQ(text(), L"3" + point + L"14");
}

TEST_F(EditFixture, TheSuffixStaysAtTheEnd)
{
    showWindow();
    field()->setFocus();
    // Setting a suffix on an empty field shows the suffix alone, with the cursor before it so
    // typing goes in front of it.
    edit.SetSuffix(L" kg");
    EXPECT_EQ(text(), L" kg");
    EXPECT_EQ(edit.GetCursorPosition(), 0);

    // Plain text gets the suffix appended, while text that already ends with the suffix is kept as
    // it is, so " kg" never appears twice.
    edit.SetText(L"12");
    EXPECT_EQ(text(), L"12 kg") << "a program's number shows with the suffix";
    edit.SetText(L"15 kg");
    EXPECT_EQ(text(), L"15 kg") << "a text with the suffix keeps it once";
    EXPECT_EQ(changed.back(), L"15 kg");

    // Position 2 lies between the number 15 and the suffix, so the digit typed next goes into the
    // number.
    field()->setCursorPosition(2);
    QTest::keyClick(field(), Qt::Key_3);
    EXPECT_EQ(text(), L"153 kg");
    EXPECT_EQ(edit.GetCursorPosition(), 3) << "just after the typed digit";

    // end(false) moves the cursor past the suffix without selecting anything.
    field()->end(false);
    QTest::keyClick(field(), Qt::Key_X);
    EXPECT_EQ(text(), L"153 kg") << "typed after the suffix: the last number comes back";
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(text(), L"153 kg") << "a broken suffix: the last number comes back";
    EXPECT_EQ(changed.back(), L"153 kg");

    // Selecting everything and deleting it removes the suffix too, and the test expects the suffix
    // to be put back alone.
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Delete);
    EXPECT_EQ(text(), L" kg") << "a cleared field shows the suffix alone";
    field()->end(false);
    QTest::keyClick(field(), Qt::Key_Backspace);
    EXPECT_EQ(text(), L" kg") << "with no number, the suffix alone stays";
    EXPECT_EQ(changed.back(), L" kg");

    edit.SetText(L"7");
    // A new suffix replaces the old one after the number and moves the cursor to 0. An empty
    // suffix removes it, leaving the number alone.
    edit.SetSuffix(L"%");
    EXPECT_EQ(text(), L"7%");
    EXPECT_EQ(edit.GetCursorPosition(), 0);
    edit.SetSuffix(L"");
    EXPECT_EQ(text(), L"7");

    // Suffix and numbers together.
    edit.OnlyNumbers(true, 0, 100, nullptr, nullptr);
    edit.SetSuffix(L"%");
    edit.SetText(L"150");
    EXPECT_EQ(text(), L"100%");
    field()->setCursorPosition(3);
    QTest::keyClick(field(), Qt::Key_A);
    EXPECT_EQ(text(), L"100%");
    EXPECT_EQ(changed.back(), L"100%");
}

TEST_F(EditFixture, PasteGoesThroughThePastePath)
{
    showWindow();
    field()->setFocus();
    edit.SetText(L"ab");
    field()->setCursorPosition(1);
    clearRecords();
    // With an empty clipboard, OnPaste is not fired and the text stays as it was.
    QTest::keySequence(field(), QKeySequence::Paste);
    EXPECT_TRUE(pasted.empty()) << "an empty clipboard pastes nothing";
    EXPECT_EQ(text(), L"ab");

    // The clipboard text goes in at the cursor, after the a. OnPaste hears the clipboard text, and
    // the edit report carries the whole result.
    QApplication::clipboard()->setText("XY");
    QTest::keySequence(field(), QKeySequence::Paste);
    EXPECT_EQ(pasted, std::vector<std::wstring>{L"XY"});
    EXPECT_EQ(text(), L"aXYb");
    EXPECT_EQ(edited.back(), L"aXYb");

    // A read-only field must neither fire OnPaste nor change its text.
    edit.SetReadOnly(true);
    QTest::keySequence(field(), QKeySequence::Paste);
    EXPECT_EQ(pasted.size(), 1u) << "a read-only field takes no paste";
    EXPECT_EQ(text(), L"aXYb");
}

TEST_F(EditFixture, TheStandardMenusPasteEntryGoesThroughThePastePath)
{
    showWindow();
    QApplication::clipboard()->setText("42");
    // With no ContextMenu inserted, the request fires OnContextMenu and shows Qt's standard menu
    // as a child of the field, set to delete itself when closed.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), field()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field(), &request);
    EXPECT_EQ(menus, 1);
    auto *menu = field()->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->testAttribute(Qt::WA_DeleteOnClose));
    QAction *paste = nullptr;
    // The entry is matched by the translated label's prefix, since the label text may carry more
    // after &Paste.
    for (QAction *action : menu->actions()) {
        if (action->text().startsWith(QLineEdit::tr("&Paste")))
            paste = action;
    }
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->shortcut(), QKeySequence(QKeySequence::Paste));
    // Triggering the menu entry must take the same paste path as the key, so OnPaste hears 42 and
    // the text holds it only once.
    paste->trigger();
    EXPECT_EQ(pasted, std::vector<std::wstring>{L"42"});
    EXPECT_EQ(text(), L"42") << "inserted once";
    // Closing deletes the menu, because WA_DeleteOnClose is set on it.
    menu->close();
}

// Entries that need a writable field or clipboard text are enabled or not as
// the field and the clipboard are when the menu opens.
TEST_F(EditFixture, AnInsertedMenuFollowsReadOnlyAndTheClipboard)
{
    showWindow();
    auto menu = std::make_shared<ContextMenu>();
    // An inserted ContextMenu takes the place of Qt's standard menu for the request sent below.
    edit.InsertContextMenu(menu);
    EXPECT_EQ(edit.GetContextMenu(), menu);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), field()->mapToGlobal(QPoint(5, 5)));

    {
        // The lambda receives each menu the driver sees shown, and the test reads driver.shown as
        // their count; here the lambda does nothing.
        PopupDriver driver([](QMenu *) {});
        QApplication::sendEvent(field(), &request);
        // The menu is shown once Qt's delivery of the request is over.
        QCoreApplication::processEvents();
        EXPECT_EQ(driver.shown, 0) << "a menu without entries shows nothing";
        EXPECT_EQ(menus, 1);
    }

    // The menu is created in the window before entries are added; until then it has no entries and
    // shows nothing.
    ASSERT_TRUE(menu->Create(&window));
    const auto nothing = [] {};
    // Cut depends only on read-only, Paste depends on read-only and on the clipboard, and Copy
    // depends on neither.
    menu->AddItem(L"Cut", nothing, ContextMenu::ItemDisabledIfReadOnly);
    menu->AddItem(L"Paste", nothing, ContextMenu::ItemDisabledIfReadOnly | ContextMenu::ItemDisabledIfEmptyClipBoard);
    menu->AddItem(L"Copy", nothing);
    struct Case
    {
        bool readOnly;
        const char *clipboard;
        bool cut, paste;
    };
    // An empty clipboard disables Paste but not Cut. The last case shows that Paste comes back
    // once the clipboard holds text, so the states are read each time the menu opens.
    const Case cases[] = {
        {false, "text", true, true},
        {true, "text", false, false},
        {false, "", true, false},
        {false, "again", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.readOnly ? "read-only, " : "writable, ") + c.clipboard);
        edit.SetReadOnly(c.readOnly);
        QApplication::clipboard()->setText(c.clipboard);
        std::map<QString, bool> enabled;
        // The driver records each entry's enabled state and closes the menu, so the next case can
        // open it again.
        PopupDriver driver([&enabled](QMenu *shown) {
            for (QAction *action : shown->actions())
                enabled[action->text()] = action->isEnabled();
            shown->close();
        });
        QApplication::sendEvent(field(), &request);
        // The menu only appears after event delivery ends, so the test waits for the driver to see
        // it instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.shown == 1; }, kHangGuardMs));
        EXPECT_EQ(enabled["Cut"], c.cut);
        EXPECT_EQ(enabled["Paste"], c.paste);
        EXPECT_TRUE(enabled["Copy"]);
    }
    edit.RemoveContextMenu();
    EXPECT_EQ(edit.GetContextMenu(), nullptr);
}

TEST_F(EditFixture, LosingTheFocusIsReported)
{
    showWindow();
    field()->setFocus();
    // Focus moves are waited for before the counter is read, and the count must go from 0 to
    // exactly 1 when other takes the focus.
    ASSERT_TRUE(QTest::qWaitFor([this] { return field()->hasFocus(); }, kHangGuardMs));
    EXPECT_EQ(focusLost, 0);
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }, kHangGuardMs));
    EXPECT_EQ(focusLost, 1);
}

TEST_F(EditFixture, AutoCompletionIgnoresCase)
{
    // Enabling completion with no word list sets no completer. The list creates a case-insensitive
    // one, so "AP" matches Apple and apricot but not Banana.
    edit.EnableAutoComplete(true);
    EXPECT_EQ(field()->completer(), nullptr) << "nothing to complete from yet";
    edit.SetAutoComplete({L"Apple", L"apricot", L"Banana"});
    QCompleter *completer = field()->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->caseSensitivity(), Qt::CaseInsensitive);
    completer->setCompletionPrefix("AP");
    EXPECT_EQ(completer->completionCount(), 2);
    // Disabling removes the completer from the field, and enabling again brings back the same
    // object. A new list then replaces its words, so "ch" finds only Cherry.
    edit.EnableAutoComplete(false);
    EXPECT_EQ(field()->completer(), nullptr);
    edit.EnableAutoComplete(true);
    EXPECT_EQ(field()->completer(), completer);
    edit.SetAutoComplete({L"Cherry"});
    ASSERT_NE(field()->completer(), nullptr);
    field()->completer()->setCompletionPrefix("ch");
    EXPECT_EQ(field()->completer()->completionCount(), 1);
}

TEST_F(EditFixture, TheBalloonTipShowsAndHides)
{
    showWindow();
    // HideBalloonTip answers true even when no balloon exists. ShowBalloonTip creates a
    // PromptsPopupQt child of the field whose text contains the message.
    EXPECT_TRUE(edit.HideBalloonTip()) << "no balloon yet";
    EXPECT_TRUE(edit.ShowBalloonTip(L"Title", L"Message", BalloonTipIconWarning));
    auto *balloon = field()->findChild<PromptsPopupQt *>();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_TRUE(balloon->text().contains("Message"));
    EXPECT_TRUE(edit.HideBalloonTip());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_FALSE(edit.IsBalloonTipDisplayed()) << "apart from the base's balloon";
}

class EditButtonTest : public EditFixture
{
protected:
    void SetUp() override
    {
        EditFixture::SetUp();
        red = sandbox.base() + "/red.png";
        blue = sandbox.base() + "/blue.png";
        // Each file is a solid 16×16 picture of one colour, so centre() tells which file an icon
        // shows.
        ASSERT_TRUE(sandbox.writeFile(red, FilledPictureBytes(16, 16, Qt::red, "PNG")));
        ASSERT_TRUE(sandbox.writeFile(blue, FilledPictureBytes(16, 16, Qt::blue, "PNG")));
    }
    // The static_cast relies on the field being an EditQt, as the first test checks.
    QToolButton *button() const { return static_cast<EditQt *>(field())->ExtendedButton(); }

    Sandbox sandbox;
    QString red;
    QString blue;
};

TEST_F(EditButtonTest, TheExtendedButtonHoversAndClicks)
{
    showWindow();
    // Pictures set before the button is enabled create no button.
    edit.ExtendedButtonSetImage(red.toStdWString(), blue.toStdWString());
    EXPECT_EQ(field()->findChild<QToolButton *>(), nullptr) << "not before it is on";

    // The clear button adds a QToolButton of its own. Counting first shows that enabling adds
    // exactly one more, and button() must return that one and not the clear button.
    field()->setClearButtonEnabled(true);
    const int before = field()->findChildren<QToolButton *>().size();
    edit.EnableExtendedButton(red.toStdWString(), blue.toStdWString());
    QToolButton *shown = button();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(centre(shown->icon()), QColor(Qt::red).rgb()) << "its own button, not the clear button";
    // A second enable call keeps the first button and its pictures and ignores the new paths.
    edit.EnableExtendedButton(blue.toStdWString(), red.toStdWString());
    EXPECT_EQ(button(), shown);
    EXPECT_EQ(field()->findChildren<QToolButton *>().size(), before + 1) << "once on, a second call does nothing";

    // Entering the button shows the second (hover) picture. A mouse move over the field, outside
    // the button, brings the first picture back.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(shown, &enter);
    EXPECT_EQ(centre(shown->icon()), QColor(Qt::blue).rgb());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(field(), &move);
    EXPECT_EQ(centre(shown->icon()), QColor(Qt::red).rgb());

    QTest::mouseClick(shown, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // Setting pictures while the button is on updates its icon at once, with the first path as the
    // normal picture.
    edit.ExtendedButtonSetImage(blue.toStdWString(), red.toStdWString());
    EXPECT_EQ(centre(shown->icon()), QColor(Qt::blue).rgb());
}

TEST_F(EditButtonTest, ButtonPicturesFromBytes)
{
    edit.EnableExtendedButton(red.toStdWString(), blue.toStdWString());
    ASSERT_NE(button(), nullptr);
    const QByteArray green = FilledPictureBytes(16, 16, Qt::green, "PNG");
    const auto *bytes = reinterpret_cast<const unsigned char *>(green.constData());
    // The last argument false sets the normal picture; true, further down, sets the hover picture,
    // which appears only on Enter.
    edit.ExtendedButtonSetImage(bytes, green.size(), ImageTypePNG, false);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::green).rgb());

    // Bytes that do not decode, and a null pointer with a non-zero size, both leave the icon as it
    // was.
    const QByteArray junk("not a picture");
    edit.ExtendedButtonSetImage(reinterpret_cast<const unsigned char *>(junk.constData()), junk.size(),
                                ImageTypePNG, false);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::green).rgb()) << "bytes that do not load change nothing";
    edit.ExtendedButtonSetImage(nullptr, 10, ImageTypePNG, false);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::green).rgb());

    // ICO bytes are read when ImageTypeICO is given, and the ASSERT makes sure the ICO encoding
    // produced any bytes at all.
    const QByteArray icon = FilledPictureBytes(16, 16, Qt::yellow, "ICO");
    ASSERT_FALSE(icon.isEmpty());
    edit.ExtendedButtonSetImage(reinterpret_cast<const unsigned char *>(icon.constData()), icon.size(),
                                ImageTypeICO, false);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::yellow).rgb());
    // A hover picture waits for the pointer.
    edit.ExtendedButtonSetImage(bytes, green.size(), ImageTypePNG, true);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::yellow).rgb());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button(), &enter);
    EXPECT_EQ(centre(button()->icon()), QColor(Qt::green).rgb());
}

// Once Qt deleted the line edit, setters do nothing and getters answer empty values.
TEST(EditGoneTest, AGoneFieldIsLeftAlone)
{
    Edit edit;
    // The widget the Edit holds is deleted without Create having been called, and GetWndPtr is
    // then expected to answer null.
    delete edit.GetWndPtr();
    EXPECT_EQ(edit.GetWndPtr(), nullptr);
    EXPECT_NO_THROW({
        edit.SetText(L"x");
        edit.SetSuffix(L"%");
        edit.SetSelection(0, 1);
        edit.SetCursorPosition(1);
        edit.SetBackgroundColor(1);
        edit.SetBorderColor(2u);
        edit.SetAutoComplete({L"a"});
        edit.EnableAutoComplete(true);
        edit.EnableExtendedButton(L"a.png", L"b.png");
        edit.ShowBalloonTip(L"t", L"m", BalloonTipIconNone);
    });
    EXPECT_EQ(edit.GetText(), L"");
    EXPECT_FALSE(edit.IsReadOnly());
    EXPECT_EQ(edit.GetCursorPosition(), 0);
    // GetBackgroundColor answers the 1 stored by the setter above, not an empty value, so this
    // colour is kept in the Edit and not read from the deleted widget.
    EXPECT_EQ(edit.GetBackgroundColor(), 1);
}

namespace {

// `edit` placed in `window`, shown, active and holding the focus: its field,
// or null when the window did not become active.
QLineEdit *inActiveWindow(Edit &edit, QWidget *window)
{
    // Failures return null instead of asserting, because gtest's ASSERT macros only work in
    // functions returning void; callers check the result with ASSERT_NE.
    if (!edit.Create(window))
        return nullptr;
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window, kHangGuardMs))
        return nullptr;
    QLineEdit *field = qobject_cast<QLineEdit *>(edit.GetWndPtr());
    field->setFocus();
    return field;
}

} // namespace

// Qt's line edit goes on with itself after it reported a change the user
// made: a handler of that text which deletes the window holding the field
// hears it once Qt is done. Heard inside Qt's change, it left Qt reading the
// freed field, or the freed menu whose entry made the change.
TEST(EditHandlersTest, AHandlerOfTheUsersTextMayDeleteTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(QLineEdit *)> change;
    };
    const Case cases[] = {
        {"a typed key", [](QLineEdit *field) { QTest::keyClick(field, Qt::Key_X); }},
        {"a pasted key", [](QLineEdit *field) { QTest::keySequence(field, QKeySequence::Paste); }},
        {"composed text", composeText},
        {"dropped text", dropText},
        {"the menu's cut entry",
         [](QLineEdit *field) {
             field->selectAll();
             QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(field, &request);
             auto *menu = field->findChild<QMenu *>();
             ASSERT_NE(menu, nullptr);
             chooseWithReturn(menu, QLineEdit::tr("Cu&t"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clipboard text is set so that the paste case has something to insert.
        QApplication::clipboard()->setText("x");
        // Each case gets a fresh heap window watched by a QPointer, which becomes null once the
        // window is deleted.
        QPointer<QWidget> window = new QWidget;
        Edit edit;
        QLineEdit *field = inActiveWindow(edit, window);
        ASSERT_NE(field, nullptr);
        edit.SetText(L"abc");
        // The change to make is passed as a callback, so the same check covers keys, paste,
        // input-method composition, drag and drop, and the menu's cut entry.
        expectTheWindowGoesOnceQtIsDone(edit, window, field, [&] { c.change(field); });
    }
    QApplication::clipboard()->clear();
}

// A handler of the paste, or of the menu's request, may delete the window
// holding the field: the field is gone, and nothing is pasted into it or
// shown over it. Before, the field went on after the handler as if it were
// there: the text went into the freed field.
TEST(EditHandlersTest, AHandlerOfThePasteOrTheMenuMayDeleteTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(Edit &, std::function<void()>)> subscribe;
        std::function<void(QLineEdit *)> ask;
    };
    const Case cases[] = {
        {"the paste key",
         [](Edit &edit, std::function<void()> gone) { edit.OnPaste.Subscribe([gone](const std::wstring &) { gone(); }); },
         [](QLineEdit *field) { QTest::keySequence(field, QKeySequence::Paste); }},
        {"the menu's request", [](Edit &edit, std::function<void()> gone) { edit.OnContextMenu.Subscribe(gone); },
         [](QLineEdit *field) {
             QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(field, &request);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText("x");
        QPointer<QWidget> window = new QWidget;
        Edit edit;
        QLineEdit *field = inActiveWindow(edit, window);
        ASSERT_NE(field, nullptr);
        int heard = 0;
        int changes = 0;
        // The handler deletes the window through the QPointer, and it counts how many times it
        // ran.
        c.subscribe(edit, [&] {
            ++heard;
            delete window.data();
        });
        edit.OnTextChanged.Subscribe([&](const std::wstring &) { ++changes; });
        c.ask(field);
        // After deletion the handler must have run once, no text change may be reported, the
        // QPointer must be null and no popup menu may stay open.
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(changes, 0);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    QApplication::clipboard()->clear();
}

// Gives the Edit form tests their own suite name on DialogFormTest; it adds nothing.
class EditFormTest : public DialogFormTest
{
};

TEST_F(EditFormTest, AFormsLineEditBecomesAnEditWithItsProperties)
{
    // Each property in the form XML is expected to reach the Edit or its QLineEdit.
    const QByteArray body = R"(
<item><widget class="QLineEdit" name="edit">
 <property name="text"><string>42</string></property>
 <property name="maxLength"><number>8</number></property>
 <property name="echoMode"><enum>QLineEdit::Password</enum></property>
 <property name="frame"><bool>false</bool></property>
 <property name="readOnly"><bool>true</bool></property>
 <property name="placeholderText"><string>amount</string></property>
</widget></item>
)";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    auto *edit = dialog.GetControlPtr<Edit *>(L"edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetControlKind(), ControlKindEdit);
    EXPECT_EQ(edit->GetText(), L"42");
    EXPECT_EQ(edit->GetPasswordMode(), Edit::PasswordModePassword);
    EXPECT_FALSE(edit->GetFrameMode());
    EXPECT_TRUE(edit->IsReadOnly());
    auto *field = qobject_cast<QLineEdit *>(edit->GetWndPtr());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->maxLength(), 8);
    EXPECT_EQ(field->placeholderText(), "amount");
    // The field must sit inside the dialog's own window.
    EXPECT_EQ(field->window(), dialog.GetWndPtr());

    // The form's text is the first accepted text: a suffix goes after it.
    edit->SetSuffix(L" pt");
    EXPECT_EQ(edit->GetText(), L"42 pt");
}
