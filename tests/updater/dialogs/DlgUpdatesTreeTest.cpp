// The available-updates tree: its rows, the rules that check them, what
// "Download and Install" hands on, and the ways out with what they remember.

#include "../check/ModuleCheckFixture.h"
#include "CRegister.h"
#include "CheckBoxEdges.h"
#include "DlgUpdatesTree.h"
#include "HangGuard.h"
#include "ModalAnswerer.h"
#include "ShownText.h"
#include "UpdateDialogs.h"
#include "WindowSystem.h"
#include "WidgetTexts.h"

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QHoverEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <algorithm>
#include <functional>
#include <time.h>
#include <gtest/gtest.h>

namespace {

using modulecheck::ModuleCheckTest;


using modulecheck::kSureToCancel;
using modulecheck::replyOffering;

// Builds one `addon` element. The description is "title (name)": for example,
// module("Stamps","Stamps","basic") gives "Stamps (Stamps)", which the description tests expect.
// The default size of 1048576 bytes is shown as "1.00MB".
QByteArray module(const QByteArray &name, const QByteArray &title, const QByteArray &type,
                  const QByteArray &version = "2.0.0.0", const QByteArray &size = "1048576B",
                  const QByteArray &extra = QByteArray())
{
    return "  <addon name=\"" + name + "\" title=\"" + title + "\" module_type=\"" + type + "\" version=\"" + version
           + "\" size=\"" + size + "\" description=\"" + title + " (" + name + ")\" result=\"true\" autoCheck=\"true\" "
           "url=\"http://127.0.0.1:1/" + name + ".ozip\" " + extra + "/>\n";
}

// A reader update, add-ons with a nested OCR group of two, and two add-ons that
// share a title. Rows as shown:
//   Orbel PDF Reader Updates: Reader 12.1
//   Add-ons: Comments, OCR (OCR German, OCR Japanese), Stamps, Stamps
const QByteArray kTree = replyOffering(module("ReaderUpdate", "Reader 12.1", "updater", "12.1.0.0", "5767168B")
                               + module("Stamps", "Stamps", "basic") + module("OCR_ja", "OCR Japanese", "basic")
                               + module("Comments", "Comments", "basic") + module("StampsPro", "Stamps", "service")
                               + module("OCR_de", "OCR German", "basic"));

// Notes what the download-and-install dialog would work on.
class FoundDialogs : public UpdateDialogs
{
public:
    // The checking and component dialogs are never reached in these tests and just return 0.
    int execUpdateChecking(CReaderModuleManager *) override { return 0; }
    int execComponentFound(ComponentInfo &) override { return 0; }
    // Counts each opening and copies the names of the manager's selected modules in selection
    // order. A run type other than "Update List" fails the test.
    void execFound(const std::string &type, bool, bool, bool, bool, CReaderModuleManager *manager) override
    {
        ++opened;
        EXPECT_EQ(type, "Update List");
        for (int i = 0; i < manager->CountSelModules(); ++i)
            selected << QString::fromStdString(manager->GetSelModule(i)->name);
    }
    int opened = 0;
    QStringList selected;
};

// Every test runs with FoundDialogs installed, so "Download and Install" reaches `found` instead
// of a real download dialog. TearDown removes it before the base fixture tears down.
class UpdatesTree : public ModuleCheckTest
{
protected:
    void SetUp() override { UpdateDialogs::install(&found); }
    void TearDown() override
    {
        UpdateDialogs::install(nullptr);
        ModuleCheckTest::TearDown();
    }

    // A manager that was offered the modules of the reply, in a run of the type.
    void offer(const QByteArray &replyBytes, const QString &type = QStringLiteral("Update List"),
               const QString &readerVersion = QStringLiteral("12.0.0.1"))
    {
        // `start` and `judge` come from ModuleCheckTest. The ASSERT stops only this helper, not
        // the calling test.
        start({"-updater", "-type", type, "-version", readerVersion}, type);
        ASSERT_TRUE(judge(replyBytes));
    }

    // The tree has no parent and is owned by the returned pointer. Waiting until it is exposed
    // lets the clicks in `act`, which depend on geometry, land on real row positions.
    std::unique_ptr<DlgUpdatesTree> makeTree()
    {
        std::unique_ptr<DlgUpdatesTree> tree(new DlgUpdatesTree(manager.get(), app.get(), nullptr));
        tree->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tree.get(), kHangGuardMs));
        return tree;
    }

    static QTreeView *view(QWidget *tree) { return tree->findChild<QTreeView *>(QStringLiteral("treeView_4")); }
    static QStandardItemModel *model(QWidget *tree) { return qobject_cast<QStandardItemModel *>(view(tree)->model()); }
    template <class T> static T *child(QWidget *tree, const char *name)
    {
        return tree->findChild<T *>(QLatin1String(name));
    }

    // A row by its titles from the top ("Add-ons/OCR/OCR German"); "#2" picks the
    // second row of a title.
    static QStandardItem *row(QWidget *tree, const QString &path)
    {
        // Walks column 0 from the invisible root, one path part per level. For "Add-ons/Stamps#2",
        // the second part becomes "Stamps" with occurrence 2: the first "Stamps" row counts
        // occurrence down to 1, and the second reaches 0 and is chosen. If a part has no match,
        // the helper reports a failure and returns null.
        QStandardItem *item = model(tree)->invisibleRootItem();
        for (QString part : path.split(QLatin1Char('/'))) {
            int occurrence = 1;
            if (part.contains(QLatin1Char('#'))) {
                occurrence = part.section(QLatin1Char('#'), 1).toInt();
                part = part.section(QLatin1Char('#'), 0, 0);
            }
            QStandardItem *found = nullptr;
            for (int r = 0; r < item->rowCount() && !found; ++r) {
                if (item->child(r, 0)->text() == part && --occurrence == 0)
                    found = item->child(r, 0);
            }
            if (!found) {
                ADD_FAILURE() << "no row " << path.toStdString();
                return nullptr;
            }
            item = found;
        }
        return item;
    }

    // Check states of every check box, depth first, top groups apart:
    // "." unchecked, "~" partially checked, "x" checked.
    static QString states(QWidget *tree)
    {
        QString text;
        std::function<void(QStandardItem *)> walk = [&](QStandardItem *item) {
            // Items that are not checkable add no character. The walk visits column 0 only, so
            // size cells are never counted.
            if (item->isCheckable())
                text += item->checkState() == Qt::Checked            ? 'x'
                        : item->checkState() == Qt::PartiallyChecked ? '~'
                                                                     : '.';
            for (int r = 0; r < item->rowCount(); ++r)
                walk(item->child(r, 0));
        };
        QStandardItem *root = model(tree)->invisibleRootItem();
        // A space separates the top groups. With kTree, ".. ......." is the reader group and its
        // one update, then Add-ons with Comments, OCR, OCR German, OCR Japanese and the two Stamps
        // rows: seven characters.
        for (int r = 0; r < root->rowCount(); ++r) {
            if (r > 0)
                text += ' ';
            walk(root->child(r, 0));
        }
        return text;
    }

    // Each kind matches one case of `act`. `path` uses the `row` syntax.
    enum Kind { Box, Key, Text, Size };
    struct Act
    {
        Kind kind;
        const char *path;
    };

    // What a user does to a row: clicks its check box, toggles it with the space
    // bar, clicks its text, or clicks its size cell.
    static void act(QWidget *tree, const Act &a)
    {
        QTreeView *tv = view(tree);
        QModelIndex index = row(tree, QString::fromLatin1(a.path))->index();
        switch (a.kind) {
        case Box:
            // Clicks the centre of the check box rectangle that itemCheckBox computes for the row.
            QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, itemCheckBox(tv, index).center());
            break;
        case Key:
            // Makes the row current first, so the space bar toggles that row and not whichever row
            // had focus.
            tv->setCurrentIndex(index);
            QTest::keyClick(tv, Qt::Key_Space);
            break;
        case Text:
            // Clicks the middle of the title cell. This should only select the row and show its
            // description, never change a check state.
            QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier, tv->visualRect(index).center());
            break;
        case Size:
            // Column 1 of the same row is its size cell.
            QTest::mouseClick(tv->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tv->visualRect(index.sibling(index.row(), 1)).center());
            break;
        }
    }

    FoundDialogs found;
};

// The window may be widened by one pixel but never changes height.
TEST_F(UpdatesTree, ListsReaderUpdatesAndAddonsWithSizes)
{
    offer(kTree);
    auto tree = makeTree();
    EXPECT_EQ(tree->windowTitle(), QStringLiteral("Download and Install"));
    EXPECT_EQ(tree->minimumSize(), QSize(650, 571));
    EXPECT_EQ(tree->maximumSize(), QSize(651, 571));
    EXPECT_EQ(child<QLabel>(tree.get(), "label_version")->text(), QStringLiteral("Version: 12.0.0.1"));
    EXPECT_EQ(child<QLabel>(tree.get(), "label_available_updates")->text(), QStringLiteral("Available Updates"));
    EXPECT_EQ(child<QLabel>(tree.get(), "label_description")->text(), QStringLiteral("Description"));
    EXPECT_FALSE(child<QLabel>(tree.get(), "label_logo")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(child<QPushButton>(tree.get(), "button_cancel")->text(), QStringLiteral("Close"));
    EXPECT_TRUE(child<QPushButton>(tree.get(), "button_cancel")->isVisible());
    EXPECT_FALSE(child<QPushButton>(tree.get(), "btn_skip")->isVisible());
    EXPECT_FALSE(child<QComboBox>(tree.get(), "combo_remind")->isVisible()); // no reminders in a list run
    EXPECT_FALSE(child<QPushButton>(tree.get(), "button_download")->isEnabled());
    EXPECT_TRUE(child<QTextEdit>(tree.get(), "textEdit")->isReadOnly());
    EXPECT_TRUE(view(tree.get())->header()->isHidden());
    // The description of the module listed last.
    EXPECT_EQ(child<QTextEdit>(tree.get(), "textEdit")->toPlainText(), QStringLiteral("OCR German (OCR_de)"));

    // Before any click, every box is unchecked and the download button is disabled.
    EXPECT_EQ(states(tree.get()), QStringLiteral(".. ......."));
    const struct
    {
        const char *path;
        const char *size;
    } rows[] = {
        {"Orbel PDF Reader Updates/Reader 12.1", "5.50MB"},
        {"Add-ons/Comments", "1.00MB"},
        {"Add-ons/OCR/OCR German", "1.00MB"},
        {"Add-ons/OCR/OCR Japanese", "1.00MB"},
        {"Add-ons/Stamps", "1.00MB"},
        {"Add-ons/Stamps#2", "1.00MB"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.path);
        QStandardItem *item = row(tree.get(), QString::fromLatin1(r.path));
        ASSERT_NE(item, nullptr);
        // The size sits in column 1 beside the title, under the same parent. 5767168 bytes is 5.5
        // × 1048576, so it shows as "5.50MB".
        EXPECT_EQ(item->parent()->child(item->row(), 1)->text(), QLatin1String(r.size));
        EXPECT_FALSE(item->parent()->child(item->row(), 1)->isCheckable());
    }
    // OCR sits among the add-ons in title order.
    QStringList addons;
    // The OCR group row is sorted by its own title, so it falls between Comments and Stamps.
    for (int r = 0; r < row(tree.get(), "Add-ons")->rowCount(); ++r)
        addons << row(tree.get(), "Add-ons")->child(r, 0)->text();
    EXPECT_EQ(addons, (QStringList{"Comments", "OCR", "Stamps", "Stamps"}));
}

// CPU time this thread has spent: a busy machine does not lengthen it as it
// lengthens the wall clock.
qint64 threadCpuNanoseconds()
{
    // Seconds and nanoseconds are combined into one count: for example, 2 s and 5 ns give
    // 2000000005.
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A service may offer thousands of add-ons: the tree's cost grows with their
// number, not with its square (ten times the modules cost about ten times as
// much; sorting after every row made it two hundred times, minutes for 20,000),
// and each group is in title order (equal titles in the order offered).
TEST_F(UpdatesTree, TwentyThousandModulesCostInProportionToTheirNumber)
{
    // A manager offering a reader update and count add-ons.
    auto offerModules = [&](int count) {
        // Builds the manager without a reply. A single `source` record is changed between calls
        // and passed to CloneAvailableModuleInfo for the reader update and then for each add-on.
        start({"-updater", "-type", "Update List", "-version", "12.0.0.1"}, QStringLiteral("Update List"));
        MODULEINFO *source = manager->AddModule(QStringLiteral("Update List"));
        source->module_type = "updater";
        source->title = "Reader 12.1";
        source->size = "5767168B";
        manager->CloneAvailableModuleInfo(source);
        for (int i = 0; i < count; ++i) {
            source->name = "Addon" + std::to_string(i);
            // Titles out of order, every one of them twice.
            source->title =
                QStringLiteral("Add-on %1").arg((i * 7919) % (count / 2), 5, 10, QLatin1Char('0')).toStdString();
            source->description = source->name;
            // Odd i are "basic" and even i are "service". Every fourth i, all of them even, is
            // flagged as OCR and goes to the OCR group.
            source->module_type = i % 2 ? "basic" : "service";
            source->size = "1048576B";
            manager->CloneAvailableModuleInfo(source)->bOcrModule = i % 4 == 0;
        }
    };
    // What showing a tree and closing it again cost.
    auto shownAndClosed = [&](int count) {
        offerModules(count);
        const qint64 began = threadCpuNanoseconds();
        auto tree = makeTree();
        tree.reset();
        return threadCpuNanoseconds() - began;
    };
    // The first run's time is thrown away. The second 2,000-module run becomes the baseline.
    shownAndClosed(2000);  // the first window of the process pays for its start
    const qint64 small = shownAndClosed(2000);

    const int count = 20000;
    offerModules(count);
    const qint64 began = threadCpuNanoseconds();
    auto tree = makeTree();
    // Like shownAndClosed, the large run counts both showing and closing. The closing time is
    // added below, after the row checks, which are not timed.
    qint64 spent = threadCpuNanoseconds() - began;

    // Each group sorted; a title's two rows keep the order they were offered in.
    for (const char *group : {"Add-ons", "Add-ons/OCR"}) {
        SCOPED_TRACE(group);
        QStandardItem *item = row(tree.get(), QLatin1String(group));
        ASSERT_TRUE(item);
        QStringList titles;
        for (int r = 0; r < item->rowCount(); ++r) {
            // The OCR group row has no title among the modules, so it is left out of the order
            // check.
            if (item->child(r, 0)->hasChildren())
                continue;  // the OCR group among the add-ons
            titles << item->child(r, 0)->text();
        }
        QStringList sorted = titles;
        // Sorting a copy and comparing it with the shown list requires the shown titles to be in
        // nondecreasing order.
        std::stable_sort(sorted.begin(), sorted.end());
        EXPECT_EQ(titles, sorted);
    }
    // The rows under Add-ons include the OCR group row itself, so all 20,000 add-ons plus that one
    // row make count + 1.
    EXPECT_EQ(row(tree.get(), QStringLiteral("Add-ons"))->rowCount() + row(tree.get(), QStringLiteral("Add-ons/OCR"))->rowCount(),
              count + 1);
    // The description box shows the module offered last, here the add-on with i = 19999.
    EXPECT_EQ(child<QTextEdit>(tree.get(), "textEdit")->toPlainText(), QStringLiteral("Addon19999"));

    const qint64 closing = threadCpuNanoseconds();
    tree.reset();
    spent += threadCpuNanoseconds() - closing;
    // Ten times the modules at linear cost gives about ten times the time, and at quadratic cost
    // about a hundred times. The bound of 40 sits between the two.
    EXPECT_LT(spent, 40 * small) << "20,000 modules: " << spent / 1000000 << " ms, 2,000: " << small / 1000000
                                 << " ms";
}

TEST_F(UpdatesTree, FollowsTheAppearance)
{
    offer(kTree);
    auto tree = makeTree();
    QLabel *logo = child<QLabel>(tree.get(), "label_logo");
    // The light appearance sets a dark text colour in the dialog style sheet, and
    // OnAppearanceSetting(true) switches it to a light one and loads a different logo.
    EXPECT_EQ(tree->styleSheet(), QStringLiteral("QDialog{color:rgb(26,26,26);}"));
    const QImage light = logo->pixmap(Qt::ReturnByValue).toImage();
    tree->OnAppearanceSetting(true);
    EXPECT_EQ(tree->styleSheet(), QStringLiteral("QDialog{color:rgb(222,222,222);}"));
    const QImage dark = logo->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_FALSE(dark.isNull());
    EXPECT_NE(dark, light);

    // A dark system from the start.
    sandbox.setEnv("ORBEL_UPDATER_DARK", "1");
    // The environment variable is set before this second tree is built, so it starts dark without
    // any call to OnAppearanceSetting.
    auto darkTree = makeTree();
    EXPECT_EQ(darkTree->styleSheet(), QStringLiteral("QDialog{color:rgb(222,222,222);}"));
    EXPECT_EQ(child<QLabel>(darkTree.get(), "label_logo")->pixmap(Qt::ReturnByValue).toImage(), dark);
}

// In the dark appearance, with the platform's look as start-up gives it, an
// unchecked module's box stands out from its row and from its own inside:
// selected or not, hovered, and in a disabled tree.
TEST_F(UpdatesTree, DarkCheckBoxesShowTheirEdgesInEveryState)
{
    // Saves the style name and palette when created and puts them back in its destructor. That
    // also runs when an ASSERT ends the test early, so applyLook's dark look does not leak into
    // later tests.
    struct Look
    {
        ~Look()
        {
            QApplication::setStyle(QStyleFactory::create(style));
            QApplication::setPalette(palette);
        }
        QString style = QApplication::style()->objectName();
        QPalette palette = QApplication::palette();
    } restored;
    sandbox.setEnv("ORBEL_UPDATER_DARK", "1");
    WindowSystem::applyLook();
    offer(kTree);
    for (const char *state : {"normal", "selected", "hovered", "disabled"}) {
        SCOPED_TRACE(state);
        auto tree = makeTree();
        QTreeView *tv = view(tree.get());
        const QModelIndex index = row(tree.get(), QStringLiteral("Add-ons/Comments"))->index();
        if (state == std::string("selected"))
            tv->setCurrentIndex(index);
        if (state == std::string("hovered")) {
            // The hover event is sent straight to the viewport at the row's centre, so the hovered
            // state shows without moving the real mouse.
            QHoverEvent hover(QEvent::HoverMove, tv->visualRect(index).center(), QPoint(-1, -1));
            QApplication::sendEvent(tv->viewport(), &hover);
        }
        if (state == std::string("disabled"))
            tv->setEnabled(false);
        const QImage shot = tv->viewport()->grab().toImage();
        const QRect box = itemCheckBox(tv, index);
        // The colour next to the box is the row background. A selected row must show the dark
        // palette's Highlight colour.
        const QColor background = besideCheckBox(shot, box);
        if (state == std::string("selected")) {
            EXPECT_EQ(background, WindowSystem::darkPalette().color(QPalette::Highlight));
        }
        // Needs a contrast of at least 3.0 between the box edge and the row background, and again
        // between the edge and the box's inside colour.
        EXPECT_GE(checkEdgeContrast(shot, box, background), 3.0) << "edge on " << background.name().toStdString();
        const QColor inside = insideCheckBox(shot, box);
        EXPECT_GE(checkEdgeContrast(shot, box, inside), 3.0) << "edge around " << inside.name().toStdString();
    }
}

TEST_F(UpdatesTree, AGroupWithoutModulesIsLeftOut)
{
    // Each case lists the top groups and the check-state string expected for one offered reply.
    // The download button stays disabled in every case because nothing is checked.
    const struct
    {
        const char *name;
        QByteArray modules;
        QStringList top;
        QString states;
    } cases[] = {
        {"nothing offered", "", {}, ""},
        {"add-ons only", module("Stamps", "Stamps", "basic", "2.0.0.0", "many bytes"), {"Add-ons"}, ".."},
        {"reader updates only", module("ReaderUpdate", "Reader 12.1", "updater", "12.1.0.0"),
         {"Orbel PDF Reader Updates"}, ".."},
        {"an add-on without a title", module("Stamps", "", "basic"), {"Add-ons"}, "."},
        {"a module of another kind", module("Tool", "Tool", "plugin"), {"Add-ons"}, "."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        offer(replyOffering(c.modules));
        auto tree = makeTree();
        QStringList top;
        for (int r = 0; r < model(tree.get())->rowCount(); ++r)
            top << model(tree.get())->item(r)->text();
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(states(tree.get()), c.states);
        EXPECT_FALSE(child<QPushButton>(tree.get(), "button_download")->isEnabled());
        if (QLatin1String(c.name) == QLatin1String("add-ons only")) {
            // child(0, 1) of the parent is the size cell of the first add-on row.
            EXPECT_EQ(row(tree.get(), "Add-ons/Stamps")->parent()->child(0, 1)->text(), QStringLiteral("0.00MB"));
        }
    }
}

// Legend of the states: reader group, its update; add-ons, Comments, OCR,
// OCR German, OCR Japanese, Stamps, the second Stamps.
TEST_F(UpdatesTree, CheckingFollowsTheSelectionRules)
{
    // The expected order follows the tree from top to bottom: Comments, OCR German, OCR Japanese,
    // Stamps, then the second Stamps.
    const QStringList everyAddon = {"Comments", "OCR_de", "OCR_ja", "Stamps", "StampsPro"};
    const struct
    {
        const char *name;
        std::vector<Act> acts;
        const char *states;
        QStringList selected; // what "Download and Install" hands on; empty: the button is disabled
    } cases[] = {
        {"one add-on makes its group partial", {{Box, "Add-ons/Stamps"}}, ".. ~....x.", {"Stamps"}},
        {"every add-on makes it checked",
         {{Box, "Add-ons/Comments"}, {Box, "Add-ons/OCR"}, {Box, "Add-ons/Stamps"}, {Box, "Add-ons/Stamps#2"}},
         ".. xxxxxxx", everyAddon},
        {"unchecking one makes it partial again",
         {{Box, "Add-ons"}, {Box, "Add-ons/Comments"}}, ".. ~.xxxxx", {"OCR_de", "OCR_ja", "Stamps", "StampsPro"}},
        {"one of the nested group", {{Box, "Add-ons/OCR/OCR Japanese"}}, ".. ~.~.x..", {"OCR_ja"}},
        {"all of the nested group", {{Box, "Add-ons/OCR/OCR German"}, {Box, "Add-ons/OCR/OCR Japanese"}},
         ".. ~.xxx..", {"OCR_de", "OCR_ja"}},
        {"a group checks its whole subtree", {{Box, "Add-ons"}}, ".. xxxxxxx", everyAddon},
        {"the reader group", {{Box, "Orbel PDF Reader Updates"}}, "xx .......", {"ReaderUpdate"}},
        {"a group of one row follows it", {{Box, "Orbel PDF Reader Updates/Reader 12.1"}}, "xx .......",
         {"ReaderUpdate"}},
        {"and follows it back",
         {{Box, "Orbel PDF Reader Updates/Reader 12.1"}, {Box, "Orbel PDF Reader Updates/Reader 12.1"}},
         ".. .......", {}},
        {"an add-on unchecks the reader updates",
         {{Box, "Orbel PDF Reader Updates/Reader 12.1"}, {Box, "Add-ons/OCR/OCR German"}}, ".. ~.~x...", {"OCR_de"}},
        {"a reader update unchecks every add-on",
         {{Box, "Add-ons"}, {Box, "Orbel PDF Reader Updates/Reader 12.1"}}, "xx .......", {"ReaderUpdate"}},
        {"two rows of one title are two choices", {{Box, "Add-ons/Stamps#2"}}, ".. ~.....x", {"StampsPro"}},
        {"the space bar checks a row", {{Key, "Add-ons/Stamps"}}, ".. ~....x.", {"Stamps"}},
        {"and a group", {{Key, "Add-ons/OCR"}}, ".. ~.xxx..", {"OCR_de", "OCR_ja"}},
        {"a partial group's text changes nothing", {{Box, "Add-ons/Stamps"}, {Text, "Add-ons"}}, ".. ~....x.",
         {"Stamps"}},
        {"a module's text changes nothing", {{Text, "Add-ons/Comments"}}, ".. .......", {}},
        {"a size cell changes nothing", {{Box, "Add-ons/Stamps"}, {Size, "Add-ons/Stamps"}}, ".. ~....x.", {"Stamps"}},
        {"unchecking the last module disables the download", {{Box, "Add-ons/Stamps"}, {Key, "Add-ons/Stamps"}},
         ".. .......", {}},
    };
    // Each case starts from a fresh manager and tree. Only `found.selected` is cleared, and
    // `opened` is not checked here.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        offer(kTree);
        found.selected.clear();
        auto tree = makeTree();
        for (const Act &a : c.acts)
            act(tree.get(), a);
        // For example, clicking OCR Japanese alone gives ".. ~.~.x..": Add-ons and OCR both become
        // partial, and only the Japanese row is checked.
        EXPECT_EQ(states(tree.get()), QLatin1String(c.states));
        QPushButton *download = child<QPushButton>(tree.get(), "button_download");
        // The download button is enabled exactly when something is selected. Clicking it must hand
        // on that selection and close the tree.
        EXPECT_EQ(download->isEnabled(), !c.selected.isEmpty());
        if (download->isEnabled()) {
            QTest::mouseClick(download, Qt::LeftButton);
            EXPECT_EQ(found.selected, c.selected);
            EXPECT_TRUE(tree->m_bClosed);
            EXPECT_FALSE(tree->isVisible());
        }
    }
}

// Each rule called by itself does its own part only: no group follows, and the
// other group is not unchecked. States as in the legend above, after each step.
TEST_F(UpdatesTree, ARuleCalledByItselfChangesOnlyWhatItNames)
{
    // Starts with the reader update checked, so each direct call can be seen to leave the other
    // group alone. Every step builds on the state the one before it left.
    offer(kTree);
    auto tree = makeTree();
    DlgUpdatesTree *t = tree.get();
    act(t, {Box, "Orbel PDF Reader Updates/Reader 12.1"});
    ASSERT_EQ(states(t), QStringLiteral("xx ......."));
    const struct
    {
        const char *name;
        std::function<void()> step;
        const char *states;
    } steps[] = {
        {"every add-on row", [&] { t->SetMutexCheckState(E_UPDATE_ADDON, Qt::Checked); }, "xx .x.xxxx"},
        {"every reader row", [&] { t->SetMutexCheckState(E_UPDATE_READER, Qt::Unchecked); }, "x. .x.xxxx"},
        {"one row", [&] { t->SetChildState(row(t, "Add-ons/Comments"), Qt::Unchecked); }, "x. ...xxxx"},
        {"a subtree", [&] { t->SetChildState(row(t, "Add-ons/OCR"), Qt::Unchecked); }, "x. .....xx"},
        {"the groups above a row", [&] { t->SetParentState(row(t, "Add-ons/Comments")); }, "x. ~....xx"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        EXPECT_EQ(states(t), QLatin1String(s.states));
    }
    // A click afterwards still follows every rule.
    act(t, {Box, "Add-ons/Comments"});
    // A real click applies every rule: the reader updates are unchecked, and Add-ons is partial
    // with Comments and both Stamps rows checked.
    EXPECT_EQ(states(t), QStringLiteral(".. ~x...xx"));
}

TEST_F(UpdatesTree, AClickedModuleShowsItsOwnDescription)
{
    offer(kTree);
    auto tree = makeTree();
    QTextEdit *description = child<QTextEdit>(tree.get(), "textEdit");
    const struct
    {
        Act click;
        const char *shown;
    } cases[] = {
        {{Text, "Add-ons/Stamps#2"}, "Stamps (StampsPro)"},
        {{Text, "Add-ons/Stamps"}, "Stamps (Stamps)"},
        {{Text, "Add-ons"}, "Stamps (Stamps)"},          // a group keeps the last one
        {{Size, "Add-ons/Comments"}, "Stamps (Stamps)"}, // as does a size cell
        {{Box, "Add-ons/Comments"}, "Comments (Comments)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.click.path);
        // Each click follows the previous ones. A group row or a size cell leaves the last
        // description shown, but clicking a box shows its row's description.
        act(tree.get(), c.click);
        EXPECT_EQ(description->toPlainText(), QLatin1String(c.shown));
    }
}

TEST_F(UpdatesTree, AModuleAlreadySelectedIsNotSelectedTwice)
{
    offer(kTree);
    // A forced upgrade is in the selection before the dialog opens.
    manager->AddSelModule(offeredModule("Stamps"));
    auto tree = makeTree();
    act(tree.get(), {Box, "Add-ons/Comments"});
    act(tree.get(), {Box, "Add-ons/Stamps"});
    QTest::mouseClick(child<QPushButton>(tree.get(), "button_download"), Qt::LeftButton);
    EXPECT_EQ(found.opened, 1);
    EXPECT_EQ(found.selected, (QStringList{"Stamps", "Comments"}));
}

// Values of megabytes reach the rows and the description box as readable
// starts, and the rows still work: each shows its own description and hands its
// whole record on.
TEST_F(UpdatesTree, TitlesAndDescriptionsOfMegabytesReachTheWidgetsCut)
{
    // `huge` takes a number of text units: 1<<20 is 1048576 for the title, and 3<<20 for the
    // description.
    const QString title = widgettexts::huge(1 << 20);
    const QString description = widgettexts::huge(3 << 20);
    offer(replyOffering(module("Stamps", "Stamps", "basic")
                        + "  <addon name=\"Huge\" title=\"" + title.toUtf8() + "\" module_type=\"basic\" "
                          "version=\"2.0.0.0\" size=\"10B\" description=\"" + description.toUtf8()
                        + "\" result=\"true\" autoCheck=\"true\" url=\"http://127.0.0.1:1/Huge.ozip\"/>\n"));
    ASSERT_NE(offeredModule("Huge"), nullptr);
    // The records keep the whole values.
    EXPECT_EQ(QString::fromStdString(offeredModule("Huge")->title), title);
    EXPECT_EQ(QString::fromStdString(offeredModule("Huge")->description), description);

    auto tree = makeTree();
    auto *box = child<QTextEdit>(tree.get(), "textEdit");
    // The description box shows ShownText::text of the value, no longer than kTextLength. Every
    // model text is no longer than kLineLength.
    EXPECT_EQ(box->toPlainText(), ShownText::text(description));
    EXPECT_LE(widgettexts::longest(tree.get()), ShownText::kTextLength);
    for (const QString &text : widgettexts::modelTexts(model(tree.get())))
        EXPECT_LE(text.size(), ShownText::kLineLength);
    // The row is found by the shortened title the tree shows, not by the full value.
    QStandardItem *huge = row(tree.get(), QStringLiteral("Add-ons/") + ShownText::line(title));
    ASSERT_NE(huge, nullptr);

    act(tree.get(), {Text, "Add-ons/Stamps"});
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Stamps (Stamps)"));
    // Clicking the huge row by its position must bring its own description back after Stamps'
    // description.
    QTest::mouseClick(view(tree.get())->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view(tree.get())->visualRect(huge->index()).center());
    EXPECT_EQ(box->toPlainText(), ShownText::text(description));

    // Checks the row through the model rather than by a click. The download still hands on the
    // module's name.
    huge->setCheckState(Qt::Checked);
    QTest::mouseClick(child<QPushButton>(tree.get(), "button_download"), Qt::LeftButton);
    EXPECT_EQ(found.selected, QStringList{"Huge"});
}

TEST_F(UpdatesTree, ClosingAsksFirstAndOnlyYesCloses)
{
    const struct
    {
        // Each case names the way the window is left, the answer given to the confirmation box,
        // and the visibility and `m_bClosed` expected afterwards.
        const char *how;
        QMessageBox::StandardButton answer;
        bool open;
        bool closed;
    } cases[] = {
        {"Close", QMessageBox::No, true, false},
        {"Close", QMessageBox::Yes, false, true},
        {"window", QMessageBox::No, true, false},
        {"window", QMessageBox::Yes, false, true},
        // Escape ends the window without counting as one of its own ways out.
        {"Escape", QMessageBox::No, true, false},
        {"Escape", QMessageBox::Yes, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.how) + (c.answer == QMessageBox::Yes ? " yes" : " no"));
        offer(kTree);
        auto tree = makeTree();
        ModalAnswerer answerer;
        answerer.answerBoxes({c.answer});
        const QString how = QLatin1String(c.how);
        if (how == QLatin1String("Close"))
            child<QPushButton>(tree.get(), "button_cancel")->click();
        else if (how == QLatin1String("window"))
            tree->close();
        else
            QTest::keyClick(tree.get(), Qt::Key_Escape);
        // Every way out asks the same question once, whichever answer is given.
        EXPECT_EQ(answerer.boxTexts, QStringList{kSureToCancel});
        EXPECT_EQ(tree->isVisible(), c.open);
        EXPECT_EQ(tree->m_bClosed, c.closed);
        EXPECT_EQ(found.opened, 0);
        // The run still owns a whole manager.
        EXPECT_EQ(manager->CountAvailableModule(), 6);
    }
}

TEST_F(UpdatesTree, RemindersAreWrittenAsTheNextCheckTime)
{
    // The full path to the updater key, used as the key when reading and writing "LastDay".
    const QString lastDayKey = QStringLiteral("HKEY_CURRENT_USER\\") + kUpdaterKey;
    const struct
    {
        const char *entry;
        qint64 seconds; // the reminder's distance from now; 0: nothing written, the window stays
    } cases[] = {
        {"Remind Me Later", 0},
        {"After one hour", 3600},
        {"After six hours", 21600},
        {"After one day", 86400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // Clears "LastDay" before each case, so an empty value afterwards means that nothing was
        // written.
        CRegister::regSetString(lastDayKey, QStringLiteral("LastDay"), QString());
        offer(kTree, QStringLiteral("Auto Updater"));
        auto tree = makeTree();
        QComboBox *combo = child<QComboBox>(tree.get(), "combo_remind");
        ASSERT_TRUE(combo->isVisible());
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        EXPECT_EQ(entries, (QStringList{"Remind Me Later", "After one hour", "After six hours", "After one day",
                                        "Never remind me"}));
        EXPECT_TRUE(child<QPushButton>(tree.get(), "button_cancel")->isVisible());

        const int index = combo->findText(QLatin1String(c.entry));
        const QDateTime before = QDateTime::currentDateTime();
        combo->setCurrentIndex(index);
        // setCurrentIndex does not emit textActivated, which Qt sends only for user choices, so
        // the signal is emitted by hand to run the tree's handler.
        emit combo->textActivated(combo->itemText(index));
        const QDateTime after = QDateTime::currentDateTime();

        const QString written = CRegister::regGetString(lastDayKey, QStringLiteral("LastDay"));
        EXPECT_EQ(tree->isVisible(), c.seconds == 0);
        EXPECT_EQ(tree->m_bClosed, c.seconds != 0);
        if (c.seconds == 0) {
            EXPECT_TRUE(written.isEmpty());
            continue;
        }
        // The next check time is stored in Qt's TextDate form and must parse back into a valid
        // date.
        const QDateTime next = QDateTime::fromString(written, Qt::TextDate);
        ASSERT_TRUE(next.isValid()) << written.toStdString();
        // The one-day bounds use addDays, which keeps the local clock time, while the other
        // entries add plain seconds.
        const QDateTime earliest = c.seconds == 86400 ? before.addDays(1) : before.addSecs(c.seconds);
        const QDateTime latest = c.seconds == 86400 ? after.addDays(1) : after.addSecs(c.seconds);
        // The text keeps whole seconds.
        EXPECT_GE(next.toSecsSinceEpoch(), earliest.toSecsSinceEpoch());
        EXPECT_LE(next.toSecsSinceEpoch(), latest.toSecsSinceEpoch());
    }
}

TEST_F(UpdatesTree, NeverRemindMeDeclinesEveryOfferedModuleOnceConfirmed)
{
    // No first and then Yes, each with a fresh manager and tree.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "yes" : "no");
        offer(kTree, QStringLiteral("Auto Updater"));
        auto tree = makeTree();
        ModalAnswerer answerer;
        answerer.answerBoxes({answer});
        QComboBox *combo = child<QComboBox>(tree.get(), "combo_remind");
        const int never = combo->findText(QStringLiteral("Never remind me"));
        combo->setCurrentIndex(never);
        emit combo->textActivated(combo->itemText(never));

        EXPECT_EQ(answerer.boxTexts,
                  QStringList{"Are you sure you want to cancel the installation? If you don't install it, the system "
                              "will skip this update until the next new version is detected."});
        const bool yes = answer == QMessageBox::Yes;
        EXPECT_EQ(tree->isVisible(), !yes);
        EXPECT_EQ(tree->m_bClosed, yes);
        // When the answer is No, the combo box goes back to its first entry and nothing is
        // written.
        EXPECT_EQ(combo->currentIndex(), yes ? never : 0);
        for (const char *name : {"ReaderUpdate", "Stamps", "StampsPro", "Comments", "OCR_ja", "OCR_de"}) {
            SCOPED_TRACE(name);
            const QString version = CRegister::regGetString(QStringLiteral("AutoUpdate_") + name, QString());
            EXPECT_EQ(version, yes ? QString::fromLatin1(QByteArray(name) == "ReaderUpdate" ? "12.1.0.0" : "2.0.0.0")
                                   : QString());
        }
        EXPECT_EQ(CRegister::regGetString(QStringLiteral("currentVersion"), QString()),
                  yes ? QStringLiteral("12.0.0.1") : QString());
    }
}

TEST_F(UpdatesTree, SkippingAMajorUpgradeRemembersItsVersion)
{
    for (const bool major : {false, true}) {
        SCOPED_TRACE(major);
        offer(kTree);
        // Only a reader update flagged as a major upgrade makes OnSkip write "UpdateRejectVersion"
        // and a "MajorUpdateChecked" value of 3. Otherwise both read as empty or zero.
        offeredModule("ReaderUpdate")->bMajorUpgrade = major;
        auto tree = makeTree();
        tree->OnSkip();
        EXPECT_TRUE(tree->m_bClosed);
        EXPECT_FALSE(tree->isVisible());
        EXPECT_EQ(CRegister::regGetString(kUpdaterKey, QStringLiteral("UpdateRejectVersion")),
                  major ? QStringLiteral("12.1.0.0") : QString());
        EXPECT_EQ(CRegister::regGetDword(kUpdaterKey, QStringLiteral("MajorUpdateChecked")), major ? 3u : 0u);
    }
}

TEST_F(UpdatesTree, OnlyTheHighestMajorOfSeveralReaderUpdatesIsKept)
{
    // R11 has major version 11. R12 and R12b share major version 12, the highest one offered.
    const QByteArray updates = replyOffering(module("R11", "Reader 11", "updater", "11.0.0.1")
                                     + module("R12", "Reader 12", "updater", "12.0.0.1")
                                     + module("R12b", "Reader 12b", "updater", "12.1.0.0")
                                     + module("Stamps", "Stamps", "basic"));
    for (const bool markedMajor : {false, true}) {
        SCOPED_TRACE(markedMajor);
        offer(updates, QStringLiteral("Update List"), QStringLiteral("10.0.0.0"));
        // Clears every flag, so the only major-upgrade flag that can matter is the one set on R12
        // next.
        for (int i = 0; i < manager->CountAvailableModule(); ++i)
            manager->GetAvailabletModule(i)->bMajorUpgrade = false;
        offeredModule("R12")->bMajorUpgrade = markedMajor;
        DlgUpdatesTree tree(manager.get(), app.get());
        tree.FilterUpgrade();
        // When R12 is not flagged, R11 is dropped and both major-12 updates stay. When R12 is
        // flagged, all of them stay.
        EXPECT_EQ(offered(), markedMajor ? (QStringList{"R11", "R12", "R12b", "Stamps"})
                                         : (QStringList{"R12", "R12b", "Stamps"}));
    }
}

TEST_F(UpdatesTree, AnInstalledComponentNeedsAnUpdateWhileItsFirstFileIsThere)
{
    // An empty reply is enough. The tree is built only so that IsModuleNeedUpdate can be called on
    // it.
    offer(replyOffering(""));
    ASSERT_TRUE(sandbox.writeFile(sandbox.systemPath("/Applications/Here.bundle"), "x"));
    // Each record holds a name, a version and a list of file paths.
    _UpdaterInfo noFiles{"NoFiles", "1.0", {}};
    _UpdaterInfo present{"Present", "1.0", {"/Applications/Here.bundle", "/Applications/Gone.bundle"}};
    _UpdaterInfo missing{"Missing", "1.0", {"/Applications/Gone.bundle", "/Applications/Here.bundle"}};
    QVector<_UpdaterInfo *> installed = {&noFiles, &present, &missing};
    QVector<_UpdaterInfo *> none;
    DlgUpdatesTree tree(manager.get(), app.get());
    // Only the first file decides. "Present" needs an update because its first file exists, while
    // "Missing" does not even though its second file does. A name that is not in the list, or an
    // empty list, gives false.
    EXPECT_TRUE(tree.IsModuleNeedUpdate(installed, "NoFiles"));
    EXPECT_TRUE(tree.IsModuleNeedUpdate(installed, "Present"));
    EXPECT_FALSE(tree.IsModuleNeedUpdate(installed, "Missing"));
    EXPECT_FALSE(tree.IsModuleNeedUpdate(installed, "Elsewhere"));
    EXPECT_FALSE(tree.IsModuleNeedUpdate(none, "NoFiles"));
}

TEST_F(UpdatesTree, AddonsThatNeedNothingLeaveTheList)
{
    // Installed: Stamps (its file present), Comments (its file gone), Fonts (no files).
    auto component = [](const QByteArray &name, const QByteArray &file) -> QByteArray {
        // Writes a `component` element, adding a `file` child only when a path is given.
        return "  <component name=\"" + name + "\" version=\"1.0\">"
               + (file.isEmpty() ? QByteArray() : "<file path=\"" + file + "\"/>") + "</component>\n";
    };
    writeInstalled("<?xml version=\"1.0\"?>\n<updater_info>\n" + component("Stamps", "/Applications/Stamps.bundle")
                   + component("Comments", "/Applications/Comments.bundle") + component("Fonts", "")
                   + "</updater_info>\n");
    ASSERT_TRUE(sandbox.writeFile(sandbox.systemPath("/Applications/Stamps.bundle"), "x"));
    offer(replyOffering(module("ReaderUpdate", "Reader 12.1", "updater", "12.1.0.0")
                        + module("Stamps", "Stamps", "basic") + module("Comments", "Comments", "basic")
                        + module("Fonts", "Fonts", "basic", "2.0.0.0", "1B", "SilentInstall=\"true\"")
                        + module("Cloud", "Cloud", "service", "2.0.0.0", "1B", "isInternalService=\"TRUE\"")
                        + module("Tool", "Tool", "basic")));
    // All six modules are offered before the filter runs, so each one the filter removes shows up
    // in the result.
    ASSERT_EQ(offered(), (QStringList{"ReaderUpdate", "Stamps", "Comments", "Fonts", "Cloud", "Tool"}));
    DlgUpdatesTree tree(manager.get(), app.get());
    // Comments goes because its file is gone, Fonts because it installs silently, and Tool because
    // it is not installed. The reader update, Stamps with its file present, and the internal Cloud
    // service stay.
    tree.CheckZhAutoAvailableModule();
    // Kept: reader updates always, installed add-ons whose file is there, internal services;
    // a silent install goes even when installed.
    EXPECT_EQ(offered(), (QStringList{"ReaderUpdate", "Stamps", "Cloud"}));
}

} // namespace
