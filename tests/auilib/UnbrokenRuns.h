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
// has none; laying out eight times the run costs about eight times as much.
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
    const WorkCosts costs = FastestRuns([&] { layOut(10000); }, [&] { layOut(80000); });
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    // In the square of the length it takes 64 times as long (three seconds
    // and more at 80,000). The limit lies twice below that and four times
    // above the sound cost: a machine busier than its cores has made the
    // sound cost look near three times what it is.
    EXPECT_LT(costs.large, 32 * costs.small) << "10,000: " << costs.small << " ns, 80,000: " << costs.large << " ns";

    setText(L"some words\nand more words");
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Typed or pasted into the edit: the change is asked before it is laid out.
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText(QString(5000, QLatin1Char('x')));
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
}
