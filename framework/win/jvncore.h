#pragma once

// The library's own class: it carries no data; its helpers are the classes
// and C functions beside it.
class JvnCore
{
public:
    JvnCore();
};
