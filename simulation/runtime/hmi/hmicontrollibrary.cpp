/*
 * Maps control type numbers to the library that can build them. A library brings a function
 * listing its types and a factory; the first createControl reads the lists into one map, and later
 * calls only look up and forward.
 */
#include "hmicontrollibrary.h"

namespace HmiLib2 {

HmiControlLibrary::HmiControlLibrary(QObject *parent)
    : QObject(parent)
{
}

HmiControlLibrary *HmiControlLibrary::instance()
{
    static HmiControlLibrary registry;
    return &registry;
}

void HmiControlLibrary::addLibrary(HmiTypeListFunction typeList, HmiCreateControlFunction createControl)
{
    m_libraries.append({typeList, createControl});
}

void HmiControlLibrary::mapTypes()
{
    m_mapped = true;
    // Libraries are read in the order they were added and insert replaces, so a type listed twice
    // belongs to the later one.
    for (int n = 0; n < m_libraries.size(); ++n) {
        if (!m_libraries.at(n).typeList)
            continue;
        const QStringList texts = m_libraries.at(n).typeList();
        for (const QString &text : texts) {
            // "Bar~12" splits into "Bar" and "12" and lists type 12; a text without a tilde is
            // skipped.
            const QStringList parts = text.split(QLatin1Char('~'));
            if (parts.size() < 2)
                continue;
            bool ok = false;
            const int type = parts.last().toInt(&ok, 10);
            // A last part that is no number names no type.
            if (ok)
                m_types.insert(type, n);
        }
    }
}

HmiControlClass *HmiControlLibrary::createControl(int type, QWidget *parent)
{
    if (!m_mapped)
        mapTypes();
    const auto found = m_types.constFind(type);
    if (found == m_types.constEnd() || !m_libraries.at(*found).createControl)
        return nullptr;
    return m_libraries.at(*found).createControl(type, parent);
}

} // namespace HmiLib2
