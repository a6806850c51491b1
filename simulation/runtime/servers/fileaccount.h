#pragma once

#include <QString>

// One login of the file service. The password is kept only as its digest
// text; the root is the folder the account may not leave.
struct FileAccount
{
    QString name;
    QString digest;
    QString root;
};
