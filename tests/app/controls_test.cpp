/*
 * Checks the geometry of two controls: where TImage places its picture and how TCheckGroup divides
 * its area among its items. PictureRect is compared with worked sizes, and a grab of the painted
 * control shows whether the drawing keeps to the same place. The items' geometries are joined into
 * one string, so a failure shows the whole grid.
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

TEST_P(ImagePictureRectTest, FitsWithProportionsFromTheTopLeftCorner)
{
    TImage image;
    image.resize(GetParam().Control);
    // With an empty size SetPicture is not called, so NoPicture expects the null rectangle of a
    // control without a picture.
    if (!GetParam().Picture.isEmpty()) {
        QImage picture(GetParam().Picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        image.SetPicture(picture);
    }
    const QRectF rect = image.PictureRect();
    EXPECT_DOUBLE_EQ(rect.x(), GetParam().Expected.x());
    EXPECT_DOUBLE_EQ(rect.y(), GetParam().Expected.y());
    EXPECT_DOUBLE_EQ(rect.width(), GetParam().Expected.width());
    EXPECT_DOUBLE_EQ(rect.height(), GetParam().Expected.height());
}

// The smaller of the two ratios sets the scale: 200x100 in 100x100 gives min(0.5, 1) and so
// 100x50. The banner is limited by its height, and 544.0 keeps the fraction of its width, about
// 337.76.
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
    TImage image;
    image.resize(100, 100);
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    image.SetPicture(picture);
    const QImage shot = image.grab().toImage();
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
    // The picture covers 100x50 here, so this point lies just inside its lower right corner and
    // (50, 75) below it.
    EXPECT_EQ(shot.pixelColor(98, 48), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(50, 75), QColor(Qt::red));
}

TEST(CheckGroupTest, FillsThreeColumnsRowByRowInEqualCells)
{
    TCheckGroup group;
    // The margins leave 320 - 10 - 10 = 300 across and 120 - 20 - 10 = 90 down, so nine items get
    // cells of 100x30.
    group.SetItemMargins({10, 20, 10, 10});
    group.resize(320, 120);
    group.SetItems({"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    std::string cells;
    for (int index = 0; index < group.Count(); ++index) {
        std::ostringstream cell;
        PrintTo(group.Item(index)->geometry(), &cell);
        cells += cell.str() + '\n';
    }
    EXPECT_EQ(cells, "10,20 100x30\n110,20 100x30\n210,20 100x30\n"
                     "10,50 100x30\n110,50 100x30\n210,50 100x30\n"
                     "10,80 100x30\n110,80 100x30\n210,80 100x30\n");
}

} // namespace
