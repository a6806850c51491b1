/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "deviceregisterlink.h"

DeviceRegisterLink::~DeviceRegisterLink() = default;
