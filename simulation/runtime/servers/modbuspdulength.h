#pragma once

// How long a request PDU is, told from its first bytes (function code
// first). Serial and local frames carry no length, so their readers cut
// requests by this rule.
class ModbusPduLength
{
public:
    enum { NeedMore = -1, Never = -2 };

    // The PDU length; NeedMore while the bytes so far do not tell it yet;
    // Never for function codes whose requests cannot be cut.
    static int of(const unsigned char *pdu, int size);
};
