// How long the windowed program takes to show its main window with the
// database.btl that lies beside this executable, and optionally how long
// adding a result to that file takes through the add window. Copy it next to
// the file to measure and run it under /usr/bin/time -v for the peak memory.
//
//   brontel-bench-startup [--add]
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWindow>
#include <cstdio>
#include <cstring>

#include "windows/Unit1.h"
#include "windows/Unit6.h"
#include "windows/forms.h"
#include "bench/testrun.h"
#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogs.h"

namespace {

// Lets the windows handle everything that is waiting, painting included.
void settle(QApplication& app)
{
    for (int i = 0; i < 5; ++i)
        app.processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    platform::dialogs::setHook(
        [](const platform::dialogs::Shown& box) { std::printf("box: %s\n", qPrintable(box.text.left(120))); });
    createForms();
    frmMain->showWindow();
    while (!frmMain->windowHandle() || !frmMain->windowHandle()->isExposed())
        app.processEvents();
    frmMain->repaint();
    settle(app);
    std::printf("main window shown: %lld ms, %lld names\n", static_cast<long long>(clock.elapsed()),
                static_cast<long long>(frmMain->referenceTable.RefNames.size()));

    if (argc > 1 && std::strcmp(argv[1], "--add") == 0) {
        bench::RunResults& results = bench::runResults();
        results.AllTestsDone = true;
        results.TotalScore = 1000;
        results.TestScore = {0, 200, 200, 200, 200, 200};
        frmMain->saveRes->click();
        settle(app);
        frmAdd->edtAdd->setText(QStringLiteral("Мой ПК"));
        clock.restart();
        frmAdd->btnAdd->click();
        settle(app);
        std::printf("add answered: %lld ms\n", static_cast<long long>(clock.elapsed()));
    }
    destroyForms();
    return 0;
}
