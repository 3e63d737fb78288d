/*
 * Encodes a small computed picture with libjpeg in memory, decodes it with the function under test
 * and compares each pixel with the formula that made it, so no picture files are needed. The same
 * encoder supplies the good data that the second test cuts and overwrites, where a null image is
 * the required answer.
 */
#include "resources/jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <jpeglib.h>

namespace {

// Sample colour at (x, y): red runs across, green down, blue is fixed, so a
// wrong row stride or channel order shows up at once.
int sampleRed(int x) { return 10 + x * 17; }
int sampleGreen(int y) { return 20 + y * 33; }
constexpr int sampleBlue = 128;
// Neighbouring pixels differ by 12 across and 9 down, more than the tolerance of 8 used below. At
// 13 by 7 the largest value is 15 + 144 + 54 = 213, which fits a byte.
int sampleGrey(int x, int y) { return 15 + x * 12 + y * 9; }

// Encodes the sample picture with libjpeg at quality 95. The width is odd so
// RGB rows do not fill whole 4-byte words.
QByteArray encodeSample(int width, int height, bool grey, bool progressive)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard handler ends the whole process on a fatal error, so no call below has a result
    // to check. It must be set before the compressor is created, which may already report errors.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself and leaves it to the caller
    // to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they would also
    // overwrite the quality, sampling and progression chosen below.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    if (!grey) {
        // Full-resolution colour, so chroma does not blur across the ramp.
        cinfo.comp_info[0].h_samp_factor = 1;
        cinfo.comp_info[0].v_samp_factor = 1;
    }
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);

    std::vector<unsigned char> row(static_cast<size_t>(width * cinfo.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey) {
                row[x] = static_cast<unsigned char>(sampleGrey(x, y));
            } else {
                // The cast wraps larger values: in the 40-pixel-wide picture of the damage test,
                // red at x = 39 is 673 and is stored as 161. That test compares no colours.
                row[x * 3] = static_cast<unsigned char>(sampleRed(x));
                row[x * 3 + 1] = static_cast<unsigned char>(sampleGreen(y));
                row[x * 3 + 2] = static_cast<unsigned char>(sampleBlue);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last data and sets the final buffer and size, so neither may be read
    // earlier.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    QByteArray result(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return result;
}

struct SampleCase {
    const char* name;
    bool grey;
    bool progressive;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of the struct; without
// it, failures would show raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os)
{
    *os << c.name;
}

class DecodeJpeg : public testing::TestWithParam<SampleCase> {};

TEST_P(DecodeJpeg, GivesTheEncodedColoursAsRgb)
{
    const SampleCase& c = GetParam();
    // An RGB row takes 39 bytes, but QImage pads its rows to 40, so a decoder that ignores the
    // padding skews the picture.
    constexpr int width = 13, height = 7;
    const QImage image = resources::decodeJpeg(encodeSample(width, height, c.grey, c.progressive));

    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(width, height));
    // Grey pictures too must come out as RGB, with three equal channels.
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    constexpr int tolerance = 8; // JPEG loss at quality 95
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QColor got = image.pixelColor(x, y);
            const int r = c.grey ? sampleGrey(x, y) : sampleRed(x);
            const int g = c.grey ? sampleGrey(x, y) : sampleGreen(y);
            const int b = c.grey ? sampleGrey(x, y) : sampleBlue;
            ASSERT_NEAR(got.red(), r, tolerance) << "at " << x << "," << y;
            ASSERT_NEAR(got.green(), g, tolerance) << "at " << x << "," << y;
            ASSERT_NEAR(got.blue(), b, tolerance) << "at " << x << "," << y;
        }
    }
}

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Samples, DecodeJpeg,
    testing::Values(SampleCase{"baseline", false, false},
                    SampleCase{"progressive", false, true},
                    SampleCase{"grey", true, false},
                    SampleCase{"grey_progressive", true, true}),
    [](const testing::TestParamInfo<SampleCase>& tested) { return std::string(tested.param.name); });

TEST(DecodeJpegDamaged, ReturnsNullImage)
{
    const QByteArray good = encodeSample(40, 30, false, false);
    ASSERT_FALSE(resources::decodeJpeg(good).isNull());

    // The loop stops short of the last two bytes, so the end marker survives and the damage lies
    // in the data alone.
    QByteArray badHuffman = good;
    // Past the headers, into the entropy-coded data: 0xFF bytes there must
    // be followed by a marker or a stuffed zero.
    for (qsizetype i = good.size() / 2; i < good.size() - 2; i += 3)
        badHuffman[i] = char(0xFF);

    // Explicit lengths keep the zero bytes of the PNG header, where a plain string would end after
    // 8 bytes. For data that ends early libjpeg by itself only warns and fills in the rest, but a
    // partly filled picture does not pass here.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a picture", QByteArray("GIF89a this is not a JPEG at all")},
        {"start marker only", QByteArray("\xFF\xD8", 2)},
        {"cut in the headers", good.left(40)},
        {"cut in the picture data", good.left(good.size() / 2)},
        {"damaged picture data", badHuffman},
        {"PNG signature", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(resources::decodeJpeg(c.data).isNull()) << c.what;
}

} // namespace
