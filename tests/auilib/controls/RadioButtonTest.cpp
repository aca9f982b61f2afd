/*
 * Tests for RadioButton, driven through the Qt widget each control wraps. Group builds three
 * buttons on one parent and hooks each to a Journal, which records OnClicked and OnCheck in the
 * order they fire as "name:event". Tests click or key the widgets through QTest and compare the
 * journal and the checked states. ico() writes icon files from PNG images for the picture tests.
 * Other tests cover the shared group record, a control whose widget has been deleted, and buttons
 * that come from a dialog form.
 */
#include "RadioButton.h"

#include "AUILibConfig.h"
#include "AgnosticUIException.h"
#include "DialogForms.h"
#include "RadioButtonQt.h"
#include "PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {


QRadioButton *buttonOf(RadioButton &control)
{
    // qobject_cast yields null when the handle is not a QRadioButton, so a test that dereferences
    // the result assumes the control was created.
    return qobject_cast<QRadioButton *>(control.GetPlatformHandle());
}

// The events of several buttons in the order they fire, as "name:event".
struct Journal
{
    void watch(RadioButton &control, const std::string &name)
    {
        // The callbacks keep a pointer to this journal, so it must outlive any event the watched
        // control can still fire.
        control.OnClicked.Subscribe([this, name] { seen.push_back(name + ":clicked"); });
        control.OnCheck.Subscribe([this, name] { seen.push_back(name + ":check"); });
    }
    // Empties the journal as it returns it, so each expectation sees only the events since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(seen, {}); }
    std::vector<std::string> seen;
};

// Three buttons of one group, placed and shown.
struct Group
{
    Group()
    {
        // Buttons sit 30 pixels apart and are 24 high (tops at 0, 30 and 60), so they never
        // overlap and a click lands on one button only. They are named "a", "b" and "c" in the
        // journal.
        for (int i = 0; i < 3; ++i) {
            buttons[i].Create(&parent);
            buttonOf(buttons[i])->setGeometry(0, 30 * i, 120, 24);
            buttons[i].SetText(L"Choice " + std::to_wstring(i));
            journal.watch(buttons[i], std::string(1, char('a' + i)));
        }
        parent.resize(200, 100);
        parent.show();
    }
    // (6, 12) lies inside each button's 120x24 rectangle, halfway down, near its left end.
    void click(int i) { QTest::mouseClick(buttonOf(buttons[i]), Qt::LeftButton, {}, QPoint(6, 12)); }
    std::vector<bool> checked()
    {
        // Checked states in button order, so a comparison shows at once which button holds the
        // check.
        return {buttons[0].Checked(), buttons[1].Checked(), buttons[2].Checked()};
    }

    QWidget parent;
    RadioButton buttons[3];
    Journal journal;
};

// An icon file of PNG images of the given sizes, in that order.
QByteArray ico(const std::vector<int> &sizes)
{
    // ICO fields are little-endian: put16 writes the low byte first, and put32 writes the low 16
    // bits first.
    auto put16 = [](QByteArray &out, int v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&](QByteArray &out, int v) {
        put16(out, v & 0xffff);
        put16(out, (v >> 16) & 0xffff);
    };
    QByteArray head, images;
    // The 6-byte ICO header: reserved 0, type 1 (icon), then the image count.
    put16(head, 0);
    put16(head, 1);
    put16(head, int(sizes.size()));
    for (int size : sizes) {
        const QByteArray image = SquarePng(QColor::fromRgba(qRgb(0, 128, 255)), size);
        // A 16-byte directory entry: width, height, colour count and reserved, then 1 plane, 32
        // bits per pixel, data size and data offset.
        head.append(char(size)).append(char(size)).append(char(0)).append(char(0));
        put16(head, 1);
        put16(head, 32);
        put32(head, image.size());
        // The offset counts the header, every directory entry and the images before this one. For
        // {16, 32, 48} the first image starts at 6 + 16 * 3 = 54, and the second at 54 plus the
        // first PNG's size.
        put32(head, 6 + 16 * int(sizes.size()) + images.size());
        images.append(image);
    }
    return head + images;
}

} // namespace

TEST(RadioButtonTest, ClicksFireOnCheckOnlyWhenTheUserTurnedTheButtonOn)
{
    Group g;
    EXPECT_EQ(g.buttons[0].GetControlKind(), ControlKindRadioButton);
    EXPECT_EQ(g.buttons[0].GetParentWindow(), &g.parent);
    EXPECT_STREQ(buttonOf(g.buttons[0])->metaObject()->className(), "AUILib::RadioButtonQt");
    EXPECT_GT(g.buttons[0].IdealSize().width, 0);
    EXPECT_EQ(g.buttons[0].GetSkinManager(), GetGlobalSkinManager());

    // The first click turns button 0 on, so OnCheck follows OnClicked. The second click finds it
    // already on, so only OnClicked fires.
    g.click(0);
    EXPECT_EQ(g.journal.take(), (std::vector<std::string>{"a:clicked", "a:check"}));
    g.click(0);
    EXPECT_EQ(g.journal.take(), (std::vector<std::string>{"a:clicked"}));
    g.click(1);
    EXPECT_EQ(g.journal.take(), (std::vector<std::string>{"b:clicked", "b:check"}));
    EXPECT_EQ(g.checked(), (std::vector<bool>{false, true, false}));

    // Checked from code: nothing fires, and the next click turns nothing on.
    g.buttons[2].SetCheck(true);
    // SetCheck(true) on button 2 also clears button 1, as a user's check would, but it is not the
    // user's doing.
    EXPECT_EQ(g.checked(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(g.journal.take().empty());
    // Button 2 is already on, so clicking it changes nothing and OnCheck stays silent.
    g.click(2);
    EXPECT_EQ(g.journal.take(), (std::vector<std::string>{"c:clicked"}));

    // The keyboard clicks as the mouse does.
    buttonOf(g.buttons[0])->setFocus();
    QTest::keyClick(buttonOf(g.buttons[0]), Qt::Key_Space);
    EXPECT_EQ(g.journal.take(), (std::vector<std::string>{"a:clicked", "a:check"}));
}

TEST(RadioButtonTest, UncheckingFromCodeCanLeaveTheGroupEmpty)
{
    Group g;
    // Button 0 is already off, so SetCheck(false) on it leaves button 1 on.
    g.buttons[1].SetCheck(true);
    g.buttons[0].SetCheck(false);
    EXPECT_EQ(g.checked(), (std::vector<bool>{false, true, false}));
    g.buttons[1].SetCheck(false);
    // The code can uncheck the last checked button of the group even though autoExclusive stays
    // on.
    EXPECT_EQ(g.checked(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(buttonOf(g.buttons[1])->autoExclusive());
    EXPECT_TRUE(g.journal.take().empty());

    // The group stays exclusive.
    g.click(0);
    // Clicking 0 then 1 leaves only 1 on, so exclusivity still holds after the group was emptied.
    g.click(1);
    EXPECT_EQ(g.checked(), (std::vector<bool>{false, true, false}));
}

// (path, scale, icon size, expected icon size); a file name whose complete
// suffix is more than "ico" is read as a plain picture (the file's first image).
TEST(RadioButtonTest, PicturesReplaceTheText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray icon = ico({16, 32, 48});
    // "pic.Ico" has the same icon bytes as "pic.ico" and gives the same result, so the suffix is
    // matched regardless of case. In "pic.small.ico" the complete suffix is "small.ico", so that
    // file is read as a plain picture.
    for (const char *name : {"pic.ico", "pic.Ico", "pic.small.ico"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(icon);
    }
    QFile picture(dir.filePath("pic.png"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(SquarePng(QColor::fromRgba(qRgb(255, 0, 0)), 40));
    picture.close();

    QWidget parent;
    RadioButton control;
    control.Create(&parent);
    QRadioButton *button = buttonOf(control);
    // Sets the 100x20 button that the scaling cases measure against.
    button->setGeometry(0, 0, 100, 20);

    struct Case
    {
        const char *name;
        ScalePicture scale;
        int iconSize;
        QSize expected;
    };
    // ToHeight fits the 40x40 picture to the 20-pixel height, giving 20x20. ToSize stretches it to
    // the whole 100x20 button. Asking for 40 from the icon yields its 32 image. The plain read of
    // "pic.small.ico" gets its first image, 16x16.
    const std::vector<Case> cases = {
        {"pic.png", ScalePictureKeepSize, 0, {40, 40}},
        {"pic.png", ScalePictureToHeight, 0, {20, 20}},
        {"pic.png", ScalePictureToSize, 0, {100, 20}},
        {"pic.ico", ScalePictureKeepSize, 32, {32, 32}},
        {"pic.Ico", ScalePictureKeepSize, 40, {32, 32}},
        {"pic.small.ico", ScalePictureKeepSize, 32, {16, 16}},
        {"missing.png", ScalePictureKeepSize, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control.SetText(L"Text");
        control.LoadPicture(dir.filePath(c.name).toStdWString(), c.scale, c.iconSize);
        // The text is cleared on every load, even when the file is missing and no icon results.
        EXPECT_EQ(control.GetText(), L"");
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(button->icon().isNull());
            continue;
        }
        ASSERT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->iconSize(), c.expected);
        EXPECT_EQ(button->icon().availableSizes(), QList<QSize>{c.expected});
    }

    // From bytes.
    const QByteArray pngBytes = SquarePng(QColor::fromRgba(qRgb(0, 255, 0)), 12);
    control.SetText(L"Text");
    control.LoadPicture(PictureData(pngBytes), pngBytes.size(), ImageTypePNG, ScalePictureKeepSize, 0);
    EXPECT_EQ(control.GetText(), L"");
    EXPECT_EQ(button->iconSize(), QSize(12, 12));
    // Given as ICO bytes with size 48, the third image of the icon is chosen.
    control.LoadPicture(PictureData(icon), icon.size(), ImageTypeICO, ScalePictureKeepSize, 48);
    EXPECT_EQ(button->iconSize(), QSize(48, 48));
    control.SetText(L"Text");
    const QByteArray junk("no picture at all");
    // Bytes that decode to no picture still clear the text and leave no icon.
    control.LoadPicture(PictureData(junk), junk.size(), ImageTypePNG, ScalePictureKeepSize, 0);
    EXPECT_EQ(control.GetText(), L"");
    EXPECT_TRUE(button->icon().isNull());
}

TEST(RadioButtonTest, TheGroupRecordIsSharedNotCopied)
{
    RadioButton first, second;
    EXPECT_EQ(first.GetGroupInfo(), nullptr);
    auto group = std::make_shared<GroupInfo>();
    first.SetGroupInfo(group);
    second.SetGroupInfo(group);
    EXPECT_EQ(first.GetGroupInfo().get(), group.get());
    EXPECT_EQ(second.GetGroupInfo().get(), group.get());
    first.SetGroupInfo(nullptr);
    EXPECT_EQ(first.GetGroupInfo(), nullptr);
    // The count is 2, held by the local group and by second, because first dropped its reference.
    EXPECT_EQ(group.use_count(), 2);

    // The text has an embedded null and is 3 characters long; GetText must return all 3.
    first.SetText(std::wstring(L"x\0y", 3));
    EXPECT_EQ(first.GetText(), std::wstring(L"x\0y", 3));
}

TEST(RadioButtonTest, AGoneWidgetGivesNeutralAnswers)
{
    RadioButton control;
    // Deletes the widget behind the control's back. The getters then answer false and empty, and
    // the setters and loaders do not throw. Create and IdealSize do throw.
    delete control.GetPlatformHandle();
    EXPECT_FALSE(control.Checked());
    EXPECT_EQ(control.GetText(), L"");
    const QByteArray bytes = SquarePng(QColor::fromRgba(qRgb(0, 0, 0)), 4);
    EXPECT_NO_THROW({
        control.SetCheck(true);
        control.SetCheck(false);
        control.SetText(L"x");
        control.LoadPicture(L"/nowhere.png", ScalePictureKeepSize, 16);
        control.LoadPicture(PictureData(bytes), bytes.size(), ImageTypePNG, ScalePictureKeepSize, 16);
    });
    EXPECT_THROW(control.Create(nullptr), AgnosticUIException);
    EXPECT_THROW(control.IdealSize(), AgnosticUIException);
}

class RadioButtonFormTest : public DialogFormTest
{
};

// The form's checked button was not turned on by the user: clicking it fires
// no OnCheck.
TEST_F(RadioButtonFormTest, AFormsButtonsAreControlsAndTheFormsCheckIsNotTheUsers)
{
    // "small" starts checked from the form itself and "large" does not.
    const QByteArray body = R"(
<item><widget class="QRadioButton" name="small"><property name="text"><string>Small</string></property>
 <property name="checked"><bool>true</bool></property></widget></item>
<item><widget class="QRadioButton" name="large"><property name="text"><string>Large</string></property></widget></item>
)";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    auto *small = dialog.GetControlPtr<RadioButton *>(L"small");
    auto *large = dialog.GetControlPtr<RadioButton *>(L"large");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_STREQ(small->GetPlatformHandle()->metaObject()->className(), "AUILib::RadioButtonQt");
    EXPECT_EQ(small->GetText(), L"Small");
    EXPECT_TRUE(small->Checked());
    EXPECT_FALSE(large->Checked());

    Journal journal;
    journal.watch(*small, "small");
    journal.watch(*large, "large");
    dialog.DoModeless(false);
    // Clicking the form-checked "small" fires only OnClicked. Clicking "large" turns it on and
    // clears "small", so the two form buttons share one exclusive group.
    buttonOf(*small)->click();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"small:clicked"}));
    buttonOf(*large)->click();
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"large:clicked", "large:check"}));
    EXPECT_FALSE(small->Checked());
}
