#pragma once
// The display's side in the display benchmarks: an HmiServer in this
// process on a local socket of its own, serving the given runtime, and the
// display's singletons connected to it (label table, configuration, Modbus
// and data clients, language, text library), with a 320 x 240 widget for
// the screens. Header only: the benchmarks that use it link SimRuntime.

#include "hmiclient.h"
#include "hmiconfig.h"
#include "hmidataclient.h"
#include "hmilabeltext.h"
#include "hmilanguage.h"
#include "hmiserver.h"
#include "textlibrary2.h"

#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <memory>

class BenchDisplay
{
public:
    explicit BenchDisplay(std::unique_ptr<HmiServerRuntime> runtime) { server.setRuntime(std::move(runtime)); }

    // False, with a line on standard error, when the server or the
    // connection fails.
    bool start()
    {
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

    QTemporaryDir dir;
    HmiServer server;
    HmiLib2::HmiLabelText labels;
    HmiLib2::HmiConfig config;
    HmiLib2::HmiClient client;
    HmiLib2::HmiDataClient data;
    HmiLib2::HmiLanguage language;
    HmiLib2::TextLibrary2 texts;
    QWidget display;
};
