#include "app/Unit1.h"
#include "app/forms.h"
#include "app/terminal.h"
#include "platform/application.h"

int main(int argc, char* argv[])
{
    // Any option is the command line, which runs without windows or display.
    if (argc > 1)
        return runInTerminal(argc, argv);

    platform::Application app(argc, argv);
    createForms();
    frmMain->showWindow();
    const int code = app.exec();
    destroyForms();
    return code;
}
