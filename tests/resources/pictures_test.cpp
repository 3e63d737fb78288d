/*
 * Checks the pictures that the resources functions return: that they decode, their sizes, and a
 * few telling pixels and colours. The QImage tests call a loader and read pixels straight from its
 * result, and the tests share no state, so they can run in any order. The icon test also makes
 * QPixmaps, which need the QGuiApplication that main creates before the tests run.
 */
#include "resources/pictures.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace {

TEST(Pictures, AllDecodeAtTheirSizes)
{
    const struct {
        const char* name;
        QImage (*load)();
        QSize size;
    } cases[] = {
        {"logo", resources::logo, {185, 35}},
        {"chart background", resources::chartBackground, {263, 135}},
        {"user bar", resources::userBarTexture, {4, 22}},
        {"reference bar", resources::referenceBarTexture, {4, 22}},
        {"save result", resources::saveResultGlyph, {16, 16}},
        {"about banner", resources::aboutBanner, {364, 132}},
        {"burn", resources::burnFlame, {68, 113}},
    };
    for (const auto& c : cases) {
        const QImage image = c.load();
        // Expectations that don't abort let one bad picture leave the rest checked; a null image
        // then fails on its size too, being 0 by 0.
        EXPECT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), c.size) << c.name;
    }
}

TEST(Pictures, BarTexturesRunFromTheirTopToTheirBottomColour)
{
    const struct {
        const char* name;
        QImage (*load)();
        QColor top, bottom;
    } cases[] = {
        {"user", resources::userBarTexture, QColor(255, 235, 236), QColor(40, 31, 40)},
        {"reference", resources::referenceBarTexture, QColor(255, 255, 255), QColor(27, 37, 46)},
    };
    // Per channel, either way: a bottom red of 40 passes from 34 to 46.
    constexpr int tolerance = 6;
    for (const auto& c : cases) {
        const QImage image = c.load();
        // A null image has width 0, so without this stop the loop below would check nothing and
        // the test would pass.
        ASSERT_FALSE(image.isNull()) << c.name;
        for (int x = 0; x < image.width(); ++x) {
            const QColor top = image.pixelColor(x, 0);
            const QColor bottom = image.pixelColor(x, image.height() - 1);
            EXPECT_NEAR(top.red(), c.top.red(), tolerance) << c.name;
            EXPECT_NEAR(top.green(), c.top.green(), tolerance) << c.name;
            EXPECT_NEAR(top.blue(), c.top.blue(), tolerance) << c.name;
            EXPECT_NEAR(bottom.red(), c.bottom.red(), tolerance) << c.name;
            EXPECT_NEAR(bottom.green(), c.bottom.green(), tolerance) << c.name;
            EXPECT_NEAR(bottom.blue(), c.bottom.blue(), tolerance) << c.name;
        }
    }
}

TEST(Pictures, BurnBackgroundIsThePlainColourOfItsBottomLeftPixel)
{
    const QImage image = resources::burnFlame();
    ASSERT_FALSE(image.isNull());
    // qRgb sets alpha to 255, so the comparisons also require the background pixels to be opaque.
    const QRgb background = qRgb(240, 240, 240);
    EXPECT_EQ(image.pixel(0, image.height() - 1), background);
    EXPECT_EQ(image.pixel(0, 0), background);
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), background);
    // The centre, (34, 56) in a picture of 68 by 113, must differ, or a blank picture would pass.
    EXPECT_NE(image.pixel(image.width() / 2, image.height() / 2), background);
}

TEST(Pictures, SaveResultGlyphHasTransparentCorners)
{
    const QImage image = resources::saveResultGlyph();
    ASSERT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(15, 0)), 0);
}

TEST(Pictures, ProgramIconHasEverySize)
{
    const QIcon icon = resources::programIcon();
    const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}};
    QList<QSize> sizes = icon.availableSizes();
    // Puts the sizes in the order of the expected list; widths alone suffice, as no two expected
    // ones are equal.
    std::sort(sizes.begin(), sizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, expected);
    for (const QSize size : expected) {
        // QIcon may return a smaller pixmap than asked for, hence the check of the exact size.
        const QPixmap pixmap = icon.pixmap(size);
        EXPECT_FALSE(pixmap.isNull()) << size.width();
        EXPECT_EQ(pixmap.size(), size);
    }
}

} // namespace
