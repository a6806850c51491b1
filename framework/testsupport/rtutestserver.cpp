/*
 * Opens a serial device through libmodbus and answers requests from a register table in its own
 * thread. The thread starts only after the connection succeeded.
 */
#include "rtutestserver.h"

#include <QFile>

#include <modbus/modbus.h>

#include <cerrno>

RtuTestServer::RtuTestServer(const QString &device, int baud, char parity, int dataBits,
                             int stopBits, int unit)
{
    m_mapping = modbus_mapping_new(0, 0, 200, 0);
    m_ctx = modbus_new_rtu(QFile::encodeName(device).constData(), baud, parity, dataBits, stopBits);
    if (!m_ctx)
        return;
    modbus_set_slave(m_ctx, unit);
    if (modbus_connect(m_ctx) != 0) {
        qWarning("### RtuTestServer: %s: %s", qPrintable(device), modbus_strerror(errno));
        return;
    }
    // Wake up now and then to see whether the test is done.
    modbus_set_indication_timeout(m_ctx, 0, 50000);
    m_running = true;
    m_thread = std::thread([this] { serve(); });
}

RtuTestServer::~RtuTestServer()
{
    m_stop = true;
    // The thread uses the context and the mapping until it returns, so it is joined before either
    // is freed. It is not joinable when the constructor gave up early.
    if (m_thread.joinable())
        m_thread.join();
    if (m_ctx) {
        modbus_close(m_ctx);
        modbus_free(m_ctx);
    }
    modbus_mapping_free(m_mapping);
}

void RtuTestServer::setRegister(int address, int value)
{
    // The address must lie in 0 to 199, the size of the table; the value keeps its low 16 bits.
    m_mapping->tab_registers[address] = uint16_t(value);
}

void RtuTestServer::serve()
{
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!m_stop) {
        // A timeout only leads back to the check of m_stop, 0 means a request for another unit,
        // and other errors flush what is left of a broken frame.
        const int n = modbus_receive(m_ctx, query);
        if (n > 0)
            modbus_reply(m_ctx, query, n, m_mapping);
        else if (n < 0 && errno != ETIMEDOUT)
            modbus_flush(m_ctx);
    }
}
