/*
 * Runs a real form through Qt's lupdate, fills the resulting Linguist file with translations,
 * ships it scrambled, and checks that Translator turns the form into one whose widgets show those
 * translations. The fixture's helpers share the sandbox and the TranslationFiles working folder.
 * The test writes the form under that folder, and linguistFile extracts and fills the messages for
 * one language. The result is written where GetTranslationFilePath points, and build loads the
 * translated text with QUiLoader. The test is skipped where lupdate is not installed.
 */
#include "Translator.h"

#include "AUILibConfig.h"
#include "HangGuard.h"
#include "TranslationFiles.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QUiLoader>
#include <gtest/gtest.h>

#include <memory>

using namespace AUILib;

// A form translated with a Linguist file that Qt's own lupdate extracted from
// it, filled with translations and scrambled as the toolkit ships both files.
class TranslatedFormTest : public SandboxTest
{
protected:
    // Returns the first of two usual install paths where lupdate exists, or an empty string when
    // neither does, which the test takes as the sign to skip.
    static QString lupdate()
    {
        for (const char *path : {"/usr/lib/qt5/bin/lupdate", "/usr/bin/lupdate"}) {
            if (QFile::exists(path))
                return path;
        }
        return QString();
    }

    // The messages lupdate finds in the form, with translations by source text.
    QByteArray linguistFile(const QString &language, const QMap<QString, QString> &translations)
    {
        // The form is copied to a plain path of its own for lupdate to read, and removed once
        // lupdate is done.
        const QString plainForm = files.workingDir() + "auiresources/tools/ui/options.ui";
        const QString ts = files.workingDir() + "lang/" + language + "/tools_" + language + ".ts";
        EXPECT_TRUE(sandbox.writeFile(plainForm, fixture()));
        QDir().mkpath(QFileInfo(ts).absolutePath());
        QProcess process;
        process.setWorkingDirectory(files.workingDir());
        // lupdate runs from the working folder and writes a .ts file whose message elements each
        // carry a source text and an empty translation.
        process.start(lupdate(), {"-silent", "-target-language", language, plainForm, "-ts", ts});
        EXPECT_TRUE(process.waitForFinished(kHangGuardMs)) << "lupdate did not finish";
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        QFile::remove(plainForm);

        QDomDocument document;
        EXPECT_TRUE(document.setContent(sandbox.readFile(ts)));
        const QDomNodeList messages = document.elementsByTagName("message");
        // The counts must match and every source must have an entry, so no message found by
        // lupdate goes unchecked.
        EXPECT_EQ(messages.size(), translations.size());
        for (int i = 0; i < messages.size(); ++i) {
            const QDomElement message = messages.at(i).toElement();
            const QString source = message.firstChildElement("source").text();
            EXPECT_TRUE(translations.contains(source)) << source.toStdString();
            QDomElement translation = message.firstChildElement("translation");
            // lupdate marks new translations unfinished with a type attribute; removing it leaves
            // them finished.
            translation.removeAttribute("type");
            // A source whose translation is an empty QString gets an empty text node and so stays
            // untranslated.
            translation.appendChild(document.createTextNode(translations.value(source)));
        }
        // Only the returned bytes are kept; the .ts file itself is deleted.
        QFile::remove(ts);
        return document.toByteArray();
    }

    static QByteArray fixture()
    {
        // The path comes from a build-time macro joined to the literal; a file that cannot be
        // opened gives empty bytes.
        QFile file(ORBEL_TEST_DATA_DIR "/auilib/options.ui");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QDialog> build(const std::wstring &text)
    {
        // The translated wide text is turned into UTF-8 and read from memory, so no file is
        // written for it.
        QByteArray utf8 = QString::fromStdWString(text).toUtf8();
        QBuffer buffer(&utf8);
        buffer.open(QIODevice::ReadOnly);
        QUiLoader loader;
        // qobject_cast gives null when loading failed or the top widget is not a QDialog, leaving
        // the pointer empty for the caller to check.
        return std::unique_ptr<QDialog>(qobject_cast<QDialog *>(loader.load(&buffer)));
    }

    // This member is built after the SandboxTest base, so sandbox already exists when it is passed
    // in.
    TranslationFiles files{sandbox};
};

TEST_F(TranslatedFormTest, LinguistFilesFromLupdateTranslateTheForm)
{
    if (lupdate().isEmpty())
        GTEST_SKIP() << "Qt's lupdate (qttools5-dev-tools) is not installed";
    SetWorkingDirPath(files.workingDir().toStdWString());
    const QString form = files.writeForm("tools", "options.ui", fixture());
    ASSERT_FALSE(form.isEmpty());

    struct Case
    {
        QString language;
        QMap<QString, QString> translations;
    };
    // Both cases cover an ampersand, a line break, quotes and angle brackets; the Japanese one
    // adds a character beyond the basic plane and an ampersand inside a translation.
    const Case cases[] = {
        {"ru-RU",
         {{"Options & updates", QString::fromUtf8("Параметры и обновления")},
          {"Shown once", QString::fromUtf8("Показано один раз")},
          {"Updates are checked\nonce a day.", QString::fromUtf8("Обновления проверяются\nраз в день.")},
          {"Say \"now\" <or later>", QString::fromUtf8("Скажите «сейчас» <или позже>")},
          {"Check now", QString::fromUtf8("Проверить")}}},
        {"ja-JP",
         {{"Options & updates", QString::fromUtf8("オプションと更新")},
          {"Shown once", QString::fromUtf8("一度だけ表示")},
          // Untranslated: the source stays, line break included.
          {"Updates are checked\nonce a day.", QString()},
          {"Say \"now\" <or later>", QString::fromUtf8("「今」と言う & 𝄞")},
          {"Check now", QString::fromUtf8("今すぐ確認")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        const QByteArray ts = linguistFile(c.language, c.translations);
        ASSERT_FALSE(ts.isEmpty());
        // The language is set before the translation path is asked for and before TranslateUIFile
        // runs, so each case's file and form go with its own language.
        SetCurrentLanguage(c.language.toStdWString(), true);
        ASSERT_TRUE(ScrambledFiles::write(
            QString::fromStdWString(GetTranslationFilePath(L"tools")), ts));

        const std::wstring text = Translator::GetInstance().TranslateUIFile(form.toStdWString());
        ASSERT_FALSE(text.empty());
        const std::unique_ptr<QDialog> dialog = build(text);
        // On failure the whole translated text is printed, since a form QUiLoader cannot build
        // shows its fault there.
        ASSERT_TRUE(dialog) << QString::fromStdWString(text).toStdString();
        const auto expected = [&c](const char *source) {
            const QString translation = c.translations.value(source);
            // An empty translation means the source text is expected instead.
            return translation.isEmpty() ? QString(source) : translation;
        };
        EXPECT_EQ(dialog->windowTitle(), expected("Options & updates"));
        const auto *intro = dialog->findChild<QLabel *>("intro");
        ASSERT_TRUE(intro);
        EXPECT_EQ(intro->toolTip(), expected("Shown once"));
        EXPECT_EQ(intro->text(), expected("Updates are checked\nonce a day."));
        // Texts marked untranslatable keep their lines.
        EXPECT_EQ(intro->styleSheet(), "QLabel {\n  color: #202020;\n}");
        const auto *quote = dialog->findChild<QLabel *>("quote");
        ASSERT_TRUE(quote);
        EXPECT_EQ(quote->text(), expected("Say \"now\" <or later>"));
        const auto *check = dialog->findChild<QPushButton *>("check");
        ASSERT_TRUE(check);
        EXPECT_EQ(check->text(), expected("Check now"));
    }
}
