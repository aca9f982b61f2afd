/*
 * Prepares a run's files inside the sandbox. It points the toolkit at the working folder and
 * writes three forms: the every-kind form, a copy of the toolkit's download form and a small
 * question form. It then builds the pictures, paths and folders that operations are given, and
 * measures each picture's pixel count through QImageReader. ready() turns true only after every
 * form was written.
 */
#include "StressFiles.h"

#include "AUILibConfig.h"
#include "ControlCatalogue.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage drawn(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QPainter painter(&image);
    // A corner-to-corner diagonal, so the picture is not one flat colour; on 16x16 it runs from
    // (0,0) to (15,15).
    painter.drawLine(0, 0, width - 1, height - 1);
    return image;
}

// A two-frame, 2x2 animated GIF (Qt writes no GIF): four colours, a looping
// application extension, then two frames of 10 ms each.
QByteArray animatedGif()
{
    static const unsigned char bytes[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45,
        0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2C, 0x00,
        0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x44, 0x02, 0x05, 0x00, 0x21, 0xF9, 0x04, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0xD4, 0x26,
        0x05, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof(bytes));
}

QByteArray questionForm()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>Question</class>\n"
           "<widget class=\"QDialog\" name=\"stressQuestion\">\n"
           "<property name=\"windowTitle\"><string>Discard your changes?</string></property>\n"
           "<layout class=\"QVBoxLayout\" name=\"layout\">\n"
           "<item><widget class=\"QLabel\" name=\"text\"><property name=\"text\"><string>Discard?</string>"
           "</property></widget></item>\n"
           "<item><widget class=\"QPushButton\" name=\"answer\"><property name=\"text\"><string>Discard</string>"
           "</property></widget></item>\n"
           "</layout>\n</widget>\n</ui>\n";
}

} // namespace

StressFiles::StressFiles()
{
    // The toolkit's working folder becomes the one the translation files keep inside the sandbox.
    AUILib::SetWorkingDirPath(m_files.workingDir().toStdWString());
    m_everyKindForm = ControlCatalogue::everyKindForm();
    const QString everyKind = m_files.writeForm("stress", "every_kind.ui", m_everyKindForm);
    QFile download(QStringLiteral(ORBEL_AUILIB_FORMS_DIR "/AuiDownloadInstallDlg.ui"));
    // A source form that cannot be read leaves downloadPath empty, and the check below treats that
    // like a failed write.
    const QString downloadPath = download.open(QIODevice::ReadOnly)
                                     ? m_files.writeForm("stress", "AuiDownloadInstallDlg.ui", download.readAll())
                                     : QString();
    const QString question = m_files.writeForm("stress", "question.ui", questionForm());
    // Any empty path stops construction here: m_ready stays false and no pictures, paths or
    // folders are made.
    if (everyKind.isEmpty() || downloadPath.isEmpty() || question.isEmpty()) {
        std::fprintf(stderr, "auilib_stress: cannot write the forms (is %s built?)\n", ORBEL_TOOLS_DIR "/ScrambleText");
        return;
    }
    m_everyKindPath = everyKind.toStdWString();
    m_downloadPath = downloadPath.toStdWString();
    m_questionPath = question.toStdWString();
    writePictures();
    m_ready = true;
}

void StressFiles::writePictures()
{
    const QByteArray png = encoded(drawn(16, 16, Qt::darkGreen), "PNG");
    const QByteArray gif = animatedGif();
    const QByteArray ico = encoded(drawn(32, 32, Qt::blue), "ICO");
    // Positions matter: the code below reads entries 5 (JPEG), 7 (plain words) and 8 (2000x1500
    // PNG) by index, and pictures()[i] pairs with picturePixels(i). Entry 6 is the first half of
    // the small PNG.
    m_pictures = {png,
                  encoded(drawn(300, 200, Qt::yellow), "PNG"),
                  gif,
                  ico,
                  encoded(drawn(8, 8, Qt::red), "BMP"),
                  encoded(drawn(20, 10, Qt::gray), "JPEG"),
                  png.left(png.size() / 2),
                  QByteArray("no picture at all, just words", 29),
                  encoded(drawn(2000, 1500, Qt::cyan), "PNG")};

    // Names are appended to this folder text with no separator added in between.
    const QString pictures = QString::fromStdWString(AUILib::GetImageDirPath(L"stress"));
    QDir().mkpath(pictures);
    // The path is returned even when the file cannot be opened, so m_paths keeps the same length
    // and order either way.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = pictures + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path.toStdWString();
    };
    // Besides real pictures, the list holds an empty file, a text file with a .png name, a file
    // never written, the folder itself, a bare relative name and a resource-style path.
    m_paths = {write(QStringLiteral("small.png"), png),
               write(QStringLiteral("anim.gif"), gif),
               write(QStringLiteral("icon.ico"), ico),
               write(QStringLiteral("photo.jpg"), m_pictures[5]),
               write(QStringLiteral("large.png"), m_pictures[8]),
               write(QStringLiteral("empty.png"), QByteArray()),
               write(QStringLiteral("words.png"), m_pictures[7]),
               (pictures + QStringLiteral("missing.png")).toStdWString(),
               pictures.toStdWString(),
               L"small.png",
               L":/no/such/resource.png"};

    // Pixels are width times height in 64 bits, or 0 when the reader cannot tell a size; the
    // 2000x1500 PNG gives 3000000.
    const auto pixels = [](QImageReader &&reader) {
        const QSize size = reader.size();
        return size.isValid() ? static_cast<long long>(size.width()) * size.height() : 0LL;
    };
    for (QByteArray &bytes : m_pictures) {
        // QBuffer needs a non-const QByteArray, which is why the loop takes each picture by plain
        // reference.
        QBuffer buffer(&bytes);
        m_picturePixels.push_back(pixels(QImageReader(&buffer)));
    }
    for (const std::wstring &path : m_paths)
        m_pathPixels.push_back(pixels(QImageReader(QString::fromStdWString(path))));

    const QString home = m_sandbox.home();
    // mkpath also creates Documents and Documents/deep on the way there, so the first four folders
    // exist. The last four are a missing folder, a file, an empty text and a relative name.
    QDir().mkpath(home + QStringLiteral("/Documents/deep/er"));
    m_folders = {home.toStdWString(),
                 (home + QStringLiteral("/Documents")).toStdWString(),
                 (home + QStringLiteral("/Documents/deep/er")).toStdWString(),
                 m_sandbox.tmp().toStdWString(),
                 (home + QStringLiteral("/missing")).toStdWString(),
                 m_paths[0],
                 L"",
                 L"relative/folder"};
}
