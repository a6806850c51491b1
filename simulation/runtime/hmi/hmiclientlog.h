#pragma once

#include <QLoggingCategory>

// The display's data path writes its progress and error lines here.
Q_DECLARE_LOGGING_CATEGORY(hmiClientLog)
