// An element library under the real one's name whose elements give the text
// form a test sets (SetTestLines), so that the HMI compiler meets lines that
// disagree with the display's rows. Types 701 to 715; none is offered.

#include "elementsbasic.h"
#include "ihmielementinfo.h"

#include <QStringList>

namespace {

QStringList testLines;

class TestElement : public IHmiElementInfo
{
public:
    explicit TestElement(int type) : m_type(type) {}

    void release() override { delete this; }
    void attach(QoxPropertyItemList *, QMap<QString, QString *> *) override {}
    void buildProperties() override {}
    void update() override {}
    void compile(QStringList &lines) override { lines += testLines; }
    QImage *draw() override { return nullptr; }
    int status() override { return 0; }
    int info(int *type, wchar_t *name) override
    {
        *type = m_type;
        name[0] = L'\0';
        return 0;
    }

private:
    int m_type;
};

} // namespace

extern "C" {
ELEMENTS_EXPORT IHmiElement *CreateElement(int type)
{
    return type >= 701 && type <= 715 ? new TestElement(type) : nullptr;
}

ELEMENTS_EXPORT int ElementCount()
{
    return 0;
}

ELEMENTS_EXPORT int ElementInfo(int, int *type, wchar_t *name)
{
    *type = 0;
    name[0] = L'\0';
    return -1;
}

ELEMENTS_EXPORT int SetLanguage(const wchar_t *)
{
    return 0;
}

// The lines every element gives from now on.
ELEMENTS_EXPORT void SetTestLines(const QStringList *lines)
{
    testLines = *lines;
}
}
