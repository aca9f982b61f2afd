#pragma once

#include "HangGuard.h"
#include "WorkCost.h"

#include <QLatin1Char>
#include <QString>
#include <QTest>
#include <QTextCursor>
#include <QTextOption>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// What a wrapping text edit owes a run without a break (UnbrokenTextWrap): Qt
// lays one out at word boundaries in time growing with the square of its
// length. Shown narrow, the edit wraps anywhere once given such a run, whether
// the text was set or typed, and at word boundaries again once its whole text
// has none; laying out 32 times the run costs no more than 32 times as much.
// `setText` is the control's SetText; `edit` its QPlainTextEdit or QTextEdit,
// already set to wrap, inside `window`.
template <class Edit, class SetText>
void ExpectUnbrokenRunsWrapAnywhereInProportion(QWidget &window, Edit *edit, SetText &&setText)
{
    edit->resize(60, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // The two lengths take turns, so that a busy spell of the machine falls on both alike.
    const auto layOut = [&](int length) { setText(std::wstring(static_cast<std::size_t>(length), L'\x5d0')); };
    const WorkCosts costs = FastestRuns([&] { layOut(2500); }, [&] { layOut(80000); });
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    // Thirty-two times the run: in proportion it costs at most 32 times as
    // much (sound, it measures 3 to 7: much of the short run is the edit's
    // own cost), in the square of the length up to 1,024 times (the rich
    // edit laid out at word boundaries measured 825, nine seconds at
    // 80,000). The limit, a sixteenth of the square, lies ten times above
    // the sound cost, which a machine busier than its cores has made look
    // near three times what it is, and more than ten times below the
    // square's.
    EXPECT_LT(costs.large, 64 * costs.small) << "2,500: " << costs.small << " ns, 80,000: " << costs.large << " ns";

    setText(L"some words\nand more words");
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Typed or pasted into the edit: the change is asked before it is laid out.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
}
