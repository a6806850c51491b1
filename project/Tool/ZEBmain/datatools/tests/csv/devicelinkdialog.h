#pragma once

class QDialog;

// The device link's progress dialog, made by the device link itself. Its
// class shares the data tools' class name, so this test program reaches it
// only as a QDialog, from a source of its own.
QDialog *deviceLinkProgressDialog();
