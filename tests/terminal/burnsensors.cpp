// The terminal mode with its sensors looked for under a test's tree:
// burnsensors ROOT [brontel's arguments].
#include "terminal/terminal.h"
#include "terminal/burnin.h"

#include <QString>

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    terminal::setSensorRoot(QString::fromLocal8Bit(argv[1]));
    argv[1] = argv[0];
    return runInTerminal(argc - 1, argv + 1);
}
