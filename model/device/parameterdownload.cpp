#include "parameterdownload.h"

#include "deviceregisterlink.h"
#include "graphmodelblock.h"

#include <QDataStream>
#include <QLocale>
#include <QMap>

namespace {

const int kRecordAddress = 0;

} // namespace

QByteArray ParameterDownload::record(const GraphModelBlock *block)
{
    QMap<int, float> values;
    for (const DescriptionEntry &entry : block->parameter.valueList) {
        if (entry.targetIndex < 0 || entry.dataType == QLatin1String("header"))
            continue;
        // Values are stored in the C locale; a text that is no number goes as 0.
        bool ok = false;
        const float value = QLocale::c().toFloat(entry.value.toString().trimmed(), &ok);
        values.insert(entry.targetIndex, ok ? value : 0.0f);
    }
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (float value : values)
        stream << value;
    return data;
}

int ParameterDownload::run(DeviceRegisterLink *link, const GraphModelBlock *block)
{
    if (!block || !link || !link->isConnected())
        return -1;
    return link->write(kRecordAddress, record(block)) ? 0 : -2;
}
