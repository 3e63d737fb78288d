#pragma once
// What the windows share: their creation, and the tests' captions.
#include <QString>

// Creates the nine windows once, in their fixed order, all hidden. The main
// window's creation loads the database while the others do not exist yet.
void createForms();

// Deletes them again (tests that start the program afresh).
void destroyForms();

// "Тест 1: Простые вычисления": the caption of test 1..TestCount on its check
// box and in the progress window.
QString testCaption(int test);
