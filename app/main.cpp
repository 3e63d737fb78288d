/*
 * Chooses between the terminal program and the windows. Any argument hands the whole run to
 * runInTerminal. Otherwise the display is checked twice, the forms are created, and the event
 * loop's code becomes the exit status.
 */
#include "windows/Unit1.h"
#include "windows/forms.h"
#include "terminal/terminal.h"
#include "terminal/output.h"
#include "platform/gui/application.h"
#include "platform/gui/display.h"
#include "platform/core/signalshold.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    // Any option is the command line, which runs without windows or display.
    if (argc > 1)
        return runInTerminal(argc, argv);
    // Checked before the application object is built, because Qt aborts the process when it cannot
    // open a display.
    if (!platform::displayAvailable()) {
        std::fputs("brontel: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "\"brontel --run\" runs the tests in a terminal\n",
                   stderr);
        return terminal::Failed;
    }
    if (const QString display = platform::unansweredXDisplay(); !display.isEmpty()) {
        std::fprintf(stderr,
                     "brontel: cannot open the display \"%s\" (no X server accepts the connection); "
                     "\"brontel --run\" runs the tests in a terminal\n",
                     qPrintable(display));
        return terminal::Failed;
    }

    platform::takeEndingSignals(); // before the toolkit starts its threads
    platform::Application app(argc, argv);
    createForms();
    frmMain->showWindow();
    const int code = app.exec();
    // The forms go while app still exists, since widgets must not outlive it.
    destroyForms();
    return code;
}
