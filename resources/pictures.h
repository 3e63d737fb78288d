#pragma once
// The pictures shown on the windows, embedded in the program. JPEG pictures
// are decoded with libjpeg.
#include <QIcon>
#include <QImage>

namespace resources {

QImage logo();              // 185 x 35, product name (main window)
QImage chartBackground();   // 263 x 135, pale background with the emblem
QImage userBarTexture();    // 4 x 22, shading of the user's bar
QImage referenceBarTexture(); // 4 x 22, shading of the reference bars
QImage saveResultGlyph();   // 16 x 16, picture of the add-result button
QImage aboutBanner();       // 364 x 132, About window banner
QImage burnFlame();         // 68 x 113, 24-bit bitmap of a flame with "Burn"
                            // on a plain background of (240, 240, 240), the
                            // colour of its bottom-left pixel, to be made
                            // transparent when shown
QIcon programIcon();        // 128, 64, 48, 32, 24 and 16 pixels; needs the
                            // application object before it is drawn

} // namespace resources
