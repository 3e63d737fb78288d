#pragma once
// A splash window kept from an early design; created with the others and
// never shown.
#include "platform/gui/form.h"

class TForm7 : public platform::Form {
    Q_OBJECT
public:
    TForm7();

protected:
    void closeRequested(QCloseEvent*) override {}
};

extern TForm7* Form7;
