/*
 * Checks the geometry of the two custom controls: where TImage places a scaled picture, and how
 * TCheckGroup divides its area among its items. The picture's place is tested both as the
 * rectangle PictureRect reports and as pixels of the painted widget.
 */
#include "controls.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QImage>

#include "app_test_support.h"

namespace {

struct PictureCase
{
    std::string Name;
    QSize Picture;
    QSize Control;
    QRectF Expected;
};

class ImagePictureRectTest : public testing::TestWithParam<PictureCase>
{
};

// The expected scale is the smaller of the width and height ratios: 200x100 in 100x100 gives
// min(0.5, 1), so 100x50.
TEST_P(ImagePictureRectTest, FitsWithProportionsFromTheTopLeftCorner)
{
    TImage Image;
    Image.resize(GetParam().Control);
    // A default QSize is empty, so the NoPicture row never calls SetPicture and expects an empty
    // rectangle.
    if (!GetParam().Picture.isEmpty()) {
        QImage Picture(GetParam().Picture, QImage::Format_ARGB32);
        Picture.fill(Qt::red);
        Image.SetPicture(Picture);
    }
    const QRectF Rect = Image.PictureRect();
    EXPECT_DOUBLE_EQ(Rect.x(), GetParam().Expected.x());
    EXPECT_DOUBLE_EQ(Rect.y(), GetParam().Expected.y());
    EXPECT_DOUBLE_EQ(Rect.width(), GetParam().Expected.width());
    EXPECT_DOUBLE_EQ(Rect.height(), GetParam().Expected.height());
}

// For the banner the height is the limit, as 116/544 is just below 339/1584; its width of about
// 337.8 shows that the rectangle is not rounded to whole pixels.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImagePictureRectTest,
    testing::Values(PictureCase{"WideInSquare", {200, 100}, {100, 100}, {0, 0, 100, 50}},
                    PictureCase{"TallInWide", {100, 200}, {300, 100}, {0, 0, 50, 100}},
                    PictureCase{"Enlarged", {10, 5}, {40, 40}, {0, 0, 40, 20}},
                    PictureCase{"BannerInImage1", {1584, 544}, {339, 116}, {0, 0, 1584 * 116 / 544.0, 116}},
                    PictureCase{"NoPicture", {}, {339, 116}, {}}),
    testsupport::RowName());

TEST(ImageTest, DrawsThePictureOnlyInItsPlace)
{
    TImage Image;
    Image.resize(100, 100);
    QImage Picture(200, 100, QImage::Format_ARGB32);
    Picture.fill(Qt::red);
    Image.SetPicture(Picture);
    const QImage Shot = Image.grab().toImage();
    // The picture covers 100x50 at the top, so the first two points lie just inside opposite
    // corners and the third lies below it. The coordinates assume a scale factor of 1.
    EXPECT_EQ(Shot.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(Shot.pixelColor(98, 48), QColor(Qt::red));
    EXPECT_NE(Shot.pixelColor(50, 75), QColor(Qt::red));
}

TEST(CheckGroupTest, FillsThreeColumnsRowByRowInEqualCells)
{
    TCheckGroup Group;
    // The margins leave 320 - 20 = 300 by 120 - 30 = 90, so three columns and three rows give
    // cells of 100x30 starting at 10,20.
    Group.SetItemMargins({10, 20, 10, 10});
    Group.resize(320, 120);
    Group.SetItems({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    std::string Cells;
    for (int Index = 0; Index < Group.Count(); ++Index) {
        std::ostringstream Cell;
        PrintTo(Group.Item(Index)->geometry(), &Cell);
        Cells += Cell.str() + '\n';
    }
    EXPECT_EQ(Cells, "10,20 100x30\n110,20 100x30\n210,20 100x30\n"
                     "10,50 100x30\n110,50 100x30\n210,50 100x30\n"
                     "10,80 100x30\n110,80 100x30\n210,80 100x30\n");
}

} // namespace
