#pragma once
// The display's side of the screen benchmarks: HmiServer on a socket of its
// own with the benchmark's runtime, the display's singletons and the client
// connected to it. Header only: the benchmarks that include it link
// SimRuntime themselves.

#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmiserver.h"
#include "hmiserverruntime.h"
#include "textlibrary2.h"

#include <QMetaObject>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

class BenchDisplay
{
public:
    // False, with a line on stderr, when the server or the connection fails.
    bool start(std::unique_ptr<HmiServerRuntime> runtime)
    {
        server.setRuntime(std::move(runtime));
        if (!server.listen(dir.filePath(QStringLiteral("HmiServer")), 0)) {
            std::fprintf(stderr, "HmiServer does not listen\n");
            return false;
        }
        labels.loadBuiltInTexts();
        config.init();
        client.connectToServer(server.fullServerName());
        if (!client.isConnected()) {
            std::fprintf(stderr, "no connection\n");
            return false;
        }
        display.setGeometry(0, 0, 320, 240);
        return true;
    }

    // A screen's refresh as the display makes it: three display cycles, each
    // the cyclic read of the HMI area, then the screen's slotScreenCycle().
    bool refresh(QObject *screen)
    {
        for (int i = 0; i < 3; ++i) {
            data.readCommEntries();
            QMetaObject::invokeMethod(screen, "slotScreenCycle", Qt::DirectConnection);
        }
        return true;
    }

    QTemporaryDir dir;
    HmiServer server;
    HmiLib2::HmiLabelText labels;
    HmiLib2::HmiConfig config;
    HmiLib2::HmiClient client;
    HmiLib2::HmiDataClient data;
    HmiLib2::HmiLanguage language;
    HmiLib2::TextLibrary2 texts;
    // The display's 320 x 240 widget the screens live on; it goes first.
    QWidget display;
};
