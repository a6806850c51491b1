/*
 * Finds the element library in a folder, resolves its entry points by name and keeps the list of
 * element types it reports. load first drops what an earlier load left, accepts a library only
 * when it has all four entry points, sets the language and then reads the types. The other methods
 * work on what load stored, so before a successful load type gives 0, name an empty text and
 * createElement null.
 */
#include "hmicontrollibrary.h"

#include "ihmielementinfo.h"
#include "qoxfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>

#include <string>

namespace {

const char LibraryName[] = "ElementsBasic";
// Characters of a name the library writes.
const int NameField = 80;

using ElementCountFunction = int (*)();
using ElementInfoFunction = int (*)(int index, int *type, wchar_t *name);
using SetLanguageFunction = int (*)(const wchar_t *language);

} // namespace

HmiControlLibrary::HmiControlLibrary() = default;

// The library stays loaded: elements made by it may outlive this object.
HmiControlLibrary::~HmiControlLibrary()
{
    delete m_library;
}

QString HmiControlLibrary::defaultFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins");
}

bool HmiControlLibrary::load(const QString &folder, const QString &language)
{
    // Deleting a QLibrary object does not unload the library itself. Pointer and list are reset
    // along with it, so a load that fails further down leaves the object in its unloaded state.
    delete m_library;
    m_library = nullptr;
    m_createElement = nullptr;
    m_types.clear();

    const QString path = QoxFile::pluginFilePath(folder, QLatin1String(LibraryName));
    auto library = new QLibrary(path);
    const bool loaded = library->load();
    const auto createElement
        = loaded ? reinterpret_cast<CreateElementFunction>(library->resolve("CreateElement")) : nullptr;
    const auto elementCount
        = loaded ? reinterpret_cast<ElementCountFunction>(library->resolve("ElementCount")) : nullptr;
    const auto elementInfo = loaded ? reinterpret_cast<ElementInfoFunction>(library->resolve("ElementInfo")) : nullptr;
    const auto setLanguage = loaded ? reinterpret_cast<SetLanguageFunction>(library->resolve("SetLanguage")) : nullptr;
    // The members are set only past this check, so isLoaded never reports a library with a missing
    // entry point. The error text is fetched before the QLibrary is deleted.
    if (!createElement || !elementCount || !elementInfo || !setLanguage) {
        qWarning().noquote() << QStringLiteral("HMI element library %1 not loaded: %2")
                                    .arg(path, library->errorString());
        delete library;
        return false;
    }
    m_library = library;
    m_createElement = createElement;

    const std::wstring code = language.toStdWString();
    setLanguage(code.c_str());
    const int count = elementCount();
    for (int i = 0; i < count; ++i) {
        int type = 0;
        wchar_t name[NameField] = {};
        // A type whose info call returns nonzero is left out, so a position in m_types can be
        // lower than the library's own index.
        if (elementInfo(i, &type, name) != 0)
            continue;
        // fromWCharArray reads up to a terminator; this one bounds it when the field was filled to
        // its last character.
        name[NameField - 1] = L'\0';
        m_types.append({type, QString::fromWCharArray(name)});
    }
    return true;
}

int HmiControlLibrary::type(int index) const
{
    return index >= 0 && index < m_types.size() ? m_types.at(index).first : 0;
}

QString HmiControlLibrary::name(int index) const
{
    return index >= 0 && index < m_types.size() ? m_types.at(index).second : QString();
}

QString HmiControlLibrary::libraryName() const
{
    return QLatin1String(LibraryName);
}

IHmiElement *HmiControlLibrary::createElement(int type) const
{
    return m_createElement ? m_createElement(type) : nullptr;
}

QString HmiControlLibrary::caption(int type, IHmiElement *element) const
{
    // The first entry with the type code wins. Without an entry and without an element, the code
    // itself becomes the caption, as "703" for 703.
    for (const auto &entry : m_types) {
        if (entry.first == type)
            return entry.second;
    }
    if (!element)
        return QString::number(type);
    int ownType = 0;
    wchar_t name[NameField] = {};
    static_cast<IHmiElementInfo *>(element)->info(&ownType, name);
    name[NameField - 1] = L'\0';
    return QString::fromWCharArray(name);
}
