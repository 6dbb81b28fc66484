// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's ids and sizes, the device pixel ratios, the cache, and ids outside the catalogue.

#include "pictures/Catalogue.h"
#include "Ink.h"
#include "pictures/PictureDrawing.h"
#include "pictures/Pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace lirabel::pictures {
namespace {

using namespace test;

// Walks the catalogue's ids and compares each picture with a size derived here from the id's
// range, then uses chosen ids to check scaling, caching, smoothing and refusal. The pictures come
// from picture(), whose results are compared by address to show reuse, and from drawPicture(),
// whose results are compared by content. The helper below does not reject ids: 408 would still
// give 14 x 53, so it holds only for ids taken from the catalogue.
QSize expectedSize(int id) {
    if (id < 200) return id == 101 ? QSize(100, 290) : QSize(60, 290);
    if (id < 300) return {100, 290};
    if (id < 400) return {26, 40};
    return {14, 53};
}

TEST(PictureCatalogue, HoldsTheSixtyEightIdsOfPartOneFour) {
    std::vector<int> expected{101, 102, 103};
    // 201 to 251 is 51 ids, and the two gaps leave the 49 of the sum below.
    for (int id = 201; id <= 251; ++id)
        if (id != 204 && id != 244) expected.push_back(id);
    for (int id = 300; id <= 307; ++id) expected.push_back(id);
    for (int id = 400; id <= 407; ++id) expected.push_back(id);
    const auto ids = catalogueIds();
    // Comparing vectors checks the order as well, so the ids must come in ascending order and
    // without duplicates.
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), expected);
    EXPECT_EQ(expected.size(), 3u + 49u + 8u + 8u);
}

TEST(PictureCatalogue, EveryIdHasItsStatedSizeAtRatioOne) {
    for (int id : catalogueIds()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(pictureSize(id), expectedSize(id));
        const QImage& image = picture(id);
        // A null image ends the whole test here, so later ids go unchecked until it is mended.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), expectedSize(id));
        EXPECT_EQ(image.devicePixelRatio(), 1.0);
    }
}

TEST(PictureCatalogue, EveryPictureIsOpaqueWithAWhiteGround) {
    for (int id : catalogueIds()) {
        SCOPED_TRACE(id);
        const QImage& image = picture(id);
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_EQ(image.pixel(image.width() - 1, 0), qRgb(255, 255, 255)); // no picture inks this corner
    }
}

TEST(PictureCatalogue, RatioTwoHasDoublePixelsAndTheSameLogicalSize) {
    for (int id : catalogueIds()) {
        SCOPED_TRACE(id);
        const QImage& image = picture(id, 2.0);
        EXPECT_EQ(image.size(), expectedSize(id) * 2);
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        // The logical size is the pixel size divided by the ratio: 200 x 580 pixels at ratio 2
        // give 100 x 290 again.
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(expectedSize(id)));
    }
}

TEST(PictureCatalogue, RatioOneAndAHalfRoundsTheDevicePixelsUp) {
    EXPECT_EQ(picture(101, 1.5).size(), QSize(150, 435));
    EXPECT_EQ(picture(102, 1.5).size(), QSize(90, 435));
    EXPECT_EQ(picture(301, 1.5).size(), QSize(39, 60));
    EXPECT_EQ(picture(401, 1.5).size(), QSize(21, 80)); // 53 x 1.5 = 79.5
    // The ratio stays exactly 1.5 although the height was rounded up, so the logical height is 80
    // / 1.5, a little over 53.
    EXPECT_EQ(picture(401, 1.5).devicePixelRatio(), 1.5);
}

TEST(PictureCatalogue, RatioTwoDrawsTheSameGeometry) {
    // The staff's top line covers logical rows 119 to 121, so device rows 238 to 243 at ratio 2.
    const QImage& image = picture(215, 2.0);
    // Two rows beyond the line on either side must be white, so a line that is too thick or
    // shifted fails. Device column 10 is logical column 5, left of the note.
    for (int y = 236; y <= 245; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(ink(image, 10, y), y >= 238 && y <= 243);
    }
    // The head of E4 is centred on logical row 200: device rows 400 and 401 straddle its centre.
    EXPECT_TRUE(ink(image, 102, 385));
    // Device column 102 is logical column 51. Rows 385 and 415 lie 15 or so device rows from the
    // centre and must be inside the head; 370 and 440 lie 30 or more away and must be white.
    EXPECT_TRUE(ink(image, 102, 415));
    EXPECT_FALSE(ink(image, 102, 370));
    EXPECT_FALSE(ink(image, 102, 440));
}

TEST(PictureCatalogue, EachPictureIsDrawnOncePerRatioAndKept) {
    const QImage& first = picture(215, 1.0);
    const QImage& again = picture(215, 1.0);
    const QImage& doubled = picture(215, 2.0);
    // Equal addresses mean the very same image was handed out, which equal pixels could not prove.
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &doubled);
    EXPECT_EQ(&doubled, &picture(215, 2.0));
}

TEST(PictureCatalogue, TheUncachedDrawingEqualsTheKeptPicture) {
    for (int id : {101, 103, 206, 241, 304, 407}) {
        SCOPED_TRACE(id);
        // QImage's == compares contents, so two separate images pass when their pixels agree.
        EXPECT_EQ(drawPicture(id, 1.0), picture(id, 1.0));
        EXPECT_EQ(drawPicture(id, 2.0), picture(id, 2.0));
    }
}

TEST(PictureCatalogue, IdsOutsideTheCatalogueGiveANullPictureAndAnEmptySize) {
    // The list takes the neighbours of each range (100 and 104, 299 and 308), the gaps 204 and
    // 244, and the extremes of int.
    for (int id : {INT_MIN, -1, 0, 1, 100, 104, 200, 204, 244, 252, 299, 308, 399, 408, 1000, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(pictureSize(id).isEmpty());
        EXPECT_TRUE(picture(id).isNull());
        EXPECT_TRUE(picture(id, 2.0).isNull());
        EXPECT_TRUE(drawPicture(id, 1.0).isNull());
    }
}

TEST(PictureCatalogue, OddRatiosAreKeptWithinBoundsAndNeverFail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and minus infinity fall back to ratio 1, whereas the finite 0 and 1e9 are clamped to the
    // nearest bound.
    EXPECT_EQ(picture(215, nan).devicePixelRatio(), 1.0);
    EXPECT_EQ(picture(215, -inf).devicePixelRatio(), 1.0);
    EXPECT_EQ(picture(215, 0.0).devicePixelRatio(), minDevicePixelRatio);
    EXPECT_EQ(picture(215, 1e9).devicePixelRatio(), maxDevicePixelRatio);
    // Picture 215 is 100 x 290 at ratio 1, so this size pins the upper bound at 8.
    EXPECT_EQ(picture(215, 1e9).size(), QSize(800, 2320));
}

TEST(PictureCatalogue, NotesAreAntiAliased) {
    // Grey pixels at the edges of the curves: the tilted head and the accidentals.
    for (int id : {206, 215, 241}) {
        SCOPED_TRACE(id);
        const QImage& image = picture(id);
        int greys = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int g = qGray(image.pixel(x, y));
                // Nearly black and nearly white pixels are left out, so solid ink and bare ground
                // do not count as smoothing.
                if (g > 30 && g < 225) ++greys;
            }
        EXPECT_GT(greys, 20);
    }
}

} // namespace
} // namespace lirabel::pictures
