#include "resources/jpeg.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first

#include <jpeglib.h>

namespace resources {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's default handler ends the process; jump back to the reader instead.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings mean damaged data; a cut-off file, for one, would be padded with
// grey. Such a picture is refused rather than shown half drawn.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        onError(cinfo);
}

// Kept apart from decodeJpeg so that no local object is changed between
// setjmp and a longjmp: everything it fills is reached through pointers.
bool decodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err,
                const QByteArray* data, QImage* out)
{
    if (setjmp(err->jump))
        return false;

    jpeg_create_decompress(cinfo);
    // Older libjpeg takes a non-const buffer but never writes to it.
    jpeg_mem_src(cinfo,
                 const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(data->constData())),
                 static_cast<unsigned long>(data->size()));
    jpeg_read_header(cinfo, TRUE);
    // Grey pictures come out as RGB too, so callers see one format.
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3)
        return false;

    *out = QImage(static_cast<int>(cinfo->output_width),
                  static_cast<int>(cinfo->output_height), QImage::Format_RGB888);
    if (out->isNull())
        return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(cinfo->output_scanline));
        jpeg_read_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& data)
{
    if (data.isEmpty())
        return {};

    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = onMessage;

    QImage image;
    const bool ok = decodeInto(&cinfo, &err, &data, &image);
    jpeg_destroy_decompress(&cinfo);
    return ok ? image : QImage();
}

} // namespace resources
