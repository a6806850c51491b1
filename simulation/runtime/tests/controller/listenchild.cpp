// Starts the simulated device's servers and prints, for the device port
// given as the argument, "bound <port>" (-1 when nothing could be bound); the
// controller's log lines go to the debug output.
#include "runtimecontroller.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    RuntimeController controller;
    controller.init(1);
    // init's TCP servers listen for 502 and 2502.
    const int port = QByteArray(argv[1]).toInt();
    const int bound = controller.boundPort(port);
    std::printf("bound %d\n", bound > 0 ? bound : -1);
    return 0;
}
