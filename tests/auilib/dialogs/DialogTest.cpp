/*
 * Exercises, as GoogleTest cases on the DialogFormTest fixture, how a Dialog is built from a Qt
 * Designer form and how its DialogQt window behaves afterwards. Each test writes form text through
 * the fixture's form and dialogForm helpers and constructs a CountingDialog from the result. It
 * then checks the window, the controls found by name and the Dialog::impl reached through
 * GetBaseImpl, and reads the dialog's filter, filterCalls and initializeCalls to watch close
 * requests and initialisation. Lifetime tests hold QPointer and weak_ptr handles and flush
 * DeferredDelete events, because the window outlives its dialog and goes on close or through
 * deleteLater. ScreenFitTest and FormControlsTest repeat this pattern with a scroll-area form and
 * a container form, and the last test reads DialogQt's meta-object.
 */
#include "Dialog.h"

#include "AUILibUtils.h"
#include "AgnosticUIException.h"
#include "Button.h"
#include "ButtonBoxImpl.h"
#include "DialogForms.h"
#include "DialogImplQt.h"
#include "DialogQt.h"
#include "Event.h"
#include "Label.h"
#include "TreeView.h"
#include "PictureBytes.h"
#include "RunRescue.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QLayout>
#include <QStyle>
#include <QDialogButtonBox>
#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

using namespace AUILib;

namespace {

// Buttons, two controls under one name, lines of every orientation, a tree, a
// button box wired to the dialog as Designer wires it, and a frame of a class
// the factory does not know with a button inside.
const QByteArray kDialogBody = R"(
<item><widget class="QPushButton" name="btn_go"><property name="text"><string>Go</string></property></widget></item>
<item><widget class="QPushButton" name="btn_twin"><property name="text"><string>First</string></property></widget></item>
<item><widget class="QPushButton" name="btn_twin"><property name="text"><string>Second</string></property></widget></item>
<item><widget class="Line" name="line_v"><property name="orientation"><enum>Qt::Vertical</enum></property></widget></item>
<item><widget class="Line" name="line_h"><property name="orientation"><enum>Qt::Orientation::Horizontal</enum></property></widget></item>
<item><widget class="Line" name="line_odd"><property name="orientation"><enum>Qt::Diagonal</enum></property></widget></item>
<item><widget class="QTreeView" name="treeView"/></item>
<item><widget class="QFrame" name="unknownFrame"><layout class="QVBoxLayout" name="frameLayout">
 <item><widget class="QPushButton" name="btn_inside"/></item></layout></widget></item>
<item><widget class="QDialogButtonBox" name="buttonBox"><property name="standardButtons">
 <set>QDialogButtonBox::Cancel|QDialogButtonBox::Ok</set></property></widget></item>
)";

// Designer-style connections from buttonBox to the form's accept and reject slots;
// ButtonBoxButtonsBecomeTranslatedToolkitButtons expects them cut once the box's buttons are
// wrapped, so a click no longer closes the window.
const QByteArray kConnections = R"(<connections>
<connection><sender>buttonBox</sender><signal>accepted()</signal><receiver>Form</receiver><slot>accept()</slot></connection>
<connection><sender>buttonBox</sender><signal>rejected()</signal><receiver>Form</receiver><slot>reject()</slot></connection>
</connections>
)";

} // namespace

// Fixture whose dialogs all come from kDialogBody and kConnections, so each test starts from the
// same controls.
class DialogTest : public DialogFormTest
{
protected:
    // The caller owns the returned dialog, but destroying it leaves the window alive, so tests
    // that need the window gone close it or delete it themselves.
    std::unique_ptr<CountingDialog> make(unsigned long style = 0, QWidget *parent = nullptr)
    {
        // The fourth argument is the screen fraction that ScreenFitTest bounds the window by; form
        // turns the text built by dialogForm into the path the constructor loads.
        return std::make_unique<CountingDialog>(form(dialogForm(kDialogBody, kConnections)), parent, style, 0.9, L"");
    }

    static std::shared_ptr<Dialog::impl> implOf(Dialog &dialog)
    {
        // dynamic_pointer_cast yields null when the base implementation is some other BaseImpl;
        // callers dereference the result directly.
        return std::dynamic_pointer_cast<Dialog::impl>(dialog.GetBaseImpl());
    }
};

TEST_F(DialogTest, AFormBuildsIntoElementsFoundByName)
{
    auto dialog = make();
    // qobject_cast returns null unless the window really is a DialogQt, and the ASSERT stops the
    // test before the dereferences below.
    auto *window = qobject_cast<DialogQt *>(dialog->GetWndPtr());
    ASSERT_NE(window, nullptr);
    // owner points back at the Dialog; AWindowThatOutlivesItsDialogNeverCallsIt expects it cleared
    // to null once the dialog goes.
    EXPECT_EQ(window->owner(), dialog.get());
    EXPECT_EQ(window->objectName(), "Form");
    EXPECT_EQ(window->windowTitle(), "Form title");
    EXPECT_EQ(dialog->GetHandle(), window);
    // The user data is the window pointer itself, cast to an integer.
    EXPECT_EQ(dialog->GetUserData(), reinterpret_cast<std::intptr_t>(window));
    // Building does not show the window; DoModal and DoModeless do.
    EXPECT_FALSE(window->isVisible());

    auto go = dialog->GetElementByName(L"btn_go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetControlKind(), ControlKindButton);
    EXPECT_EQ(go->GetName(), L"btn_go");
    // The control's widget is a direct child of the window.
    EXPECT_EQ(go->GetPlatformHandle()->parentWidget(), window);
    // GetControlPtr checks the element's type: btn_go is a Button, so asking for a Label gives
    // null rather than a wrong pointer.
    EXPECT_NE(dialog->GetControlPtr<Button *>(L"btn_go"), nullptr);
    EXPECT_EQ(dialog->GetControlPtr<Label *>(L"btn_go"), nullptr);
    EXPECT_NE(dialog->GetControlPtr<TreeView *>(L"treeView"), nullptr);
    EXPECT_EQ(dialog->GetElementByName(L"nothing"), nullptr);

    // Both twins are shown; the name stays with the first.
    const QList<QPushButton *> twins = window->findChildren<QPushButton *>("btn_twin");
    // The form names two buttons btn_twin and both widgets are built, listed by findChildren in
    // form order.
    ASSERT_EQ(twins.size(), 2);
    // Lookup by the shared name returns the element bound to the first twin, whose text is
    // "First".
    EXPECT_EQ(dialog->GetElementByName(L"btn_twin")->GetPlatformHandle(), twins[0]);
    EXPECT_EQ(twins[0]->text(), "First");
    // The second twin has no control: its going is not the first one's.
    int twinGone = 0;
    dialog->GetElementByName(L"btn_twin")->OnDestroyed.Subscribe([&](BaseGUIObject *) { ++twinGone; });
    // Deleting the unbound second twin must not fire the first twin's element.
    delete twins[1];
    EXPECT_EQ(twinGone, 0);
    // Deleting the first twin fires its element's OnDestroyed exactly once.
    delete twins[0];
    EXPECT_EQ(twinGone, 1);

    // A class the factory does not know is left out together with what it holds.
    EXPECT_EQ(window->findChild<QWidget *>("unknownFrame"), nullptr);
    EXPECT_EQ(window->findChild<QWidget *>("btn_inside"), nullptr);
    EXPECT_EQ(dialog->GetElementByName(L"unknownFrame"), nullptr);
    EXPECT_EQ(dialog->GetElementByName(L"btn_inside"), nullptr);

    // Qt::Vertical gives VLine and the scoped Qt::Orientation::Horizontal gives HLine, so both
    // spellings are parsed; Qt::Diagonal, which is neither, leaves NoFrame.
    const std::pair<const char *, QFrame::Shape> lines[] = {
        {"line_v", QFrame::VLine}, {"line_h", QFrame::HLine}, {"line_odd", QFrame::NoFrame}};
    for (const auto &line : lines) {
        // SCOPED_TRACE tags any failure inside the loop with the line's name.
        SCOPED_TRACE(line.first);
        auto *frame = window->findChild<QFrame *>(line.first);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->frameShape(), line.second);
    }

    // Every widget, inner ones of composite controls too, is watched by the bridge.
    QTreeView *tree = window->findChild<QTreeView *>("treeView");
    ASSERT_NE(tree, nullptr);
    // The viewport is an inner widget the form never names; mouse tracking on it is what the test
    // takes as the mark that the bridge watches it too.
    EXPECT_TRUE(tree->viewport()->testAttribute(Qt::WA_MouseTracking));
    for (QWidget *widget : window->findChildren<QWidget *>())
        EXPECT_TRUE(widget->testAttribute(Qt::WA_MouseTracking)) << widget->objectName().toStdString();
}

// The window outlives its dialog until it is deleted, and then takes the whole
// form with it: no control, implementation or model of it keeps another alive.
TEST_F(DialogTest, AReleasedDialogsFormGoesWithItsWindow)
{
    auto dialog = make();
    // QPointer turns null when the widget is deleted, so later checks can ask whether the window
    // is gone without touching freed memory.
    QPointer<QWidget> window = dialog->GetWndPtr();
    std::vector<std::weak_ptr<BaseGUIObject>> elements;
    // The implementations of the dialog and of each element are kept only as weak_ptr: their
    // expiry at the end proves that nothing still owns them.
    std::vector<std::weak_ptr<BaseImpl>> impls{dialog->GetBaseImpl()};
    for (const wchar_t *name : {L"btn_go", L"btn_twin", L"line_v", L"treeView", L"buttonBox"}) {
        const std::shared_ptr<BaseGUIObject> element = dialog->GetElementByName(name);
        ASSERT_NE(element, nullptr);
        elements.push_back(element);
        impls.push_back(element->GetBaseImpl());
    }
    // A tip on the tree adds a tooltip record, which must not keep the tree alive either.
    dialog->SetToolTip(dialog->GetElementByName(L"treeView"), L"tip", L"", 0, nullptr, false);
    // The tree's model is watched through QPointer so its deletion along with the tree can be
    // checked.
    QPointer<QAbstractItemModel> model = window->findChild<QTreeView *>("treeView")->model();
    ASSERT_FALSE(model.isNull());

    // Dropping the dialog must leave the window and what it holds in place.
    dialog.reset();
    ASSERT_FALSE(window.isNull());
    // elements[3] is the tree, which lives as long as its window.
    EXPECT_FALSE(elements[3].expired());

    delete window.data();
    // Deletions scheduled with deleteLater during teardown happen only when DeferredDelete events
    // are processed, so these are flushed before expiry is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto &element : elements)
        EXPECT_TRUE(element.expired());
    for (const auto &impl : impls)
        EXPECT_TRUE(impl.expired());
    EXPECT_TRUE(model.isNull());
}

TEST_F(DialogTest, WindowFlagsFollowTheStyle)
{
    // Each pair is a style passed to make and the window flags expected for it; style 0 and
    // 0x8003003, the default style checked below, give the same flags.
    const std::pair<unsigned long, unsigned int> cases[] = {
        {0, 0xA003103}, {0x8003003, 0xA003103}, {0x8003083, 0x8003003}, {0x3, 0x2000903}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        auto dialog = make(c.first);
        // The flags are checked both as the implementation computes them and as Qt reports them on
        // the window.
        EXPECT_EQ(implOf(*dialog)->WindowFlags(), c.second);
        EXPECT_EQ(static_cast<unsigned int>(dialog->GetWndPtr()->windowFlags()), c.second);
        // Every style tried sets WA_DeleteOnClose, which is why a closed dialog window is deleted
        // in later tests.
        EXPECT_TRUE(dialog->GetWndPtr()->testAttribute(Qt::WA_DeleteOnClose));
        // The dialog leaves its window behind, so each iteration hands it to deleteLater.
        dialog->GetWndPtr()->deleteLater();
    }
    EXPECT_EQ(Dialog::GetDefaultDialogStyle(), 0x8003003ul);

    // Built under a parent, the window stays a window of its own.
    QWidget parent;
    // parent is declared first, so child is destroyed before it and the parent then deletes the
    // window it holds as a Qt child.
    auto child = make(0, &parent);
    EXPECT_EQ(child->GetWndPtr()->parentWidget(), &parent);
    // Though it has a Qt parent, the window stays top-level, with the same flags as an unparented
    // style-0 dialog.
    EXPECT_TRUE(child->GetWndPtr()->isWindow());
    EXPECT_EQ(static_cast<unsigned int>(child->GetWndPtr()->windowFlags()), 0xA003103u);
}

TEST_F(DialogTest, ButtonBoxButtonsBecomeTranslatedToolkitButtons)
{
    // The language is switched before the dialog is built, so the button box picks up the de-DE
    // strings.
    SetCurrentLanguage(L"de-DE", false);
    // Only the OK text gets a translation; Cancel has none and keeps its English text.
    ASSERT_TRUE(files.writeStrings("de-DE", "", "<string id=\"AUILib::BBoxOK\">Jawohl</string>"));
    auto dialog = make();
    auto box = std::dynamic_pointer_cast<ButtonBox::impl>(dialog->GetElementByName(L"buttonBox")->GetBaseImpl());
    ASSERT_NE(box, nullptr);
    auto *widget = qobject_cast<QDialogButtonBox *>(box->GetWidget());
    // Ok comes first and Cancel second, though the form lists Cancel before Ok in standardButtons.
    ASSERT_EQ(box->Buttons().size(), 2u);
    EXPECT_EQ(box->Buttons()[0]->GetPlatformHandle(), widget->button(QDialogButtonBox::Ok));
    EXPECT_EQ(box->Buttons()[1]->GetPlatformHandle(), widget->button(QDialogButtonBox::Cancel));
    EXPECT_EQ(widget->button(QDialogButtonBox::Ok)->text(), "Jawohl");
    EXPECT_EQ(widget->button(QDialogButtonBox::Cancel)->text(), "Cancel");

    // The form's connections to accept and reject are gone; the toolkit button
    // hears the click.
    int clicks = 0;
    // Only Ok's OnClicked is subscribed, so a count of 1 after both clicks means Ok was heard once
    // and Cancel did not reach it.
    box->Buttons()[0]->OnClicked.Subscribe([&clicks] { ++clicks; });
    dialog->DoModeless(false);
    QWidget *window = dialog->GetWndPtr();
    widget->button(QDialogButtonBox::Ok)->click();
    widget->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(clicks, 1);
    // The window stays visible after Ok and Cancel because the form's accept and reject
    // connections were removed.
    EXPECT_TRUE(window->isVisible());
    // A filterCalls of 0 shows that no close request reached the dialog's result filter.
    EXPECT_EQ(dialog->filterCalls, 0);
}

TEST_F(DialogTest, FormsThatCannotBeBuiltThrow)
{
    // A valid form whose top widget is a QWidget rather than a dialog; the other path names a file
    // that does not exist, and both must fail.
    const QByteArray widgetForm = "<?xml version=\"1.0\"?>\n<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Page\">"
                                  "<layout class=\"QVBoxLayout\" name=\"l\"><item><widget class=\"QLabel\" name=\"x\"/>"
                                  "</item></layout></widget></ui>\n";
    // The top-level widgets before the attempts, so a DialogQt left by a failed build shows up as
    // new in the check below.
    const QWidgetList before = QApplication::topLevelWidgets();
    const std::wstring missing = (files.workingDir() + "auiresources/test/ui/missing.ui.ob").toStdWString();
    for (const std::wstring &path : {missing, form(widgetForm, "page.ui")}) {
        SCOPED_TRACE(QString::fromStdWString(path).toStdString());
        try {
            // The constructor is expected to throw AgnosticUIException; reaching the next line
            // means the dialog was built.
            CountingDialog dialog(path, nullptr, 0, 1.0, L"");
            ADD_FAILURE() << "built";
        } catch (const AgnosticUIException &error) {
            // A missing file and a form with no dialog at its top give the same message.
            EXPECT_STREQ(error.what(), "../src/Dialog: 66 \"Create from ui fails");
        }
    }
    // No window of a failed dialog is left behind to call it.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(widget) || !qobject_cast<DialogQt *>(widget));
}

TEST_F(DialogTest, ADialogNestedInTheFormIsNotBuilt)
{
    // The form's one window is the dialog's own; a second "QDialog" would be made its own parent.
    const QByteArray body = "<item><widget class=\"QDialog\" name=\"inner\">\n<layout class=\"QVBoxLayout\" "
                            "name=\"il\"><item><widget class=\"QPushButton\" name=\"in_btn\"/></item></layout>\n"
                            "</widget></item>\n<item><widget class=\"QPushButton\" name=\"after\"/></item>\n";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    // The dialog leaves its window behind, so a unique_ptr takes it; declared after dialog, it is
    // deleted first when the scope ends.
    std::unique_ptr<QWidget> window(dialog.GetWndPtr());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "Form");
    EXPECT_EQ(window->parentWidget(), nullptr);
    // No QDialog of any kind is built under the window, and the nested one's button is left out
    // with it.
    EXPECT_EQ(window->findChild<QDialog *>(), nullptr);
    EXPECT_FALSE(dialog.GetElementByName(L"in_btn"));
    ASSERT_TRUE(dialog.GetElementByName(L"after"));
    // A widget after the nested dialog is still built, in the dialog's own window.
    EXPECT_EQ(dialog.GetElementByName(L"after")->GetPlatformHandle()->window(), window.get());
}

TEST_F(DialogTest, FormsAreTranslatedBeforeTheyAreBuilt)
{
    SetCurrentLanguage(L"de-DE", false);
    // Linguist messages for the two form files: the title of form.ui and the "Page" text of
    // page.ui.
    ASSERT_TRUE(files.writeLinguist("de-DE", "test",
                                    TranslationFiles::message("form.ui", 5, "Form title", "Formulartitel") +
                                        TranslationFiles::message("page.ui", 2, "Page", "Seite")));
    auto dialog = make();
    // The title comes out translated, so translation ran on the form before the window was made.
    EXPECT_EQ(dialog->GetWndPtr()->windowTitle(), "Formulartitel");

    // A translated form that is no dialog fails on its translated text.
    const std::wstring page = form("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Page\">\n"
                                   "<property name=\"windowTitle\"><string>Page</string></property>\n</widget>\n</ui>\n",
                                   "page.ui");
    // page.ui's top widget is a QWidget, so the build throws even with its text translated, and
    // with a message other than the untranslated failures give.
    try {
        CountingDialog failed(page, nullptr, 0, 1.0, L"");
        ADD_FAILURE() << "built";
    } catch (const AgnosticUIException &error) {
        EXPECT_STREQ(error.what(), "../src/Dialog: 70 \"Create from ui fails");
    }
}

TEST_F(DialogTest, DoModalReturnsTheFilteredResult)
{
    // One DoModal scenario: the result filter to install, null for none, the action run once the
    // window shows, and the result DoModal must return.
    struct Case
    {
        const char *name;
        std::function<int(int)> filter;
        std::function<void(CountingDialog &)> end;
        int result;
    };
    // A filter maps the raw result, and -1 vetoes closing. Example: Done(Rejected) gives 0, the
    // first filter maps it to 5 and DoModal returns 5. In the vetoed cases the accept, raw 1,
    // becomes -1 and the window stays, then Done(Rejected), raw 0, passes through unchanged.
    const Case cases[] = {
        {"Done through a filter that maps", [](int r) { return r == 0 ? 5 : r; },
         [](CountingDialog &d) { d.Done(Dialog::Rejected); }, 5},
        {"accept", nullptr, [](CountingDialog &d) { QMetaObject::invokeMethod(d.GetWndPtr(), "accept"); }, 1},
        {"Escape with a close button, through the filter", [](int r) { return r == 0 ? 7 : r; },
         [](CountingDialog &d) { QTest::keyClick(d.GetWndPtr(), Qt::Key_Escape); }, 7},
        {"a vetoed accept, then Done", [](int r) { return r == 1 ? -1 : r; },
         [](CountingDialog &d) {
             qobject_cast<QDialog *>(d.GetWndPtr())->accept();
             EXPECT_TRUE(d.GetWndPtr()->isVisible());
             d.Done(Dialog::Rejected);
         },
         0},
        {"a vetoed Done, then Done", [](int r) { return r == 1 ? -1 : r; },
         [](CountingDialog &d) {
             d.Done(Dialog::Accepted);
             EXPECT_TRUE(d.GetWndPtr()->isVisible());
             d.Done(Dialog::Rejected);
         },
         0},
        {"reject, which no filter stops", [](int) { return -1; },
         [](CountingDialog &d) { qobject_cast<QDialog *>(d.GetWndPtr())->reject(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make();
        // The last case's filter vetoes everything, yet reject still ends the run with 0.
        dialog->filter = c.filter;
        QPointer<QWidget> window = dialog->GetWndPtr();
        // whenShown runs the case's action once the window is shown, which happens inside
        // DoModal's loop.
        whenShown(window, [&] { c.end(*dialog); });
        RunRescue rescue(window);
        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_FALSE(rescue.rescued);
        // The form's initialisation runs exactly once for the shown dialog.
        EXPECT_EQ(dialog->initializeCalls, 1);
        // The window is deleted once it closes; running again does nothing.
        EXPECT_TRUE(window.isNull());
        // After the window is gone a second DoModal returns 0 without initialising again, and Done
        // throws AgnosticUIException.
        EXPECT_EQ(dialog->DoModal(), 0);
        EXPECT_EQ(dialog->initializeCalls, 1);
        EXPECT_THROW(dialog->Done(Dialog::Accepted), AgnosticUIException);
    }
}

TEST_F(DialogTest, EscapeWithoutACloseButtonIsSwallowed)
{
    // Style 0x3003 leaves out the close button hint, as the ASSERT checks, which is the condition
    // under which Escape is swallowed.
    auto dialog = make(0x3003);
    ASSERT_FALSE(dialog->GetWndPtr()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    dialog->DoModeless(false);
    // sendEvent delivers synchronously, so the checks below see the outcome of this one key press.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog->GetWndPtr(), &escape);
    // The key press is accepted, and the window neither closes nor asks the filter.
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_TRUE(dialog->GetWndPtr()->isVisible());
    EXPECT_EQ(dialog->filterCalls, 0);
}

TEST_F(DialogTest, AnEmbeddedWindowRejectsTheWindowHoldingIt)
{
    auto outer = make();
    auto inner = make();
    outer->DoModeless(false);
    // Embedding initialises inner once and shows it inside outer's shown window, which becomes its
    // top-level window.
    inner->CreateTabWindow(outer->GetWndPtr(), false);
    EXPECT_EQ(inner->initializeCalls, 1);
    EXPECT_EQ(inner->GetWndPtr()->window(), outer->GetWndPtr());
    EXPECT_TRUE(inner->GetWndPtr()->isVisible());
    int finished = -1;
    // finished records the outer dialog's result and stays -1 if it never finishes.
    QObject::connect(qobject_cast<QDialog *>(outer->GetWndPtr()), &QDialog::finished, [&](int r) { finished = r; });
    // Rejecting the embedded dialog finishes the outer one with 0, the rejected code.
    qobject_cast<QDialog *>(inner->GetWndPtr())->reject();
    EXPECT_EQ(finished, 0);
}

// A dialog already shown on its own is embedded as a plain child: the window
// it had goes with the move, and nothing of it is left for Qt to reparent
// behind the widget's back when the window holding it goes.
TEST_F(DialogTest, AShownWindowEmbeddedLaterLeavesNoWindowOfItsOwn)
{
    auto inner = make();
    inner->DoModeless(false);
    // The inner window has a native window handle before it is embedded, which is the case under
    // test.
    ASSERT_NE(inner->GetWndPtr()->windowHandle(), nullptr);
    auto host = std::make_unique<QWidget>();
    auto *holder = new QWidget(host.get());
    host->show();
    inner->CreateTabWindow(holder, false);
    QWidget *embedded = inner->GetWndPtr();
    EXPECT_FALSE(embedded->isWindow());
    EXPECT_EQ(embedded->window(), host.get());
    // No native handle is left on the embedded widget for Qt to reparent when host goes.
    EXPECT_EQ(embedded->windowHandle(), nullptr);
    EXPECT_TRUE(embedded->isVisible());
    // Deleting host deletes holder and the embedded window with it as Qt children.
    host.reset();
}

TEST_F(DialogTest, ResizesReachTheResizeHandlersOnce)
{
    auto dialog = make();
    int resizes = 0;
    QSize seen;
    QWidget *window = dialog->GetWndPtr();
    dialog->OnResize.Subscribe([&] {
        ++resizes;
        seen = window->size();
    });
    dialog->DoModeless(false);
    // Showing can resize the window, so the count starts afresh after DoModeless.
    resizes = 0;
    // Any size limits are lifted so the resize below is not clamped.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Forty by thirty pixels larger; this single resize must reach the handler exactly once.
    window->resize(window->width() + 40, window->height() + 30);
    EXPECT_EQ(resizes, 1);
    // The handlers run with the new size already set.
    EXPECT_EQ(seen, window->size());
}

TEST_F(DialogTest, StayingOnTopFollowsTheApplicationState)
{
    QWidget parent;
    auto alone = make();
    // With no parent, DoModeless(true) leaves out the stays-on-top hint.
    alone->DoModeless(true);
    EXPECT_FALSE(alone->GetWndPtr()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    auto dialog = make();
    dialog->DoModeless(&parent, true);
    QWidget *window = dialog->GetWndPtr();
    EXPECT_EQ(window->parentWidget(), &parent);
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Only ApplicationActive turns the hint on; Inactive and Hidden turn it off.
    for (const auto state : {Qt::ApplicationInactive, Qt::ApplicationActive, Qt::ApplicationHidden}) {
        // The application state signal is emitted directly so the test controls the order of
        // states.
        emit qApp->applicationStateChanged(state);
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), state == Qt::ApplicationActive);
        // Changing a window's flags hides it in Qt, so the window must be shown again after each
        // change.
        EXPECT_TRUE(window->isVisible());
    }
    // Once the dialog has gone the window no longer listens.
    auto *held = qobject_cast<DialogQt *>(window);
    // The last state was Hidden, so the hint is off; after the reset, Active must not turn it back
    // on.
    dialog.reset();
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(held->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window outlived its dialog, so the test deletes it before parent goes.
    delete held;
}

TEST_F(DialogTest, AWindowThatOutlivesItsDialogNeverCallsIt)
{
    auto dialog = make();
    bool destroyedSeen = false;
    dialog->OnDestroyed.Subscribe([&](BaseGUIObject *) { destroyedSeen = true; });
    dialog->DoModeless(false);
    QPointer<DialogQt> window = qobject_cast<DialogQt *>(dialog->GetWndPtr());
    // A filter vetoing every result: if the orphaned window still asked it, the accept below could
    // not finish.
    dialog->filter = [](int) { return -1; };
    dialog->OnResize.Subscribe([] { ADD_FAILURE() << "resize handler of a dialog that has gone"; });
    // Whoever still holds the implementation keeps its bridge, which must not
    // filter for the dialog any more.
    const std::shared_ptr<BaseImpl> held = dialog->GetBaseImpl();
    int procedureCalls = 0;
    // Counts calls to btn_go's event procedure, which must stay at 0 once the dialog is gone.
    dialog->GetElementByName(L"btn_go")->SetEventProcedure([&](BaseGUIObject *, Event *) {
        ++procedureCalls;
        return false;
    });
    dialog.reset();

    ASSERT_FALSE(window.isNull());
    // The window's owner is cleared when the dialog goes.
    EXPECT_EQ(window->owner(), nullptr);
    // The resize must not reach the OnResize subscriber registered above.
    window->resize(window->width() + 10, window->height());
    QTest::keyClick(window->findChild<QWidget *>("btn_go"), Qt::Key_A);
    EXPECT_EQ(procedureCalls, 0);
    int finished = -1;
    QObject::connect(window.data(), &QDialog::finished, [&](int r) { finished = r; });
    // accept finishes with 1 although the installed filter vetoes every result, so the filter is
    // no longer asked.
    window->accept();
    EXPECT_EQ(finished, 1);
    // WA_DeleteOnClose scheduled the window's deletion, and flushing DeferredDelete carries it
    // out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The dialog's OnDestroyed does not fire when its former window goes.
    EXPECT_FALSE(destroyedSeen);
}

TEST_F(DialogTest, CloseClosesOnceAndTheWindowGoes)
{
    // Before a form is built there is nothing to close.
    Dialog::impl bare(nullptr, 0x8003003, nullptr);
    // A bare implementation with null arguments and the default style: Close returns true, as no
    // form has been built.
    EXPECT_TRUE(bare.Close());
    // The implementation has made its window before any form is loaded.
    ASSERT_NE(bare.Window(), nullptr);
    // An empty path builds nothing.
    EXPECT_FALSE(bare.CreateFromUI(std::wstring(), 0, nullptr));
    // The test deletes the window itself before bare goes out of scope.
    delete bare.Window();

    auto dialog = make();
    std::vector<std::wstring> destroyed;
    // The subscriptions record the order in which the dialog and two of its elements report going.
    dialog->OnDestroyed.Subscribe([&](BaseGUIObject *) { destroyed.push_back(L"dialog"); });
    for (const wchar_t *name : {L"btn_go", L"buttonBox"})
        dialog->GetElementByName(name)->OnDestroyed.Subscribe(
            [&](BaseGUIObject *element) { destroyed.push_back(element->GetName()); });
    dialog->DoModeless(false);
    QPointer<QWidget> window = dialog->GetWndPtr();
    auto impl = implOf(*dialog);
    // With this filter the first close request below is refused.
    dialog->filter = [](int) { return -1; };
    // The close request asks the filter, which keeps the window.
    EXPECT_FALSE(impl->Close());
    EXPECT_TRUE(window->isVisible());
    // A second call returns true, yet the window is still shown.
    EXPECT_TRUE(impl->Close());
    EXPECT_TRUE(window->isVisible());

    // With no filter the close goes through; WA_DeleteOnClose then schedules the window's
    // deletion, which the flush carries out.
    dialog->filter = nullptr;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The dialog forgets its window once it is deleted.
    EXPECT_EQ(dialog->GetWndPtr(), nullptr);
    // The button box's too, though wrapping its buttons cut its connections.
    EXPECT_EQ(destroyed, (std::vector<std::wstring>{L"dialog", L"btn_go", L"buttonBox"}));
    // Nothing throws once the window is gone.
    dialog->Show(true, true);
    // With no window these calls do nothing, and the background colour reads as 0.
    dialog->SetWindowTitle(L"x");
    EXPECT_EQ(dialog->GetBackgroundColor(), 0);
    EXPECT_NO_THROW(dialog->SetToolTip(nullptr, L"tip", L"", 0, nullptr, false));
    EXPECT_NO_THROW(dialog->SetToolTip(dialog->GetElementByName(L"btn_go"), L"tip", L"", 0, nullptr, false));
}

TEST_F(DialogTest, DefaultButtonsCanBeTakenAwayForGood)
{
    auto dialog = make();
    auto *go = qobject_cast<QPushButton *>(dialog->GetElementByName(L"btn_go")->GetPlatformHandle());
    // Taking the default away before the first show leaves no push button default or auto-default
    // once shown.
    dialog->SetDefaultButton(nullptr);
    dialog->DoModeless(false);
    for (QPushButton *push : dialog->GetWndPtr()->findChildren<QPushButton *>()) {
        EXPECT_FALSE(push->isDefault());
        EXPECT_FALSE(push->autoDefault());
    }
    // Shown again, Qt would pick a default of its own.
    go->setDefault(true);
    dialog->Show(false, false);
    dialog->Show(true, false);
    EXPECT_FALSE(go->isDefault());

    // Setting a real default button makes btn_go default and allows defaults again.
    dialog->SetDefaultButton(dialog->GetControlPtr<Button *>(L"btn_go"));
    EXPECT_TRUE(go->isDefault());
    EXPECT_TRUE(implOf(*dialog)->DefaultButtonsAllowed());
}

TEST_F(DialogTest, BackgroundCursorsAndIcons)
{
    auto dialog = make();
    // 0x12345678 reads back as 0xFF345678: the top byte becomes FF while the lower three bytes are
    // kept.
    dialog->SetBackgroundColor(0x12345678);
    EXPECT_EQ(static_cast<unsigned int>(dialog->GetBackgroundColor()), 0xFF345678u);
    EXPECT_TRUE(dialog->GetWndPtr()->autoFillBackground());

    // No override cursor may be left from earlier tests, or the checks below would read it.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // A cursor type sets an application-wide override cursor, and CursorTypes(0) removes it again.
    dialog->SetCursorType(CursorIBeam);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    dialog->SetCursorType(CursorTypes(0));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An 8 by 8 red picture as bytes for the loaders below.
    const QByteArray png = FilledPictureBytes(8, 8, Qt::red);
    const auto *bytes = reinterpret_cast<const unsigned char *>(png.constData());
    // Of the three image types tried, only ImageTypes(4) loads these bytes, and that load sets the
    // hot spot to (2, 3).
    EXPECT_FALSE(dialog->LoadCustomCursor(bytes, png.size(), 1, 1, ImageTypes(0)));
    EXPECT_TRUE(dialog->LoadCustomCursor(bytes, png.size(), 2, 3, ImageTypes(4)));
    EXPECT_FALSE(dialog->LoadCustomCursor(bytes, png.size(), 1, 1, ImageTypes(1)));
    EXPECT_FALSE(dialog->LoadCustomCursor(std::wstring(L"/no/such.png"), 1, 1));
    // The hot spot is still (2, 3), so the failed loads after the good one did not replace the
    // custom cursor.
    const QCursor &custom = implOf(*dialog)->CustomCursor();
    EXPECT_EQ(custom.hotSpot(), QPoint(2, 3));
    // CursorTypes(1) applies the loaded custom cursor as a bitmap override cursor.
    dialog->SetCursorType(CursorTypes(1));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    // The override is removed so later tests start with none.
    dialog->SetCursorType(CursorTypes(0));

    dialog->SetIcon(bytes, png.size(), ImageTypes(4), false);
    EXPECT_FALSE(dialog->GetWndPtr()->windowIcon().isNull());
}

TEST_F(DialogTest, ToolTipsAreWrappedAndReplaced)
{
    auto dialog = make();
    auto go = dialog->GetElementByName(L"btn_go");
    auto impl = std::dynamic_pointer_cast<BaseImplQt>(go->GetBaseImpl());
    // Every tip text is wrapped in this div, so the spacing and line breaks in it are kept.
    const QString pre = "<div style = 'white-space:pre'>";

    // With width 0, no title and no area the text is not wrapped, and its line feed stays as it
    // is.
    dialog->SetToolTip(go, L"one\ntwo", L"", 0, nullptr, false);
    ASSERT_EQ(impl->ToolTipRegions().size(), 1u);
    EXPECT_EQ(impl->ToolTipRegions()[0].record->text, pre + "one\ntwo</div>");
    const Rect client = go->GetClientRect();
    // With no area given, the region runs from (0, 0) to the client rect's right and bottom;
    // QRect(QPoint, QPoint) counts both corners as inside.
    EXPECT_EQ(impl->ToolTipRegions()[0].record->area, QRect(QPoint(0, 0), QPoint(client.right, client.bottom)));
    // The tip also becomes the widget's accessible name, without the markup.
    EXPECT_EQ(go->GetPlatformHandle()->accessibleName(), "one\ntwo");

    // A one-letter title and a text too wide for it: the line ends after the space.
    QRect area(1, 2, 3, 4);
    QFont bold = QToolTip::font();
    bold.setWeight(75);
    // limit is the bold title's width plus 2, at least 3. "a b" is used when it is wider than the
    // title alone; e.g. if bold "T" is 7 pixels, limit is 9 and "a b" is used when wider than 7,
    // else the longer text.
    const int limit = qMax(1, QFontMetrics(bold).horizontalAdvance("T")) + 2;
    const QString text = QFontMetrics(QToolTip::font()).horizontalAdvance("a b") > limit - 2 ? "a b" : "a bbbbbbbbbb";
    // The break comes after the space, leaving "a " on the line under the bold title and "b" on
    // the next.
    dialog->SetToolTip(go, text.toStdWString(), L"T", 1, &area, false);
    // A new tip for the same control replaces the old region rather than adding one.
    ASSERT_EQ(impl->ToolTipRegions().size(), 1u);
    EXPECT_TRUE(impl->ToolTipRegions()[0].record->text.startsWith(pre + "<b>T</b><br>a <br>b"))
        << impl->ToolTipRegions()[0].record->text.toStdString();
    // A given area is used as it stands.
    EXPECT_EQ(impl->ToolTipRegions()[0].record->area, area);

    // Narrower than any letter: one letter a line, and a line feed starts a
    // line without leaving an empty one.
    dialog->SetToolTip(go, L"ab\nW", L"", 1, &area, false);
    // Width 1 and no title: each letter gets a line of its own, and the line feed before W starts
    // a new line without an empty one between.
    EXPECT_EQ(impl->ToolTipRegions()[0].record->text, pre + "a<br>b<br>W</div>");

    // The dialog's own tip lives with the dialog.
    dialog->SetToolTip(nullptr, L"mine", L"Title", 0, &area, false);
    // The dialog's own region is held by the dialog's implementation, with no control recorded.
    auto own = std::dynamic_pointer_cast<BaseImplQt>(dialog->GetBaseImpl());
    ASSERT_EQ(own->ToolTipRegions().size(), 1u);
    EXPECT_TRUE(own->ToolTipRegions()[0].control.expired());
    // The title is set in bold and followed by a break before the text.
    EXPECT_EQ(own->ToolTipRegions()[0].record->text, pre + "<b>Title</b><br>mine</div>");

    // A control's tip does not keep the control: it goes with its window.
    const std::weak_ptr<BaseGUIObject> watched = go;
    // Every strong reference the test holds to the button or to an implementation is dropped
    // before the window is deleted.
    impl.reset();
    own.reset();
    go.reset();
    delete dialog->GetWndPtr();
    dialog.reset();
    // The button is released, so the tip region's weak control pointer did not keep it.
    EXPECT_TRUE(watched.expired());
}

TEST_F(DialogTest, EmbeddingInPlaceOfAPlaceholder)
{
    auto host = make();
    auto page = make();
    // With no placeholder the page is made but neither initialised nor shown.
    page->CreateTabWindowEx(nullptr, false);
    EXPECT_EQ(page->initializeCalls, 0);
    EXPECT_FALSE(page->GetWndPtr()->isVisible());

    auto placeholder = host->GetElementByName(L"treeView");
    QPointer<QWidget> stand = placeholder->GetPlatformHandle();
    QWidget *hostWindow = host->GetWndPtr();
    // The placeholder's slot in the host's layout, which the page must take over.
    const int index = hostWindow->layout()->indexOf(stand);
    // Embedding in place of the tree: the page initialises once and becomes a plain child of the
    // host window at the same layout index.
    page->CreateTabWindowEx(placeholder.get(), false);
    EXPECT_EQ(page->initializeCalls, 1);
    EXPECT_EQ(page->GetWndPtr()->parentWidget(), hostWindow);
    EXPECT_FALSE(page->GetWndPtr()->isWindow());
    EXPECT_EQ(hostWindow->layout()->indexOf(page->GetWndPtr()), index);
    // The detached placeholder has no parent and is deleted later, as the flushed DeferredDelete
    // shows.
    EXPECT_EQ(stand->parentWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stand.isNull());
}

TEST_F(DialogTest, FocusAndTheScreenshotOfABuiltDialog)
{
    auto dialog = make();
    dialog->DoModeless(false);
    // The window is made active so the focus call below can land on the tree.
    QApplication::setActiveWindow(dialog->GetWndPtr());
    auto tree = dialog->GetElementByName(L"treeView");
    dialog->SetFocusToCtrl(tree.get());
    // The focused control is the same shared element the lookup returned.
    EXPECT_EQ(dialog->GetFocusedCtrlPtr(), tree);

    const QImage shot = dialog->GetWndPtr()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The image is in device pixels, so its size is the widget's size times the ratio.
    EXPECT_EQ(shot.size(), dialog->GetWndPtr()->size() * shot.devicePixelRatio());
    // Drawn controls, not one flat colour.
    QSet<QRgb> colours;
    // Every third pixel in each direction is sampled; more than three colours means controls were
    // drawn.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3);
}

// A form that is one scroll area, fitted to the screen each time it shows.
class ScreenFitTest : public DialogFormTest
{
protected:
    std::unique_ptr<CountingDialog> make(int contentWidth, int contentHeight)
    {
        // One resizable scroll area whose content is a label with the given minimum size, so the
        // content's size hint follows the arguments.
        const QByteArray body =
            "<item><widget class=\"QScrollArea\" name=\"scrollArea\"><property name=\"widgetResizable\"><bool>true</bool>"
            "</property><widget class=\"QWidget\" name=\"contents\"><layout class=\"QVBoxLayout\" name=\"inner\">"
            "<item><widget class=\"QLabel\" name=\"big\"><property name=\"minimumSize\"><size><width>" +
            QByteArray::number(contentWidth) + "</width><height>" + QByteArray::number(contentHeight) +
            "</height></size></property></widget></item></layout></widget></widget></item>";
        // Fraction 0.5: content too large to fit is held to half the available screen.
        return std::make_unique<CountingDialog>(form(dialogForm(body)), nullptr, 0, 0.5, L"");
    }
};

TEST_F(ScreenFitTest, SmallContentShowsWholeAndCentresOnce)
{
    auto dialog = make(120, 80);
    QWidget *window = dialog->GetWndPtr();
    auto *area = window->findChild<QScrollArea *>("scrollArea");
    dialog->DoModeless(false);
    // The expected fixed size adds the frame's extra width and the window layout's margins to the
    // content's size hint.
    const QSize content = area->widget()->sizeHint();
    const QMargins m = window->layout()->contentsMargins();
    const int extraW = window->frameGeometry().width() - window->width();
    const QSize expected(content.width() + extraW + m.left() + m.right(),
                         content.height() + extraW + m.top() + m.bottom());
    // Minimum and maximum both equal the fitted size, fixing the window at it.
    EXPECT_EQ(window->minimumSize(), expected);
    EXPECT_EQ(window->maximumSize(), expected);
    // Content that fits needs no scroll bars, so both are turned off.
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Showing centres the fitted window in the primary screen's available area.
    EXPECT_EQ(window->geometry().center(), QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, expected, avail).center());

    // After a move, refitting for the dialog itself keeps the position: the centring is not
    // repeated.
    window->move(3, 4);
    dialog->ResizeDialogAccordingScreen(dialog.get());
    EXPECT_EQ(window->pos(), QPoint(3, 4));
    // A control outside the scroll area does not refit.
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Refitting for a control other than the scroll area leaves the lifted maximum alone.
    dialog->ResizeDialogAccordingScreen(dialog->GetElementByName(L"big").get());
    EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(ScreenFitTest, LargeContentScrollsWithinTheScreenFraction)
{
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // Content twice the available screen in each direction cannot fit, so the scroll bars come on
    // as needed.
    auto dialog = make(avail.width() * 2, avail.height() * 2);
    QWidget *window = dialog->GetWndPtr();
    auto *area = window->findChild<QScrollArea *>("scrollArea");
    dialog->DoModeless(false);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // The window fits within half the available width plus one scroll bar; e.g. 1920 pixels
    // available allow at most 960 plus the bar's width.
    EXPECT_LE(window->width(), avail.width() * 0.5 + area->verticalScrollBar()->sizeHint().width());
    EXPECT_LE(window->height(), avail.height() * 0.5 + area->horizontalScrollBar()->sizeHint().height());
    // The window is still fixed at one size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// Controls inside a container, set up by the form as Designer writes it.
class FormControlsTest : public DialogFormTest
{
protected:
    std::unique_ptr<CountingDialog> make()
    {
        // A group box holding a tree, a spin box with maximum 500 and value 42 and an editable
        // combo; then a spin box with no properties, and a list of two items, the second with a
        // tooltip and a check mark, with row 1 current.
        const QByteArray body = R"(
<item><widget class="QGroupBox" name="group"><layout class="QVBoxLayout" name="groupLayout">
 <item><widget class="QTreeView" name="tree"/></item>
 <item><widget class="QSpinBox" name="spin"><property name="maximum"><number>500</number></property>
  <property name="value"><number>42</number></property></widget></item>
 <item><widget class="QComboBox" name="combo"><property name="editable"><bool>true</bool></property></widget></item>
</layout></widget></item>
<item><widget class="QSpinBox" name="plainSpin"/></item>
<item><widget class="QListWidget" name="list"><property name="currentRow"><number>1</number></property>
 <item><property name="text"><string>One</string></property></item>
 <item><property name="text"><string>Two</string></property><property name="toolTip"><string>Second</string></property>
  <property name="checkState"><enum>Checked</enum></property></item>
</widget></item>
)";
        return std::make_unique<CountingDialog>(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    }

    // The form's properties the widget's class lacks: QUiLoader sets them as
    // dynamic properties, which nothing reads (Qt's own start with "_q_").
    static QByteArrayList lostProperties(const QObject *widget)
    {
        QByteArrayList lost;
        // dynamicPropertyNames lists only properties set on the object that its class does not
        // declare.
        for (const QByteArray &name : widget->dynamicPropertyNames()) {
            if (!name.startsWith("_q_"))
                lost << name;
        }
        return lost;
    }
};

TEST_F(FormControlsTest, TheFormsValuesReachTheControlsWidgets)
{
    auto dialog = make();
    // The spin edit keeps its own 64-bit value: the form's QSpinBox properties
    // are properties of its own.
    auto *spin = qobject_cast<QAbstractSpinBox *>(dialog->GetElementByName(L"spin")->GetPlatformHandle());
    // The spin control's widget is a QAbstractSpinBox, whose maximum and value are read through
    // the property system as 64-bit numbers.
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->property("maximum").toLongLong(), 500);
    EXPECT_EQ(spin->property("value").toLongLong(), 42);
    // No dynamic properties are left over, so maximum and value were taken by declared properties
    // rather than lost.
    EXPECT_EQ(lostProperties(spin), QByteArrayList());
    auto *plain = qobject_cast<QAbstractSpinBox *>(dialog->GetElementByName(L"plainSpin")->GetPlatformHandle());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->property("maximum").toLongLong(), 100) << "the control's own default, where the form says nothing";

    // The form's QListWidget becomes a QTableWidget with one column, one row per list item.
    auto *list = qobject_cast<QTableWidget *>(dialog->GetElementByName(L"list")->GetPlatformHandle());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->columnCount(), 1);
    EXPECT_EQ(list->item(0, 0)->text(), "One");
    EXPECT_EQ(list->item(1, 0)->text(), "Two");
    EXPECT_EQ(list->item(1, 0)->toolTip(), "Second");
    // Each item's text, tooltip and check state carry over, and so does the current row.
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(lostProperties(list), QByteArrayList());
}

// A press inside a control (an item view's viewport, the line edit of a spin
// box or of a combo box) reaches that control's procedure, inside a container
// too, and not the container's.
TEST_F(FormControlsTest, EventsInsideAControlReachIt)
{
    auto dialog = make();
    std::vector<std::wstring> pressed;
    for (const wchar_t *name : {L"group", L"tree", L"spin", L"combo"}) {
        // Each procedure records presses only, under its control's name, and returns false.
        dialog->GetElementByName(name)->SetEventProcedure([&pressed](BaseGUIObject *target, Event *event) {
            if (event->GetType() == Event::MouseButtonPress)
                pressed.push_back(target->GetName());
            return false;
        });
    }
    dialog->DoModeless(false);
    QWidget *window = dialog->GetWndPtr();
    auto *tree = window->findChild<QTreeView *>("tree");
    auto *spin = window->findChild<QAbstractSpinBox *>("spin");
    auto *combo = window->findChild<QComboBox *>("combo");
    // Inner widgets the form never names, each paired with the control that should hear the press,
    // and the group box itself.
    const std::pair<QWidget *, const wchar_t *> cases[] = {
        {tree->viewport(), L"tree"},
        {spin->findChild<QLineEdit *>(), L"spin"},
        {combo->lineEdit(), L"combo"},
        {window->findChild<QWidget *>("group"), L"group"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.second).toStdString());
        ASSERT_NE(c.first, nullptr);
        // Cleared for each case so that each press is judged alone.
        pressed.clear();
        QTest::mousePress(c.first, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(c.first, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        // Exactly one entry: the press reaches the control itself and not also the group box
        // holding it.
        EXPECT_EQ(pressed, std::vector<std::wstring>{c.second});
    }
}

// Callers reach the window's overrides through the meta-object as well.
TEST(DialogQtTest, TheWindowsSlotsAreItsOverrides)
{
    const QMetaObject &meta = DialogQt::staticMetaObject;
    EXPECT_STREQ(meta.className(), "AUILib::DialogQt");
    QStringList own;
    // methodOffset skips the methods DialogQt inherits, so only those it declares itself are
    // listed, in declaration order.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        own << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(own, QStringList({"done(int)", "accept()", "reject()", "keyPressEvent(QKeyEvent*)",
                                "resizeEvent(QResizeEvent*)", "showEvent(QShowEvent*)"}));
    // Dialog::impl has a meta-object of its own, so it is a QObject as well.
    EXPECT_STREQ(Dialog::impl::staticMetaObject.className(), "AUILib::Dialog::impl");
}
