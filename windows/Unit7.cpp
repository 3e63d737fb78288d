/*
 * Builds an empty fixed window, 200 by 100, without controls.
 */
#include "windows/Unit7.h"

TForm7* Form7 = nullptr;

TForm7::TForm7() : Form(QStringLiteral("Form7"), {200, 100}, Border::Dialog, TitleButtons::None) {}
