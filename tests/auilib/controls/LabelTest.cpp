/*
 * Tests for the Qt-backed Label: how its text, one-link text, alignment, line spacing, ellipsis,
 * colours, font, pictures and animations show up in the underlying LabelQt widget, and what
 * GetText and the other getters report back. Most tests build a Placed fixture, call Label
 * methods, and read the QLabel's own state, such as its text markup, alignment flags, palette,
 * pixmap or movie. Link activation is driven with real mouse clicks and shortcut events on a shown
 * window, so those tests wait for the window to be exposed first. The last test deletes the widget
 * and expects every widget-bound call to throw AgnosticUIException.
 */
#include "Label.h"

#include "AUILibConfig.h"
#include "AgnosticUIException.h"
#include "DialogForms.h"
#include "HangGuard.h"
#include "LabelImpl.h"
#include "LabelQt.h"
#include "PictureBytes.h"
#include "SizeBound.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QMovie>
#include <QPoint>
#include <QPointer>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace AUILib;

namespace {

// Views the QByteArray's bytes as the unsigned char pointer the memory overloads of LoadPicture
// take; the pointer is only valid while the array lives and is unchanged.
const unsigned char *data(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// A label placed in a window, 200 by 30 pixels.
struct Placed
{
    // Create must run before widget() can be used, since the geometry is set on the handle Create
    // made; tests pass a width to force or avoid the ellipsis, and the 30-pixel height is what
    // ScalePictureToHeight and DrawTxt are checked against.
    explicit Placed(int width = 200)
    {
        label.Create(&window);
        widget()->setGeometry(0, 0, width, 30);
    }
    // The static_cast relies on the handle being a LabelQt; the first test checks that class name
    // through the meta-object.
    LabelQt *widget() const { return static_cast<LabelQt *>(label.GetPlatformHandle()); }
    QString text() const { return widget()->text(); }
    // Gives tests the implementation object, used to check that no programmatic update is left in
    // progress after a cut.
    std::shared_ptr<Label::impl> impl() const { return std::static_pointer_cast<Label::impl>(label.GetBaseImpl()); }

    // Declared before label so the window exists when the constructor passes it to Create; members
    // are destroyed in reverse order, so the label goes before its parent window.
    QWidget window;
    Label label;
};

} // namespace

// Create parents the widget to the given window and registers the global skin manager; the handle
// and GetWndPtr are the same QLabel.
TEST(LabelTest, SetTextShowsTheTextUpToItsFirstNul)
{
    QWidget parent;
    Label label;
    EXPECT_EQ(label.GetControlKind(), ControlKindLabel);
    EXPECT_TRUE(label.Create(&parent));
    EXPECT_EQ(label.GetParentWindow(), &parent);
    auto *widget = qobject_cast<QLabel *>(label.GetPlatformHandle());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(label.GetWndPtr(), widget);
    EXPECT_STREQ(widget->metaObject()->className(), "AUILib::LabelQt");
    EXPECT_EQ(label.GetSkinManager(), GetGlobalSkinManager());

    label.SetText(L"Gr\u00fc\u00dfe \u4e2d", false);
    EXPECT_EQ(widget->text(), QString::fromWCharArray(L"Gr\u00fc\u00dfe \u4e2d"));
    EXPECT_EQ(label.GetText(), L"Gr\u00fc\u00dfe \u4e2d");
    // IdealSize takes its width from the widget's size hint, so it grows with the text just set.
    EXPECT_EQ(label.IdealSize().width, widget->sizeHint().width());
    // A 12-character wstring with a NUL at index 6: only "before" reaches the widget.
    label.SetText(std::wstring(L"before\0after", 12), true);
    EXPECT_EQ(widget->text(), "before");
    label.SetText(L"", false);
    EXPECT_EQ(widget->text(), "");
}

// Line spacing lays the text out as one paragraph that follows the alignment;
// rich text turns each CR and LF into a break.
TEST(LabelTest, LineSpacingMarkup)
{
    // Each case sets the widget's text format first, then the text, spacing and alignment, so the
    // markup must be rebuilt on each later call.
    const struct
    {
        const char *name;
        int spacing;
        Qt::TextFormat format;
        TextAlign align;
        QString shown;
    } cases[] = {
        {"rich, left", 120, Qt::RichText, TextAlignLeft,
         "<p style=\"white-space: pre-wrap; text-align: left; line-height:120%\">a<br><br>b</p>"},
        {"rich, centre", 90, Qt::RichText, TextAlignCenter,
         "<p style=\"white-space: pre-wrap; text-align: center; line-height:90%\">a<br><br>b</p>"},
        {"rich, right", 0, Qt::RichText, TextAlignRight,
         "<p style=\"white-space: pre-wrap; text-align: right; line-height:0%\">a<br><br>b</p>"},
        {"plain keeps breaks", 100, Qt::PlainText, TextAlignLeft,
         "<p style=\"white-space: pre-wrap; text-align: left; line-height:100%\">a\r\nb</p>"},
        {"no spacing", -1, Qt::RichText, TextAlignRight, "a\r\nb"},
    };
    // A fresh Placed per case keeps format and spacing from leaking between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Placed p;
        p.widget()->setTextFormat(c.format);
        p.label.SetText(L"a\r\nb", false);
        p.label.SetLineSpacing(c.spacing);
        p.label.SetTextAlign(c.align);
        EXPECT_EQ(p.text(), c.shown);
        // GetText returns the stored text, not the generated paragraph markup.
        EXPECT_EQ(p.label.GetText(), L"a\r\nb") << "the text as given, not the markup";
        EXPECT_EQ(p.label.GetTextAlign(), c.align);
    }
}

// A spacing above single is shown as asked unless Qt could not lay the text
// out with it (its layout never ends past 2^25 pixels): then no line is taller
// than the size bound, and the text, were each character a line, stays well
// inside Qt's range. A spacing below single is never touched.
TEST(LabelTest, AHugeLineSpacingIsShownWithinWhatQtLaysOut)
{
    // 70,000 characters, enough that a large spacing multiplied over every character as its own
    // line passes Qt's layout range.
    const std::wstring longText(70000, L'W');
    const struct
    {
        const char *name;
        int spacing;
        std::wstring text;
        bool asked; // shown as asked
    } cases[] = {
        {"300% on two lines", 300, L"a\nb", true},
        {"50% on 70,000 characters", 50, longText, true},
        {"16,777,215% on two lines", 16777215, L"a\nb", false},
        {"16,777,215% on 70,000 characters", 16777215, longText, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Placed p;
        p.label.SetLineSpacing(c.spacing);
        p.label.SetText(c.text, false);
        // Reads back the percentage written into the paragraph's style; every case has a spacing
        // of at least 0, so a paragraph is expected.
        const QRegularExpressionMatch spacing = QRegularExpression("line-height:(\\d+)%").match(p.text());
        ASSERT_TRUE(spacing.hasMatch());
        const double shown = spacing.captured(1).toDouble();
        // Pixel height of one line at 100%, used to turn the shown percentage into pixels.
        const double line = QFontMetrics(p.widget()->font()).lineSpacing();
        if (c.asked) {
            EXPECT_EQ(shown, c.spacing);
        } else {
            EXPECT_GE(shown, 100);
            // The line height in pixels is shown × line / 100; for example 300% of a 16-pixel line
            // is 48 pixels, and a clamped spacing must stay at or under SizeBound's largest
            // height.
            EXPECT_LE(shown * line / 100, SizeBound::Largest().height());
            // Counts text.size() + 1 lines and keeps their total under 2^24, half of 2^25; for
            // 70,000 characters that is 70,001 lines, so each may be at most 16,777,216 / 70,001 ≈
            // 239 pixels tall.
            EXPECT_LE(shown * line / 100 * (c.text.size() + 1), 1 << 24);
        }
        EXPECT_EQ(p.label.GetText(), c.text);
    }
}

TEST(LabelTest, AlignmentFlags)
{
    Placed p;
    const struct
    {
        TextAlign given;
        Qt::Alignment set;
        TextAlign read;
    } cases[] = {{TextAlignLeft, Qt::AlignLeft, TextAlignLeft},
                 {TextAlignCenter, Qt::AlignHCenter, TextAlignCenter},
                 {TextAlignRight, Qt::AlignRight, TextAlignRight},
                 {static_cast<TextAlign>(7), Qt::AlignRight, TextAlignRight}};
    for (const auto &c : cases) {
        // AlignBottom is set before each call so the check can see SetTextAlign leave only the
        // horizontal flag.
        p.widget()->setAlignment(Qt::AlignBottom);
        p.label.SetTextAlign(c.given);
        EXPECT_EQ(p.widget()->alignment(), c.set) << "the vertical flags are not kept";
        EXPECT_EQ(p.label.GetTextAlign(), c.read);
    }

    // Neither vertical flag clears the other.
    p.label.SetVCenter(true);
    p.label.SetVCenter(false);
    EXPECT_TRUE(p.widget()->alignment() & Qt::AlignVCenter);
    EXPECT_TRUE(p.widget()->alignment() & Qt::AlignTop);
    // GetVCenter still answers true after SetVCenter(false), because AlignVCenter stays set.
    EXPECT_TRUE(p.label.GetVCenter());
}

TEST(LabelTest, AOneLinkText)
{
    Placed p;
    EXPECT_FALSE(p.label.HasHyperlink());
    // The four parts are the text before the link, the link text, the text after, and the URL; the
    // anchor gets the default link colour and is followed by a space.
    p.label.SetText(L"Read ", L"the notes", L"first.", L"https://example.org/notes");
    EXPECT_EQ(p.text(), "Read <a style='color: #2189f7' href='https://example.org/notes'>the notes</a> first.");
    EXPECT_TRUE(p.label.HasHyperlink());
    EXPECT_EQ(p.widget()->textFormat(), Qt::RichText);
    EXPECT_EQ(p.widget()->textInteractionFlags(),
              Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    EXPECT_TRUE(p.widget()->openExternalLinks());
    // The label is set as its own buddy, which the mnemonic test below depends on.
    EXPECT_EQ(p.widget()->buddy(), p.widget());

    // Without a URL: "#", and link opening stays as it was.
    Placed q;
    q.label.SetText(L"", L"Go", L"", L"");
    EXPECT_EQ(q.text(), "<a style='color: #2189f7' href='#'>Go</a> ");
    // An empty URL becomes "#", stored in the widget's linkUrl field.
    EXPECT_EQ(q.widget()->linkUrl, "#");
    EXPECT_FALSE(q.widget()->openExternalLinks());

    // A link's text and URL cannot break out of the anchor.
    Placed r;
    // Quotes, ampersands and angle brackets are turned into entities in both the href and the
    // anchor text, so neither can close the attribute or the tag.
    r.label.SetText(L"", L"a<b>&'c", L"", L"http://x/?q='1'&r=<2>");
    EXPECT_EQ(r.text(), "<a style='color: #2189f7' href='http://x/?q=&#39;1&#39;&amp;r=&lt;2&gt;'>a&lt;b&gt;&amp;&#39;c</a> ");
}

TEST(LabelTest, HyperlinkColours)
{
    // Without a link the colours are only kept, for the link made later.
    Placed p;
    p.label.SetText(L"No link here", false);
    // Only the first of the three colours shows in any expected text; its low three bytes become
    // the hex colour, here #010203.
    p.label.SetHyperlinkColors(0xFF010203, 0xFF040506, 0xFF070809);
    EXPECT_EQ(p.text(), "No link here");
    p.label.SetText(L"", L"Go", L"", L"");
    EXPECT_EQ(p.text(), "<a style='color: #010203' href='#'>Go</a> ");

    // With one, the link is rebuilt in the new colour.
    p.widget()->setTextFormat(Qt::RichText);
    p.label.SetText(L"a\n", L"Go", L"\nb", L"http://x");
    p.label.SetHyperlinkColors(0xFFA0B0C0, 0, 0);
    EXPECT_EQ(p.text(), "a<br><a href='http://x' style='color:#a0b0c0'>Go</a><br>b");
}

TEST(LabelTest, ActivatingTheLink)
{
    Placed p;
    p.window.show();
    // Mouse clicks need a mapped, exposed window; the wait is bounded by the hang-guard timeout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.window, kHangGuardMs));
    int activations = 0;
    p.label.OnLinkActivated.Subscribe([&] { ++activations; });
    p.label.SetText(L"", L"Go there", L"", L"");
    // Taking over the click turns off Qt's own opening of links, so activation goes to
    // subscribers.
    p.label.SetbDefaultClickProcess(true);
    EXPECT_FALSE(p.widget()->openExternalLinks());

    // A click on the link.
    const QPoint onLink(QFontMetrics(p.widget()->font()).horizontalAdvance("Go") / 2 + 1, 0);
    QTest::mouseClick(p.widget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(onLink.x(), p.widget()->contentsRect().center().y()));
    EXPECT_EQ(activations, 1);

    // The label's mnemonic.
    QShortcutEvent shortcut(QKeySequence("Alt+G"), 0);
    // A shortcut event for Alt+G sent straight to the widget counts as a second activation through
    // the same event.
    QCoreApplication::sendEvent(p.widget(), &shortcut);
    EXPECT_EQ(activations, 2);

    // A label that opens links itself fires nothing.
    p.label.SetbDefaultClickProcess(false);
    // Handing clicks back to Qt turns link opening on again.
    EXPECT_TRUE(p.widget()->openExternalLinks());
}

// A handler of the link may delete the window holding the label, whether a
// click or the label's mnemonic activated it: Qt is done with the label by
// then. Heard inside Qt's handling, it left Qt going on with the freed label.
TEST(LabelTest, AHandlerOfTheLinkMayDeleteTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<void(LabelQt *)> activate;
    };
    const Case cases[] = {
        {"a click",
         [](LabelQt *widget) {
             const QPoint onLink(QFontMetrics(widget->font()).horizontalAdvance("Go") / 2 + 1,
                                 widget->contentsRect().center().y());
             QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onLink);
         }},
        {"the mnemonic",
         [](LabelQt *widget) {
             QShortcutEvent shortcut(QKeySequence("Alt+G"), 0);
             QCoreApplication::sendEvent(widget, &shortcut);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window is on the heap so the handler can delete it; the QPointer turns null when
        // that happens, which the end of each case checks.
        QPointer<QWidget> window = new QWidget;
        // The Label outlives the deleted window and its widget, so its destruction at the end of
        // each case runs with the widget already gone.
        Label label;
        label.Create(window);
        label.SetText(L"", L"Go there", L"", L"");
        label.SetbDefaultClickProcess(true);
        auto *widget = static_cast<LabelQt *>(label.GetPlatformHandle());
        widget->setGeometry(0, 0, 200, 30);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
        int activations = 0;
        label.OnLinkActivated.Subscribe([&] {
            ++activations;
            // Deletes the window, and with it the label's widget, from inside the activation
            // callback.
            delete window.data();
        });
        c.activate(widget);
        EXPECT_EQ(activations, 1);
        // The window is really gone and the activation still fired exactly once.
        EXPECT_TRUE(window.isNull());
    }
}

// The ellipsis cuts a text wider than the label; a link cut by it keeps what
// is left of it, still an anchor, up to the "…".
TEST(LabelTest, Ellipsis)
{
    // At 400 pixels the text fits, so the ellipsis setting leaves the usual link markup as it is.
    Placed fits(400);
    fits.label.TruncateTextToEllipses(true);
    fits.label.SetText(L"See ", L"this", L"", L"http://x");
    EXPECT_EQ(fits.text(), "See <a style='color: #2189f7' href='http://x'>this</a> ");

    Placed cut(120);
    cut.label.TruncateTextToEllipses(true);
    const QString link = QStringLiteral("a link text far too long for the label");
    cut.label.SetText(L"Go ", link.toStdWString(), L" now", L"http://x");
    const QString shown = cut.text();
    // 0x2026 is the "…" character that ends a cut text.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    const QRegularExpressionMatch anchor =
        QRegularExpression("^Go <a style='color: #2189f7' href='http://x'>([^<]+)</a>\u2026$").match(shown);
    ASSERT_TRUE(anchor.hasMatch()) << shown.toStdString();
    // What remains inside the anchor is a strict prefix of the link text, so the anchor is cut,
    // not dropped.
    EXPECT_TRUE(link.startsWith(anchor.captured(1)));
    EXPECT_LT(anchor.captured(1).size(), link.size());
    // No programmatic update is left in progress after the cut text was written to the widget.
    EXPECT_FALSE(cut.impl()->IsProgrammaticUpdate());
    // GetText returns the whole markup with the uncut link; the two spaces are the anchor's
    // trailing space plus the space that starts " now".
    EXPECT_EQ(cut.label.GetText(),
              (QStringLiteral("Go <a style='color: #2189f7' href='http://x'>") + link + "</a>  now").toStdWString());

    // Cut right where the link begins: nothing of it is left, and it does not
    // come back whole before the "…".
    Placed atLink;
    const QFontMetrics metrics(atLink.widget()->font());
    // Searches for the smallest width at which Qt's own elision leaves just "Lead …", stopping at
    // 400 so a font that never gives that result fails the assertion instead of looping.
    int width = 1;
    while (width < 400 && metrics.elidedText("Lead link text ", Qt::ElideRight, width) != QStringLiteral("Lead \u2026"))
        ++width;
    ASSERT_LT(width, 400);
    atLink.widget()->resize(width, 30);
    atLink.label.TruncateTextToEllipses(true);
    atLink.label.SetText(L"Lead ", L"link text", L"", L"http://x");
    // The link is cut away entirely: neither an empty anchor nor the whole link text comes back.
    EXPECT_EQ(atLink.text(), QStringLiteral("Lead \u2026"));

    // Recolouring rewrites the cut text in place.
    cut.label.SetHyperlinkColors(0xFF00FF00, 0, 0);
    // The cut text is recoloured in place, with the old default colour gone.
    EXPECT_TRUE(cut.text().contains("color: #00ff00")) << cut.text().toStdString();
    EXPECT_FALSE(cut.text().contains("#2189f7"));

    // A plain text, with a line spacing: one paragraph, no alignment part.
    Placed plain(60);
    // Spacing and text are set before truncation is turned on; turning it on still cuts the
    // existing text.
    plain.label.SetLineSpacing(150);
    plain.label.SetText(L"A rather long sentence", false);
    plain.label.TruncateTextToEllipses(true);
    // Left alignment leaves no text-align part in the paragraph style.
    EXPECT_TRUE(plain.text().startsWith("<p style=\"white-space: pre-wrap; line-height:150%\">"));
    EXPECT_TRUE(plain.text().endsWith(QStringLiteral("\u2026</p>")));

    // Word wrap ends the ellipsis, and the ellipsis ends word wrap.
    plain.label.SetWordWrap(true);
    // Turning word wrap on turns the ellipsis off, so the whole sentence is shown again.
    EXPECT_TRUE(plain.widget()->wordWrap());
    EXPECT_TRUE(plain.text().contains("A rather long sentence"));
    plain.label.TruncateTextToEllipses(true);
    // Turning truncation on again turns word wrap off and cuts the text once more.
    EXPECT_FALSE(plain.widget()->wordWrap());
    EXPECT_TRUE(plain.text().endsWith(QStringLiteral("\u2026</p>")));
}

// A text of several lines is cut in its first line too wide for the label:
// the lines before it stand on lines of their own, so their widths do not
// shorten it. Each line that follows is cut to about the label's width.
TEST(LabelTest, TheEllipsisCutsTheFirstLongLineToTheLabelsWidth)
{
    // 200 'x' characters are far wider than a 150-pixel label.
    const QString longLine = QString(200, QLatin1Char('x'));
    const QString cases[] = {
        QStringLiteral("Short\n") + longLine,
        QStringLiteral("Short\r\nAnd short\r\n") + longLine + QStringLiteral("\nafter"),
        QStringLiteral("\n\nShort\n") + longLine,
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.left(24).toStdString());
        Placed p(150);
        p.label.TruncateTextToEllipses(true);
        p.label.SetText(text.toStdWString(), false);
        const QString shown = p.text();
        // Finds where the last shown line starts; with no CR or LF, lastIndexOf gives -1 and cut
        // becomes 0, which the assertion rejects.
        const int cut = shown.lastIndexOf(QRegularExpression("[\r\n]")) + 1;
        ASSERT_GT(cut, 0) << shown.toStdString();
        // Text up to the cut line is kept as is. In the second case the shown text ends with the
        // cut line, so "after" is not shown.
        EXPECT_EQ(shown.left(cut), text.left(cut)) << "the short lines stay whole";
        const QString lastLine = shown.mid(cut);
        ASSERT_TRUE(lastLine.endsWith(QChar(0x2026))) << shown.toStdString();
        const QFontMetrics metrics(p.widget()->font());
        // Within the label, and no shorter than the label less a few characters.
        EXPECT_LE(metrics.horizontalAdvance(lastLine), 150);
        // Lower bound is 150 less four 'x' widths; with a 7-pixel 'x', the line must be wider than
        // 122 pixels.
        EXPECT_GT(metrics.horizontalAdvance(lastLine), 150 - 4 * metrics.horizontalAdvance(QLatin1Char('x')));
        EXPECT_EQ(p.label.GetText(), text.toStdWString());
    }
}

TEST(LabelTest, ColoursAndTheDisabledText)
{
    Placed p;
    // -1 means no colour has been set.
    EXPECT_EQ(p.label.GetTextColor(), -1);
    EXPECT_EQ(p.label.GetBackgroundColor(), -1);
    p.label.SetBackgroundColor(0xFF102030);
    // The getter returns int, so 0xFF102030 is compared after the same cast.
    EXPECT_EQ(p.label.GetBackgroundColor(), static_cast<int>(0xFF102030));
    EXPECT_EQ(p.widget()->palette().color(QPalette::Inactive, p.widget()->backgroundRole()), QColor(0x10, 0x20, 0x30));
    // Background fill is turned on so the palette colour is actually painted.
    EXPECT_TRUE(p.widget()->autoFillBackground());

    p.label.SetTextColor(0xFF000000);
    EXPECT_EQ(p.label.GetTextColor(), static_cast<int>(0xFF000000));
    p.label.Enable(false, false);
    EXPECT_FALSE(p.widget()->isEnabled());
    // The disabled foreground is the fixed colour the test expects, not the black just set.
    EXPECT_EQ(p.widget()->palette().color(QPalette::Disabled, p.widget()->foregroundRole()), QColor(191, 191, 191));
    p.label.Enable(true, false);
    EXPECT_EQ(p.widget()->palette().color(QPalette::Active, p.widget()->foregroundRole()), QColor(0, 0, 0));
}

TEST(LabelTest, FontToolTipBorderAndDrawnText)
{
    Placed p;
    FontData font;
    font.italic = 1;
    font.underline = 1;
    font.size = 13;
    p.label.SetFont(font);
    const FontData read = p.label.GetFont();
    EXPECT_EQ(read.italic, 1);
    EXPECT_EQ(read.underline, 1);
    EXPECT_EQ(read.bold, 0);
    // The size read back is allowed to differ by up to half a point.
    EXPECT_NEAR(read.size, 13, 0.5);
    // A charset of -1 is read back when none was set.
    EXPECT_EQ(read.charset, -1);

    p.label.SetToolTip(L"tip");
    EXPECT_EQ(p.label.GetToolTip(), L"tip");
    p.label.SetBorder();
    EXPECT_EQ(p.widget()->frameShape(), QFrame::Box);

    p.label.DrawTxt(L"drawn");
    // DrawTxt paints into a pixmap set on the label rather than setting its text.
    ASSERT_FALSE(p.widget()->pixmap(Qt::ReturnByValue).isNull());
    const QImage drawn = p.widget()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(drawn.size(), QSize(200, 30));
    // The pixmap matches the label's size, and its bottom-right corner, left clear by the short
    // text, shows the window background colour.
    EXPECT_EQ(drawn.pixel(199, 29), p.widget()->palette().color(QPalette::Window).rgb());
}

TEST(LabelTest, PicturesAndAnimations)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("red.png");
    ASSERT_TRUE(FilledImage(10, 10, Qt::red).save(png));
    const QString gif = dir.filePath("one.gif");
    {
        QFile file(gif);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(kTwoFrameGif), sizeof kTwoFrameGif);
    }
    const QString ico = dir.filePath("icon.ico");
    {
        QFile file(ico);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodedImage(FilledImage(16, 16, Qt::blue), "ICO"));
    }

    Placed p;
    // Before any GIF is loaded, both play and stop report false.
    EXPECT_FALSE(p.label.PlayGif()) << "no animation yet";
    EXPECT_FALSE(p.label.StopGif());

    p.label.LoadPicture(png.toStdWString(), ScalePictureKeepSize, 0);
    ASSERT_FALSE(p.widget()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).size(), QSize(10, 10));
    // Loading a picture centres it both ways.
    EXPECT_EQ(p.widget()->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

    p.label.LoadPicture(ico.toStdWString(), ScalePictureKeepSize, 0);
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1), QColor(Qt::blue).rgb());

    p.label.LoadPicture(png.toStdWString(), ScalePictureToHeight, 0);
    // ScalePictureToHeight scales the 10 by 10 image to the label's 30-pixel height.
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).height(), 30);

    const QByteArray green = EncodedImage(FilledImage(6, 6, Qt::green), "PNG");
    p.label.LoadPicture(data(green), green.size(), ImageTypePNG, ScalePictureKeepSize, 0);
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1), QColor(Qt::green).rgb());

    // ICO bytes, decoded from memory.
    const QByteArray yellow = EncodedImage(FilledImage(16, 16, Qt::yellow), "ICO");
    p.label.LoadPicture(data(yellow), yellow.size(), ImageTypeICO, ScalePictureKeepSize, 16);
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1), QColor(Qt::yellow).rgb());

    // Bytes that are no picture change nothing; no bytes clear the label.
    const unsigned char junk[] = {1, 2, 3};
    // Bytes that do not decode leave the previous picture in place.
    p.label.LoadPicture(junk, 3, ImageTypePNG, ScalePictureKeepSize, 0);
    EXPECT_EQ(p.widget()->pixmap(Qt::ReturnByValue).toImage().pixel(1, 1), QColor(Qt::yellow).rgb());
    // A null pointer with size 0 clears the pixmap.
    p.label.LoadPicture(nullptr, 0, ImageTypePNG, ScalePictureKeepSize, 0);
    EXPECT_TRUE(p.widget()->pixmap(Qt::ReturnByValue).isNull());

    // A GIF is an animation that waits for PlayGif.
    p.label.LoadPicture(gif.toStdWString(), ScalePictureKeepSize, 0);
    ASSERT_NE(p.widget()->movie(), nullptr);
    EXPECT_EQ(p.widget()->movie()->state(), QMovie::NotRunning);
    // The spy confirms PlayGif starts the movie, rather than only changing its state.
    QSignalSpy started(p.widget()->movie(), &QMovie::started);
    EXPECT_TRUE(p.label.PlayGif());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(p.widget()->movie()->state(), QMovie::Running);
    EXPECT_TRUE(p.label.StopGif());
    EXPECT_EQ(p.widget()->movie()->state(), QMovie::NotRunning);

    Placed q;
    // GIF bytes from memory also become a valid movie.
    q.label.LoadPicture(kTwoFrameGif, sizeof kTwoFrameGif, ImageTypeGIF, ScalePictureKeepSize, 0);
    ASSERT_NE(q.widget()->movie(), nullptr);
    EXPECT_TRUE(q.widget()->movie()->isValid());
    EXPECT_TRUE(q.label.PlayGif());

    // Unreadable files show nothing.
    Placed r;
    r.label.LoadPicture(dir.filePath("missing.gif").toStdWString(), ScalePictureKeepSize, 0);
    r.label.LoadPicture(dir.filePath("missing.png").toStdWString(), ScalePictureKeepSize, 0);
    // Missing files leave neither a pixmap nor a movie, and play reports false.
    EXPECT_TRUE(r.widget()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(r.widget()->movie(), nullptr);
    EXPECT_FALSE(r.label.PlayGif());
}

// Reuses the DialogFormTest fixture to build dialogs from form markup.
class LabelFormTest : public DialogFormTest
{
};

TEST_F(LabelFormTest, ALabelOfAFormKeepsItsProperties)
{
    const QByteArray body =
        "<item><widget class=\"QLabel\" name=\"lbl\"><property name=\"text\"><string>From the form</string></property>"
        "<property name=\"alignment\"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>"
        "<property name=\"wordWrap\"><bool>true</bool></property></widget></item>\n";
    CountingDialog dialog(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    // Takes ownership of the dialog's window so it is deleted at the end of the test.
    std::unique_ptr<QWidget> window(dialog.GetWndPtr());
    auto *label = dialog.GetControlPtr<Label *>(L"lbl");
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->GetWndPtr()->metaObject()->className(), "AUILib::LabelQt");
    EXPECT_EQ(label->GetText(), L"From the form");
    EXPECT_EQ(label->GetTextAlign(), TextAlignRight);
    // The form's AlignVCenter is read back through GetVCenter.
    EXPECT_TRUE(label->GetVCenter());
    EXPECT_TRUE(static_cast<QLabel *>(label->GetWndPtr())->wordWrap());

    // A line spacing applied later still picks up the form's right alignment in the paragraph it
    // builds.
    label->SetLineSpacing(110);
    EXPECT_EQ(static_cast<QLabel *>(label->GetWndPtr())->text(),
              "<p style=\"white-space: pre-wrap; text-align: right; line-height:110%\">From the form</p>");
    EXPECT_EQ(label->GetText(), L"From the form");
}

// Every operation that needs the widget throws once it is gone; the stored
// colours still answer.
TEST(LabelTest, AGoneLabelThrows)
{
    Label label;
    // The platform handle is deleted before Create was ever called; afterwards GetWndPtr is null
    // while the stored colours still read -1.
    delete label.GetPlatformHandle();
    EXPECT_EQ(label.GetWndPtr(), nullptr);
    EXPECT_EQ(label.GetTextColor(), -1);
    EXPECT_EQ(label.GetBackgroundColor(), -1);
    FontData font;
    // Each entry calls one Label operation that needs the widget, including Create, and each must
    // throw AgnosticUIException.
    const std::function<void()> operations[] = {
        [&] { label.SetText(L"text", false); },
        [&] { label.SetText(L"a", L"b", L"c", L"d"); },
        [&] { label.GetText(); },
        [&] { label.SetHyperlinkColors(1, 2, 3); },
        [&] { label.HasHyperlink(); },
        [&] { label.SetbDefaultClickProcess(true); },
        [&] { label.SetToolTip(L"t"); },
        [&] { label.GetToolTip(); },
        [&] { label.SetFont(font); },
        [&] { label.GetFont(); },
        [&] { label.SetTextAlign(TextAlignCenter); },
        [&] { label.GetTextAlign(); },
        [&] { label.SetVCenter(true); },
        [&] { label.GetVCenter(); },
        [&] { label.SetBackgroundColor(1); },
        [&] { label.SetTextColor(1); },
        [&] { label.LoadPicture(L"/no/such.png", ScalePictureKeepSize, 0); },
        [&] { label.LoadPicture(kTwoFrameGif, sizeof kTwoFrameGif, ImageTypeGIF, ScalePictureKeepSize, 0); },
        [&] { label.PlayGif(); },
        [&] { label.StopGif(); },
        [&] { label.IdealSize(); },
        [&] { label.DrawTxt(L"x"); },
        [&] { label.SetBorder(); },
        [&] { label.SetWordWrap(true); },
        [&] { label.SetLineSpacing(100); },
        [&] { label.TruncateTextToEllipses(true); },
        [&] { label.Create(nullptr); },
    };
    int index = 0;
    for (const auto &operation : operations)
        EXPECT_THROW(operation(), AgnosticUIException) << "operation " << index++;
}
