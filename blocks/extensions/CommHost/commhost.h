#pragma once
// The fieldbus card extension: stands between the block program and the
// card server of a PROFINET or PROFIBUS-DP card in card slot 4. It collects
// the port blocks (9200 to 9202) and their chained data blocks at every
// load, sends their configuration to the card server and, every cycle,
// hands status and input data to the blocks and their output data to the
// server.

#include "extensionblock.h"
#include "extensionlibraryinterface.h"

#include <QList>

class CSClient;

class CommHost : public ExtensionLibraryInterface
{
public:
    CommHost();
    ~CommHost() override;

    int clearBlocks() override;
    int registerBlock(void *instance, BlockRequestFunction request, const char *data, int length) override;
    int configure() override;
    int writeOutputs() override;
    int readStatus() override;
    int readInputs() override;
    int setMode(int mode) override;
    int stop() override;

    // For tests: what the extension holds.
    CSClient *profinetClient() const { return m_profinet; }
    CSClient *profibusClient() const { return m_profibus; }
    const QList<ExtensionBlock *> &blocks() const { return m_blocks; }
    const QList<ExtensionBlock *> &ports() const { return m_ports; }
    int mode() const { return m_mode; }

private:
    // The client of a served port (null when the card lacks), and whether
    // the port is one of ours.
    static bool served(const ExtensionBlock *port);
    CSClient *clientOf(const ExtensionBlock *port) const;

    int m_mode = 0;
    QList<ExtensionBlock *> m_blocks;
    QList<ExtensionBlock *> m_ports;
    HwCardInfo m_cardInfo{};
    CSClient *m_profinet = nullptr;
    CSClient *m_profibus = nullptr;
};
