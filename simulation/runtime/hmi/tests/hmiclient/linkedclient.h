#pragma once

#include "hmiclient.h"
#include "hmiresponder.h"

#include <QByteArray>

#include <memory>

// A display client linked to a freshly started responder; the client is the
// process's HMI client singleton while it lives.
struct LinkedClient
{
    HmiResponder responder;
    std::unique_ptr<HmiLib2::HmiClient> client;

    bool open()
    {
        if (!responder.start())
            return false;
        client.reset(new HmiLib2::HmiClient);
        client->connectToServer(responder.path());
        return client->isConnected() && HmiLib2::HmiClient::instance() == client.get();
    }
};

inline QByteArray hexBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
