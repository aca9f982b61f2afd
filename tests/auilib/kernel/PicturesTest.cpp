/*
 * Builds icon files in memory and checks that the picture loaders decode them, and other formats,
 * as callers expect. ico() writes a little-endian directory of entries, each pointing at a PNG
 * made by SquarePng. kThreeSizes holds one such file, with a red 16, a green 32 and a blue 48
 * square, and several tests share it. Each test passes bytes or a path to a loader and judges the
 * result by its size and its centre colour, so every size in an icon needs its own colour for the
 * right entry to be told apart.
 */
#include "Pictures.h"

#include "Sandbox.h"
#include "PictureBytes.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace AUILib;

namespace {


// One image of a test icon. Only its directory entry carries bitCount; the PNG is made the same
// way whatever bitCount says.
struct IcoEntry
{
    int size;
    QRgb colour;
    int bitCount = 32;
};

void put16(QByteArray &out, int value)
{
    // Appends the low 16 bits least significant byte first, as icon files store numbers: 0x1234
    // becomes 0x34, then 0x12.
    out.append(char(value & 0xff)).append(char((value >> 8) & 0xff));
}

void put32(QByteArray &out, int value)
{
    // Low half first, so the four bytes come out little-endian.
    put16(out, value & 0xffff);
    put16(out, (value >> 16) & 0xffff);
}

// An icon file as icon editors write it today: a directory of entries, each
// image stored as PNG.
QByteArray ico(const std::vector<IcoEntry> &entries)
{
    QByteArray out;
    // The header is a reserved zero, type 1 for an icon, then the entry count.
    put16(out, 0);
    put16(out, 1);
    put16(out, int(entries.size()));
    QByteArray images;
    // Images start after the 6-byte header and one 16-byte entry each, so three entries put the
    // first image at 54; each later offset adds the sizes of the images before it.
    const int first = 6 + 16 * int(entries.size());
    for (const IcoEntry &entry : entries) {
        const QByteArray image = SquarePng(QColor::fromRgba(entry.colour), entry.size);
        // Width and height take one byte each, followed by a colour count and a reserved byte,
        // both zero.
        out.append(char(entry.size)).append(char(entry.size)).append(char(0)).append(char(0));
        // One colour plane, then the bit count.
        put16(out, 1);
        put16(out, entry.bitCount);
        put32(out, image.size());
        put32(out, first + images.size());
        images.append(image);
    }
    // The images follow the whole directory in entry order, matching the offsets written above.
    return out + images;
}

const unsigned char *data(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

QRgb centre(const QPixmap &picture)
{
    const QImage image = picture.toImage();
    // For a 16-pixel square this reads pixel (8, 8), so results of equal size can still be told
    // apart by colour.
    return image.pixel(image.width() / 2, image.height() / 2);
}

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

const QByteArray kThreeSizes = ico({{16, kRed}, {32, kGreen}, {48, kBlue}});

} // namespace

TEST(Pictures, IcoBytesOfferEverySizeAndGiveTheRequestedOne)
{
    const QIcon icon = IconFromBytes(data(kThreeSizes), kThreeSizes.size());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));

    const struct
    {
        int requested;
        int width;
        QRgb colour;
    } cases[] = {{32, 32, kGreen}, {40, 32, kGreen}, {100, 48, kBlue}, {8, 16, kRed}};
    for (const auto &c : cases) {
        const QPixmap picture = PictureFromBytes(data(kThreeSizes), kThreeSizes.size(), ImageTypeICO, c.requested);
        EXPECT_EQ(picture.width(), c.width) << c.requested;
        EXPECT_EQ(centre(picture), c.colour) << c.requested;
    }
}

TEST(Pictures, OfTwoIcoImagesOfOneSizeTheOneOfMoreColoursStays)
{
    // All three PNGs are made alike, so only the bit count in each directory entry can single out
    // the 32-bit green one.
    const QByteArray bytes = ico({{16, kRed, 8}, {16, kGreen, 32}, {16, kBlue, 4}});
    const QIcon icon = IconFromBytes(data(bytes), bytes.size());
    ASSERT_EQ(icon.availableSizes().size(), 1);
    EXPECT_EQ(centre(icon.pixmap(16, 16)), kGreen);
}

TEST(Pictures, BadOrMissingBytesGiveNullPictures)
{
    const QByteArray junk("not a picture at all, only text");
    // Thirty bytes hold the 6-byte header but stop inside the 54-byte directory.
    const QByteArray truncated = kThreeSizes.left(30);
    for (ImageTypes type : {ImageTypeICO, ImageTypePNG, ImageTypeBMP, ImageTypeNone}) {
        EXPECT_TRUE(PictureFromBytes(data(junk), junk.size(), type, 16).isNull()) << type;
        EXPECT_TRUE(PictureFromBytes(data(truncated), truncated.size(), type, 16).isNull()) << type;
        // A null pointer with a nonzero size, and real bytes with size zero, must both give null
        // for every type.
        EXPECT_TRUE(PictureFromBytes(nullptr, 10, type, 16).isNull()) << type;
        EXPECT_TRUE(PictureFromBytes(data(kThreeSizes), 0, type, 16).isNull()) << type;
    }
    EXPECT_TRUE(IconFromBytes(data(junk), junk.size()).isNull());
    EXPECT_TRUE(IconFromBytes(nullptr, 0).isNull());
}

TEST(Pictures, OtherTypesDecodeInTheirFormat)
{
    const QByteArray bytes = SquarePng(QColor::fromRgba(kBlue), 20);
    // Requested size 0 with a PNG still gives the picture at its own 20 pixels.
    const QPixmap picture = PictureFromBytes(data(bytes), bytes.size(), ImageTypePNG, 0);
    EXPECT_EQ(picture.size(), QSize(20, 20));
    EXPECT_EQ(centre(picture), kBlue);

    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(kRed);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    // An unknown type is read as BMP.
    EXPECT_EQ(PictureFromBytes(data(bmp), bmp.size(), ImageTypeNone, 0).size(), QSize(12, 8));
}

TEST(Pictures, IconPathsGoByTheCompleteSuffix)
{
    // Only the whole suffix after the first dot of the file name counts, in any letter case:
    // x.tar.ico has suffix tar.ico, a dot in a folder name is ignored, and a name with no dot is
    // no icon.
    const std::pair<const char *, bool> cases[] = {
        {"/a/x.ico", true},      {"/a/x.Ico", true},   {"/a.b/x.ICO", true}, {"x.png", false},
        {"/a/x.tar.ico", false}, {"/a/ico", false},    {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsIconPath(QString::fromUtf8(c.first)), c.second) << c.first;
}

TEST(Pictures, FilesAtUnicodePathsReadLikeTheirBytes)
{
    Sandbox sandbox;
    const QString folder = sandbox.base() + QString::fromUtf8("/Bilder ünï 图片/");
    const QString icoPath = folder + QString::fromUtf8("Symbol ✓.Ico");
    const QString pngPath = folder + QString::fromUtf8("Grün.png");
    ASSERT_TRUE(sandbox.writeFile(icoPath, kThreeSizes));
    ASSERT_TRUE(sandbox.writeFile(pngPath, SquarePng(QColor::fromRgba(kGreen), 24)));

    // Each request, including 8 and 40, must give the same size and centre colour from the file as
    // from the same bytes in memory.
    for (int requested : {16, 32, 40, 48, 8}) {
        const QPixmap fromFile = PictureFromFile(icoPath.toStdWString(), requested);
        const QPixmap fromBytes = PictureFromBytes(data(kThreeSizes), kThreeSizes.size(), ImageTypeICO, requested);
        EXPECT_EQ(fromFile.size(), fromBytes.size()) << requested;
        EXPECT_EQ(centre(fromFile), centre(fromBytes)) << requested;
    }
    const QPixmap picture = PictureFromFile(pngPath.toStdWString(), 16);
    // The 16 requested does not scale a PNG, which keeps its 24 pixels.
    EXPECT_EQ(picture.size(), QSize(24, 24));
    EXPECT_EQ(centre(picture), kGreen);

    EXPECT_TRUE(PictureFromFile(folder + "missing.png", 16).isNull());
    EXPECT_TRUE(PictureFromFile(folder + "missing.ico", 16).isNull());
    EXPECT_TRUE(PictureFromFile(std::wstring(), 16).isNull());

    EXPECT_TRUE(FileSystemIcon(folder + "missing.png").isNull());
    EXPECT_TRUE(FileSystemIcon(QString()).isNull());
    EXPECT_FALSE(FileSystemIcon(pngPath).isNull());
}
