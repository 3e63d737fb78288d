#include "app/Unit1.h"
#include "app/forms.h"
#include "platform/application.h"

int main(int argc, char* argv[])
{
    platform::Application app(argc, argv);
    createForms();
    frmMain->showWindow();
    const int code = app.exec();
    destroyForms();
    return code;
}
