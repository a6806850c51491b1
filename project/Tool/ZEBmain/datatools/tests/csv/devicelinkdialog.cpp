/*
 * Hands out the global device link's progress dialog as a plain QDialog.
 */
#include "devicelinkdialog.h"

#include "devicelink.h"
#include "progressdialog.h"

QDialog *deviceLinkProgressDialog()
{
    return DeviceLink::globalInstance()->progressDialog();
}
