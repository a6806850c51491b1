#pragma once
// The two operations every element of the element library answers beyond
// IHmiElement: its class table holds them right after the interface's six.
// The project model calls them through that table; it does not link the
// library.

#include "ihmielement.h"

class IHmiElementInfo : public IHmiElement
{
public:
    virtual int status() = 0;
    // The element's own type code and name; `name` holds at least 80
    // characters.
    virtual int info(int *type, wchar_t *name) = 0;

protected:
    ~IHmiElementInfo() = default;
};
