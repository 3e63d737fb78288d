#pragma once
#include <QByteArray>
#include <QImage>

namespace resources {

// Decodes a baseline or progressive JPEG with libjpeg. Returns a null image
// when the data is not a JPEG picture libjpeg can read.
QImage decodeJpeg(const QByteArray& data);

} // namespace resources
