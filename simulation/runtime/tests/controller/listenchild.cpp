// Starts the simulated device's servers and prints, for the device port
// given as the argument, "bound <port>" (-1 when nothing could be bound); the
// log lines go to the debug output. Port 503 is the display's tool server.
#include "hmicontroller.h"
#include "hmitoolserver.h"
#include "runtimecontroller.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    const int port = QByteArray(argv[1]).toInt();
    int bound = -1;
    if (port == HmiController::toolServerPort(1)) {
        HmiController display;
        HmiToolServer server;
        bound = display.listenToolServer(&server, port);
    } else {
        RuntimeController controller;
        controller.init(1);
        // init's TCP servers listen for 502 and 2502.
        bound = controller.boundPort(port);
    }
    std::printf("bound %d\n", bound > 0 ? bound : -1);
    return 0;
}
