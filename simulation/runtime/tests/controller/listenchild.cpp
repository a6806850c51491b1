// Listens as the simulated device does for the device port given as the
// argument and prints "bound <port>" (-1 when nothing could be bound); the
// controller's log lines go to the debug output.
#include "runtimecontroller.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    RuntimeController controller;
    controller.init(1);
    QTcpServer server;
    const int bound = controller.listenServer(&server, QByteArray(argv[1]).toInt());
    std::printf("bound %d\n", bound);
    return 0;
}
