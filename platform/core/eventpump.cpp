#include "platform/core/eventpump.h"

#include "platform/core/vectorstate.h"

#include <QCoreApplication>

namespace platform {

std::atomic<bool> dispatchDue{false};

void dispatchPendingEvents()
{
    // Clear first: a tick that arrives while we dispatch asks for another round.
    dispatchDue.store(false, std::memory_order_relaxed);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    cleanVectorState(); // painting may have left the vector registers dirty
}

namespace {
std::atomic<int> inputSocket{-1};
} // namespace

void watchInputSocket(int socket)
{
    inputSocket.store(socket);
}

int watchedInputSocket()
{
    return inputSocket.load();
}

} // namespace platform
