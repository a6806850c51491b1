/*
 * Defines the virtual destructor through which listers are deleted as DriveLister.
 */
#include "drivelister.h"

DriveLister::~DriveLister() = default;
