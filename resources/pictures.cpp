#include "resources/pictures.h"

#include "resources/jpeg.h"

#include <QFile>

// Outside any namespace, as Q_INIT_RESOURCE requires. The pictures live in a
// static library, so nothing would pull the compiled .qrc into the program
// unless it is referenced from here.
static void initPicturesResource()
{
    Q_INIT_RESOURCE(pictures);
}

namespace resources {
namespace {

void registerPictures()
{
    static const bool registered = (initPicturesResource(), true);
    Q_UNUSED(registered);
}

QByteArray readPicture(const char* name)
{
    registerPictures();
    QFile file(QStringLiteral(":/pictures/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("resources: picture %s is missing", name);
        return {};
    }
    return file.readAll();
}

QImage jpeg(const char* name)
{
    return decodeJpeg(readPicture(name));
}

// BMP and PNG use Qt's built-in readers.
QImage decoded(const char* name, const char* format)
{
    return QImage::fromData(readPicture(name), format);
}

} // namespace

QImage logo()
{
    static const QImage image = jpeg("logo.jpg");
    return image;
}

QImage chartBackground()
{
    static const QImage image = jpeg("chart-background.jpg");
    return image;
}

QImage userBarTexture()
{
    static const QImage image = jpeg("bar-user.jpg");
    return image;
}

QImage referenceBarTexture()
{
    static const QImage image = jpeg("bar-reference.jpg");
    return image;
}

QImage saveResultGlyph()
{
    static const QImage image = decoded("save-result.png", "PNG");
    return image;
}

QImage aboutBanner()
{
    static const QImage image = jpeg("about-banner.jpg");
    return image;
}

QImage burnFlame()
{
    static const QImage image = decoded("burn.bmp", "BMP");
    return image;
}

QIcon programIcon()
{
    // Not cached: a QIcon must not outlive the application object. Files are
    // added with their sizes, so each one is only read when it is drawn.
    registerPictures();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/pictures/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace resources
