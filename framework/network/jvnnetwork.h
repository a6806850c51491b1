#pragma once

// The library's own class: it carries no data; the Modbus master and the
// C functions beside it do the work.
class JvnNetwork
{
public:
    JvnNetwork();
};
