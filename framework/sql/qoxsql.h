#pragma once

// Library marker class: kept for callers that name it; it holds no data.
class QoxSql
{
public:
    QoxSql();
};
